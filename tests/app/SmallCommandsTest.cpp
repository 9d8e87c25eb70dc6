/*
 * Tests the small front-panel commands of CData_ViewerDlg through fixtures that give it a
 * temporary folder, a scripted host and a view that records repaints. It covers the two-press
 * Clear button and its page table reload, the grid overlay toggled by a double click, the log file
 * name asked for by a double click on Record, and tool tip texts looked up by control id.
 * Page-table checks compare whole byte images, so any byte a reload fails to restore shows.
 */
#include <cstdio>
#include <cstring>

#include "TouchWindowSupport.h"
#include "app/SmallCommands.h"

namespace {

// A page definitions file whose every byte differs from its neighbours.
std::vector<std::uint8_t> PageBytes() {
    std::vector<std::uint8_t> bytes(sizeof(CData_ViewerDlg::PageImage));
    // Values run 3, 10, 17 and wrap modulo 256 in the cast, so a byte loaded into the wrong offset
    // is noticed.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bytes;
}

std::vector<std::uint8_t> Image(const CData_ViewerDlg::PageImage& image) {
    // A raw copy of the loaded table object, compared against the bytes of the file it came from.
    std::vector<std::uint8_t> bytes(sizeof image);
    std::memcpy(bytes.data(), &image, sizeof image);
    return bytes;
}

struct ClearFixture : FrontPanelFixture {
    ClearFixture() {
        // A one-record 512-byte table; ReadTableFile returns the name it loaded, kept both as the
        // working name and as the project's.
        dir.Write("pages.txt", ByteTable(PageBytes(), "[TABLE][7000][1][512]"));
        dlg.m_strPageDescFile = dlg.ReadTableFile("pages.txt", dlg.m_tblPages, 0);
        dlg.m_projectTableNames.pages = dlg.m_strPageDescFile;
        EXPECT_EQ(dlg.m_strPageDescFile, "pages.txt");
        // Nonzero draw kinds, so the clear's reset to 0 is visible.
        dlg.m_anDrawKind.fill(3);
    }
    std::string ClearImages() const {
        // The order of the Clear button's two images shows whether it is drawn held down.
        const auto& images = dlg.m_abtn[CData_ViewerDlg::kBtnClear].Images();
        return images[0].name + "/" + images[1].name;
    }
};

TEST(ClearCommand, FirstPressEmptiesTheCurrentPageAndTheSecondReloadsEveryPage) {
    ClearFixture f;
    f.dlg.m_nCurPage = 2;
    f.dlg.m_abPageKind[5][1] = 0x0B;  // a gauge menu change on another page, never saved
    f.dlg.OnBnClickedClear();

    EXPECT_EQ(f.ClearImages(), "CLEARD/CLEARU");  // held down
    EXPECT_EQ(f.dlg.m_bClearMode, 1);
    // Kinds sit 16 per page from byte 0 and cells 16 per page from byte 256, hence page 1 slot 0
    // is PageBytes()[16] and page 2 cell 0 is [256+32].
    for (int slot = 0; slot < 16; ++slot) EXPECT_EQ(f.dlg.m_abPageKind[2][slot], 0) << slot;
    EXPECT_EQ(f.dlg.m_abPageKind[1][0], PageBytes()[16]);  // other pages and the cells stay
    EXPECT_EQ(f.dlg.m_abPageCell[2][0], PageBytes()[256 + 32]);
    EXPECT_EQ(f.dlg.m_abPageKind[5][1], 0x0B);
    for (int kind : f.dlg.m_anDrawKind) EXPECT_EQ(kind, 0);
    EXPECT_EQ(f.view.fullRedrawAtRepaint, std::vector<int>{1});

    f.dlg.m_nCurPage = 3;  // changing pages keeps the mode: this press reloads
    f.dlg.m_bFullRedraw = 0;
    f.dlg.OnBnClickedClear();
    EXPECT_EQ(f.ClearImages(), "CLEARU/CLEARD");
    EXPECT_EQ(f.dlg.m_bClearMode, 0);
    // The reload restores the whole table from the file, so page 5's unsaved 0x0B is gone too.
    EXPECT_EQ(Image(f.dlg.m_tblPages), PageBytes());
    EXPECT_EQ(f.dlg.m_strPageDescFile, "pages.txt");
    EXPECT_EQ(f.view.fullRedrawAtRepaint, (std::vector<int>{1, 1}));
    EXPECT_TRUE(f.host.Boxes().empty());
}

TEST(ClearCommand, WithoutAPageFileTheSecondPressOnlyRestoresTheButton) {
    ClearFixture f;
    f.dlg.m_strPageDescFile.clear();
    f.dlg.OnBnClickedClear();
    f.dlg.OnBnClickedClear();
    EXPECT_EQ(f.ClearImages(), "CLEARU/CLEARD");
    // The first press still cleared page 0; only the reload was skipped, with no message and no
    // file dialog.
    for (int slot = 0; slot < 16; ++slot) EXPECT_EQ(f.dlg.m_abPageKind[0][slot], 0);
    EXPECT_TRUE(f.host.Boxes().empty());
    EXPECT_TRUE(f.host.FileDialogs().empty());
}

TEST(ClearCommand, FailedReloadSaysSoAndKeepsThePageClearedAndTheProjectsName) {
    struct Case {
        const char* what;
        std::string fileBytes;  // empty: the file is gone (and the offered pick is cancelled)
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"gone", "", {"Error: Unable to load Page Description tables"}},
        {"not a table",
         "db %01;\r\n",
         {"Error: Wrong File Format - [TABLE] pages.txt", "Error: Unable to load Page Description tables"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearFixture f;
        f.dlg.m_nCurPage = 1;
        f.dlg.OnBnClickedClear();
        // With the file deleted, the reload offers a file pick, which the queued empty choice
        // cancels.
        if (c.fileBytes.empty()) {
            std::remove(f.dir.File("pages.txt").c_str());
            f.host.ChooseNextFile(std::nullopt);
        } else {
            f.dir.Write("pages.txt", c.fileBytes);
        }
        f.dlg.OnBnClickedClear();
        EXPECT_EQ(f.BoxTexts(), c.boxes);
        // A failed reload empties the working name while the project's recorded name stays
        // pages.txt.
        EXPECT_EQ(f.dlg.m_strPageDescFile, "");
        EXPECT_EQ(f.dlg.m_projectTableNames.pages, "pages.txt");
        for (int slot = 1; slot < 16; ++slot) EXPECT_EQ(f.dlg.m_abPageKind[1][slot], 0) << slot;
        EXPECT_EQ(f.dlg.m_bClearMode, 0);
    }
}

TEST(GridOverlay, DoubleClickTurnsItOnUnlessItWasOnAndRedrawsEverything) {
    FrontPanelFixture f;
    std::vector<int> states;
    for (int i = 0; i < 3; ++i) {
        // Reset before each click, so each recorded repaint shows that click's own full redraw.
        f.dlg.m_bFullRedraw = 0;
        f.dlg.OnLButtonDblClk();
        states.push_back(f.dlg.m_bShowGrid);
    }
    EXPECT_EQ(states, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(f.view.fullRedrawAtRepaint, (std::vector<int>{1, 1, 1}));
    f.dlg.m_bShowGrid = 7;  // anything but 1 counts as off
    f.dlg.OnLButtonDblClk();
    EXPECT_EQ(f.dlg.m_bShowGrid, 1);
}

TEST(CaptureName, RecordDoubleClickAsksForTheLogFileName) {
    ProjectFixture f;
    f.dlg.m_strLogFile = "/logs/old.csv";
    f.host.ChooseNextFile("/logs/run");
    f.dlg.OnBnDoubleclickedRecord();
    EXPECT_EQ(f.dlg.m_strLogFile, "/logs/run.txt");  // the default extension
    f.host.ChooseNextFile("/logs/run.ebl");
    f.dlg.OnBnDoubleclickedRecord();
    EXPECT_EQ(f.dlg.m_strLogFile, "/logs/run.ebl");
    f.host.ChooseNextFile(std::nullopt);
    f.dlg.OnBnDoubleclickedRecord();
    EXPECT_EQ(f.dlg.m_strLogFile, "/logs/run.ebl");

    const auto dialogs = f.host.FileDialogs();
    ASSERT_EQ(dialogs.size(), 3u);
    // A save dialog with a default name, the txt extension, an overwrite prompt and four log
    // formats.
    EXPECT_FALSE(dialogs[0].open);
    EXPECT_EQ(dialogs[0].defaultExt, "txt");
    EXPECT_EQ(dialogs[0].fileName, "Tavix_Log");
    EXPECT_EQ(dialogs[0].flags, ui::OFN_OVERWRITEPROMPT);
    EXPECT_EQ(
        dialogs[0].filter,
        "CSV Files (*.csv)|*.csv|HTM Web Log Files (*.htm)|*.htm|N2K Log Files (*.ebl)|*.ebl|Text Files "
        "(*.txt)|*.txt||");
}

TEST(ToolTips, TextsByControlId) {
    const std::pair<int, const char*> texts[] = {
        {1002, "Next - click to goto next display screen"},
        {1003, "Flash - click to upload files to Remote Sensor Unit"},
        {1004, "Data Log - click to start recording or playback"},
        {1005, "USB Log - click to start USB data log"},
        {1006, "Connect - click to connect to Remote Sensor Unit"},
        {1007, "Save - click to save current screen layout"},
        {1024, "Preferences - click to change system settings"},
        {1181, "Clear Screen - click to erase current screen"},
        {1534, "Switch/Indicator 1 - Red=OFF, Green=ON, Yellow=UNKNOWN"},
        {1545, "Switch/Indicator 12 - Red=OFF, Green=ON, Yellow=UNKNOWN"},
        {1533, ""},
        {1546, ""},
        {1, ""},
    };
    TestHost host;
    CData_ViewerDlg dlg{host};
    // Every id is answered, even with empty text; 1533 and 1546 sit just outside the twelve switch
    // ids 1534 to 1545.
    for (const auto& [id, text] : texts) {
        std::string got = "unset";
        EXPECT_TRUE(dlg.OnToolTipNotify(id, true, got)) << id;
        EXPECT_EQ(got, text) << id;
    }
    std::string got = "unset";
    EXPECT_FALSE(dlg.OnToolTipNotify(1002, false, got));  // a request that does not name a control
    EXPECT_EQ(got, "unset");
}

}  // namespace
