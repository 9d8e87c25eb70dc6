/*
 * Tests the preferences sheet that the main window opens, by scripting a user's clicks through a
 * test host and comparing the window's state before and after. SheetFixture fills the window with
 * known values, and RunSheet queues a script for the next dialog before opening the sheet, so the
 * host can drive it while it is modal. Snapshot captures the state the sheet can hand back, and
 * ExpectSame compares two snapshots field by field. SaveFixture adds an options file in the
 * project folder so that saves which write files can be read back byte by byte. The last two tests
 * call the path-splitting and connect-copying helpers directly, without a sheet.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/CData_ViewerDlg.h"
#include "platform/io/Paths.h"
#include "platform/ui/DataExchange.h"
#include "prefs/CConnectSettings.h"
#include "prefs/OptionsTable.h"
#include "prefs/PageKit.h"
#include "prefs/PreferencesSheet.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace {

// A main window with a project in a scratch folder and settings that differ from every default.
struct SheetFixture : ::testing::Test {
    // Declared before dlg because members are built in declaration order and dlg keeps a reference
    // to this host; the host records message boxes and supplies scripted answers and file choices.
    TestHost host;
    TempDir dir;
    CData_ViewerDlg dlg{host};

    SheetFixture() {
        // The trailing separator matches how SplitProjectPath keeps the folder part, for example
        // "/boat/a/" for "/boat/a/x.zrp", so a file name can simply be appended.
        dlg.m_strProjectDir = dir.Path() + "/";
        dlg.m_strProjectFile = "boat.zrp";
        // Makes relative table names resolve inside the scratch folder.
        io::ChangeDirectory(dlg.m_strProjectDir);
        // For labels 0 to 9 this gives exactly 8 characters, for example "LBL3" plus four spaces.
        for (int i = 0; i < 16; ++i) dlg.m_astrLabel[i] = "LBL" + std::to_string(i) + "    ";
        // The same pattern PatternImage uses, cut to one byte: k = 1 gives 10, and k = 40 gives
        // 283 & 0xFF = 27.
        for (std::size_t k = 0; k < dlg.m_tblOptions.size(); ++k)
            dlg.m_tblOptions[k] = static_cast<std::uint8_t>(k * 7 + 3);
        // Each alarm byte holds its own index, so byte 115 holds 115; bytes 64 to 87 are then
        // overwritten below.
        for (std::size_t k = 0; k < dlg.m_abAlarmCfg.size(); ++k)
            dlg.m_abAlarmCfg[k] = static_cast<std::uint8_t>(k);
        for (std::size_t k = 0; k < 12; ++k) {  // invert pairs as the table holds them: (flag, not flag)
            // k = 0 gives the pair (0, 1) and k = 1 gives (1, 0), so every second of the 24 bytes
            // is the negation of the first.
            dlg.m_abAlarmCfg[64 + 2 * k] = k % 2;
            dlg.m_abAlarmCfg[65 + 2 * k] = k % 2 == 0;
        }
        for (std::size_t k = 0; k < dlg.m_abChannelCfg.size(); ++k)
            dlg.m_abChannelCfg[k] = static_cast<std::uint8_t>(0x80 + k);
        // Only 12 entries are set; Snapshot copies the whole nmea array into 16 bytes, so that
        // copy requires the table to hold no more than 16.
        for (std::size_t k = 0; k < 12; ++k) dlg.m_tblPages.nmea[k] = static_cast<std::uint8_t>(0x31 + k);
        // Setting k holds k + 1, so setting 25 starts at 26, the value the Escape run checks.
        for (std::size_t k = 0; k < dlg.m_abLabelSettings.size(); ++k)
            dlg.m_abLabelSettings[k] = static_cast<std::uint8_t>(k + 1);
        dlg.m_nDisplayType = 5;
        dlg.m_nSwitchMode = 0x30;
        dlg.m_nSerialCommandMode2 = 77;
        dlg.m_bDisplaySync = 1;
        dlg.m_strLabelsFile = "labels.txt";
        dlg.m_strPageDescFile = "pages.txt";
        dlg.m_strOptionsFile = "options.txt";
        dlg.m_strThemeFile = "theme.txt";
        dlg.m_strLogFile = "log.csv";
        for (int n = 0; n < 12; ++n) dlg.m_astrCalFile[n] = "cal" + std::to_string(n) + ".txt";
    }

    // Runs the sheet with a script for the user.
    void RunSheet(ui::ScriptedHost::DialogScript script) {
        // The script has to be queued first, because OnBnClickedDisplay opens the sheet modally
        // and the host plays the script once that dialog is shown.
        host.ScriptNextDialog(std::move(script));
        dlg.OnBnClickedDisplay();
    }
};

// What the sheet may change when every page hands back what it was given.
struct Snapshot {
    // The array sizes must match the window's arrays exactly, or the member initialisers below do
    // not compile.
    std::array<std::uint8_t, 1536> options;
    std::array<std::uint8_t, 128> alarms;
    std::array<std::uint8_t, 32> channels;
    // Value-initialised to zeros and then filled by the copy in the constructor body, so any bytes
    // past the table's end stay 0.
    std::array<std::uint8_t, 16> nmea;
    // ExpectSame leaves this out, because the NMEA TAGS page clears setting 25 whenever its values
    // are taken; tests compare it themselves after copying that one byte back.
    std::array<std::uint8_t, 30> settings;
    int displayType, switchMode, commandMode2, sync;
    std::string dir, file, labelsFile, logFile, themeFile;

    explicit Snapshot(const CData_ViewerDlg& d)
        : options(d.m_tblOptions),
          alarms(d.m_abAlarmCfg),
          channels(d.m_abChannelCfg),
          nmea(),
          settings(d.m_abLabelSettings),
          displayType(d.m_nDisplayType),
          switchMode(d.m_nSwitchMode),
          commandMode2(d.m_nSerialCommandMode2),
          sync(d.m_bDisplaySync),
          dir(d.m_strProjectDir),
          file(d.m_strProjectFile),
          labelsFile(d.m_strLabelsFile),
          logFile(d.m_strLogFile),
          themeFile(d.m_strThemeFile) {
        std::copy(std::begin(d.m_tblPages.nmea), std::end(d.m_tblPages.nmea), nmea.begin());
    }
};

// Labels, settings and the project table names are not compared here, so each test checks those
// separately where they matter.
void ExpectSame(const Snapshot& a, const Snapshot& b) {
    EXPECT_EQ(a.options, b.options);
    EXPECT_EQ(a.alarms, b.alarms);
    EXPECT_EQ(a.channels, b.channels);
    EXPECT_EQ(a.nmea, b.nmea);
    EXPECT_EQ(a.displayType, b.displayType);
    EXPECT_EQ(a.switchMode, b.switchMode);
    EXPECT_EQ(a.commandMode2, b.commandMode2);
    EXPECT_EQ(a.sync, b.sync);
    EXPECT_EQ(a.dir, b.dir);
    EXPECT_EQ(a.file, b.file);
    EXPECT_EQ(a.labelsFile, b.labelsFile);
    EXPECT_EQ(a.logFile, b.logFile);
    EXPECT_EQ(a.themeFile, b.themeFile);
}

TEST_F(SheetFixture, OkAtOnceHandsEverythingBackAsItWas) {
    dlg.m_astrLabel[3] = "AB";
    dlg.m_astrLabel[4] = "0123456789";
    const Snapshot before(dlg);
    RunSheet([](ui::DialogDriver& d) {
        EXPECT_EQ(d.GetDialog().GetWindowText(), "Tavix Preferences");
        // The first tab is active, so this is the green check of the LABELS page.
        EXPECT_TRUE(d.Click(1756));  // LABELS' PREFOK
    });
    Snapshot after(dlg);
    // Setting 25 is the one the NMEA TAGS page always clears; labels are kept 8 characters wide.
    EXPECT_EQ(after.settings[25], 0);
    // Copying the cleared byte back lets the other 29 settings be compared in one check.
    after.settings[25] = before.settings[25];
    EXPECT_EQ(after.settings, before.settings);
    ExpectSame(before, after);
    // Taken labels are padded with spaces or cut to 8: "AB" gains six spaces, and "0123456789"
    // loses its last two characters.
    EXPECT_EQ(dlg.m_astrLabel[3], "AB      ");
    EXPECT_EQ(dlg.m_astrLabel[4], "01234567");
    // No page raised a range message for the fixture's values when OK was pressed on the first
    // tab.
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(SheetFixture, TabsInOrderAndCloseOrEscapeChangeNothing) {
    const std::vector<std::string> captions = {"LABELS",    "FILES",    "OPTIONS", "CONNECT",
                                               "NMEA 2000", "CHANNELS", "ALARMS",  "NMEA TAGS"};
    dlg.m_astrLabel[3] = "AB";
    const Snapshot before(dlg);
    RunSheet([&](ui::DialogDriver& d) {
        auto* sheet = d.GetDialog().AsSheet();
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->GetPageCount(), 8);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(sheet->GetPage(i).TabCaption(), captions[i]);
        EXPECT_EQ(sheet->GetActiveIndex(), 0);
        EXPECT_TRUE(d.SelectTab("ALARMS"));
        // Closing from a different tab than the first shows that Close takes nothing back from any
        // page.
        EXPECT_TRUE(d.Click(1677));  // PREFCLOSE
    });
    ExpectSame(before, Snapshot(dlg));
    // Still unpadded, because padding happens only when labels are taken back.
    EXPECT_EQ(dlg.m_astrLabel[3], "AB");

    RunSheet([](ui::DialogDriver& d) { d.Escape(); });
    ExpectSame(before, Snapshot(dlg));
    // Still 26: setting 25 is cleared only when the NMEA TAGS values are taken, and Escape takes
    // nothing.
    EXPECT_EQ(dlg.m_abLabelSettings[25], 26);
}

// Each page's green check takes what was typed or ticked on that page, as Enter or leaving the tab does.
TEST_F(SheetFixture, EveryPagesGreenCheckKeepsItsEdits) {
    struct Case {
        const char* tab;
        int okId;
        std::function<bool(ui::DialogDriver&)> edit;
        std::function<std::string(const CData_ViewerDlg&)> stored;
        std::string want;
    };
    namespace cid = prefs::connect_ids;
    // Turns the stored integers into strings so every case compares with one kind of expected
    // value.
    const auto number = [](int v) { return std::to_string(v); };
    // CONNECT's program tick is stored as 255, not 1. NMEA 2000 and NMEA TAGS keep the selected
    // index in the high nibble, CHANNELS keeps the input number in the low nibble, and alarm rows
    // take two bytes each, so row 2's low value is byte 4.
    const std::vector<Case> cases = {
        {"LABELS", prefs::label_ids::kPrefOk,
         [](ui::DialogDriver& d) { return d.Type(prefs::label_ids::ChannelLabel(0), "DEPTH"); },
         [](const CData_ViewerDlg& g) { return g.m_astrLabel[0]; }, "DEPTH   "},
        {"FILES", 1679, [](ui::DialogDriver& d) { return d.Type(prefs::kFilesLogEdit, "trip.csv"); },
         [](const CData_ViewerDlg& g) { return g.m_strLogFile; }, "trip.csv"},
        {"CONNECT", 1679, [](ui::DialogDriver& d) { return d.SetChecked(cid::kShowStatus, true); },
         [&](const CData_ViewerDlg& g) { return number(g.m_nShowComStatus); }, "1"},
        {"CONNECT", 1679, [](ui::DialogDriver& d) { return d.Type(cid::kTcpPort, "10110"); },
         [&](const CData_ViewerDlg& g) { return number(g.m_nTcpPort); }, "10110"},
        {"CONNECT", 1679, [](ui::DialogDriver& d) { return d.SetChecked(cid::kProgram, true); },
         [&](const CData_ViewerDlg& g) { return number(g.m_bProgramAdapter); }, "255"},
        {"NMEA 2000", prefs::n2k_ids::kPrefOk,
         [](ui::DialogDriver& d) { return d.Select(prefs::n2k_ids::Pgn(0), 2); },
         [&](const CData_ViewerDlg& g) { return number(g.m_tblOptions[256] >> 4); }, "2"},
        {"CHANNELS", prefs::channel_ids::kPrefOk,
         [](ui::DialogDriver& d) { return d.Type(prefs::channel_ids::InputEdit(3), "9"); },
         [&](const CData_ViewerDlg& g) { return number(g.m_abChannelCfg[3] & 0x0F); }, "9"},
        {"ALARMS", prefs::alarm_ids::kPrefOk,
         [](ui::DialogDriver& d) { return d.Type(prefs::alarm_ids::Low(2), "200"); },
         [&](const CData_ViewerDlg& g) { return number(g.m_abAlarmCfg[4]); }, "200"},  // row 2's low
        {"NMEA TAGS", prefs::nmea_ids::kPrefOk,
         [](ui::DialogDriver& d) { return d.Select(prefs::nmea_ids::Sentence(0), 3); },
         [&](const CData_ViewerDlg& g) { return number(g.m_tblPages.nmea[0] >> 4); }, "3"},
    };
    // Values every range check of ALARMS and NMEA TAGS accepts (relays 0..11, clock digits from 1).
    for (std::size_t r = 0; r < 16; ++r) dlg.m_abAlarmCfg[112 + r] = static_cast<std::uint8_t>(r % 12);
    // Setting 1 everywhere passes every check on the NMEA TAGS page whose range starts at 1.
    dlg.m_abLabelSettings.fill(1);
    // The cases share one window, so each run starts from whatever earlier cases left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab + (": " + c.want));
        RunSheet([&](ui::DialogDriver& d) {
            ASSERT_TRUE(d.SelectTab(c.tab));
            // LastRefusal gives the driver's reason when it will not type into or tick a control.
            ASSERT_TRUE(c.edit(d)) << d.LastRefusal();
            EXPECT_TRUE(d.Click(c.okId));
        });
        EXPECT_EQ(c.stored(dlg), c.want);
    }
}

// A value outside its range keeps the sheet open on the page, with the platform's message; the
// corrected value is then taken.
TEST_F(SheetFixture, GreenCheckWithABadValueKeepsThePage) {
    namespace cid = prefs::connect_ids;
    const int before = dlg.m_nTcpBufferSize;
    RunSheet([&](ui::DialogDriver& d) {
        ASSERT_TRUE(d.SelectTab("CONNECT"));
        // 5000 is above this field's maximum of 2000.
        ASSERT_TRUE(d.Type(cid::kTcpBuffer, "5000"));
        EXPECT_TRUE(d.Click(1679));
        // ASSERT here returns only from the script, not from the test.
        ASSERT_FALSE(host.Boxes().empty());
        EXPECT_EQ(host.Boxes().back().text, "Please enter an integer between 10 and 2000.");
        EXPECT_EQ(d.GetDialog().AsSheet()->GetActivePage()->TabCaption(), "CONNECT");
        // The refused value has not reached the window yet.
        EXPECT_EQ(dlg.m_nTcpBufferSize, before);
        ASSERT_TRUE(d.Type(cid::kTcpBuffer, "1500"));
        // The corrected value passes the check, and this click ends the sheet.
        EXPECT_TRUE(d.Click(1679));
    });
    EXPECT_EQ(dlg.m_nTcpBufferSize, 1500);
}

// A project whose one options file is the table of every page that saves (tables 5 and 6 name it
// too), holding values every page's checks accept.
struct SaveFixture : SheetFixture {
    SaveFixture() {
        // All three table names point at one file, so every page that saves writes to the same
        // options file.
        dlg.m_strTableFile5 = dlg.m_strTableFile6 = dlg.m_strOptionsFile;
        for (std::size_t r = 0; r < 16; ++r) dlg.m_abAlarmCfg[112 + r] = static_cast<std::uint8_t>(r % 12);
        dlg.m_abLabelSettings.fill(1);
        // The file starts from default OptionsValues with the fixture's option table, so every
        // section holds known bytes.
        dir.Write(dlg.m_strOptionsFile, prefs::OptionsFileBytes(prefs::BuildOptionsImage(
                                            prefs::OptionsValues{}, dlg.m_tblOptions, "10.0.0.9", false)));
    }
    // Option byte k as the options file holds it.
    int FileByte(int k) const {
        // Reads a one-byte section at offset k; it returns -1 when the file does not parse, which
        // shows up as a mismatch instead of a bad index.
        const auto read = prefs::ParseOptionsSection(dir.Read(dlg.m_strOptionsFile), {k, 1});
        return read.ok() ? read.bytes[0] : -1;
    }
    // Every file of the project folder with its bytes.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        // Only regular files at the top level of the folder are listed; subfolders are not
        // entered.
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            if (e.is_regular_file())
                files[e.path().filename().string()] = dir.Read(e.path().filename().string());
        return files;
    }
};

// A typed value, a page's save and where the save puts it.
struct SaveCase {
    const char* tab;
    int saveId;
    int closeId;
    int editId;
    std::function<std::string(const SaveFixture&)> typed;
    // Computes the string to compare with the typed text, so numbers from bytes are turned into
    // text first.
    std::function<std::string(const SaveFixture&)> stored;  // the value the save took
    bool ends;                                              // the save ends the sheet
    // Runs before the sheet opens, to queue the answers the host gives when the save shows a
    // question or a file dialog.
    std::function<void(SaveFixture&)> answers;              // to what the save asks
};

// Lets gtest print a failing case by its tab and edit id.
void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.tab << " edit " << c.editId;
}

struct SaveTyped : SaveFixture, ::testing::WithParamInterface<SaveCase> {};

// Each page's PREFSAVE takes what was typed on the page, as its green check does: a page whose save
// ends the sheet hands the typed value back, a page that saves a file writes it there.
TEST_P(SaveTyped, TheSaveKeepsWhatWasTyped) {
    const SaveCase& c = GetParam();
    const std::string typed = c.typed(*this);
    SCOPED_TRACE(c.tab + (": " + typed));
    // Answers have to be queued before RunSheet, since the save asks while the sheet is still
    // modal.
    c.answers(*this);
    RunSheet([&](ui::DialogDriver& d) {
        ASSERT_TRUE(d.SelectTab(c.tab));
        // Row 1 is set to PGN index 1 so that its scale edit can be typed into.
        if (std::string(c.tab) == "NMEA 2000") {  // a PGN whose scale edit shows (RPM)
            ASSERT_TRUE(d.Select(prefs::n2k_ids::Pgn(1), 1));
        }
        ASSERT_TRUE(d.Type(c.editId, typed)) << d.LastRefusal();
        EXPECT_TRUE(d.Click(c.saveId));
        EXPECT_EQ(d.GetDialog().IsEnded(), c.ends);
        if (!c.ends) {
            // Only pages whose save leaves the sheet open need Close; pages whose save ends it
            // skip this click.
            EXPECT_TRUE(d.Click(c.closeId));
        }
    });
    // For pages that end the sheet this is the value handed back; for the others it is read from
    // the file.
    EXPECT_EQ(c.stored(*this), typed);
}

// Wraps a fixed text as the typed value.
std::function<std::string(const SaveFixture&)> Typed(std::string text) {
    return [text](const SaveFixture&) { return text; };
}
// Turns an integer read from the fixture into text, so it can be compared with what was typed.
std::function<std::string(const SaveFixture&)> Number(std::function<int(const SaveFixture&)> value) {
    return [value](const SaveFixture& f) { return std::to_string(value(f)); };
}
void NoQuestion(SaveFixture& f) {
    // The save asks a question, and this answers No to it.
    f.host.AnswerNext(ui::IDNO);
}
void NoFile(SaveFixture& f) {  // the changed table's loader offers a file dialog: cancelled
    f.host.ChooseNextFile(std::nullopt);
}
void Nothing(SaveFixture&) {}

constexpr prefs::CommonButtonIds kFiles = prefs::kTableFileNamesButtons;
constexpr prefs::CommonButtonIds kOptions = prefs::kGaugeOptionsButtons;
constexpr prefs::CommonButtonIds kConnect = prefs::kCConnectSettingsButtons;

// Byte layouts follow the green-check cases: scale row 1 is the big-endian pair at 256 + 32 + 2
// and the next byte, so 513 is stored as 2 then 1, and 2 << 8 | 1 gives 513 again. The OPTIONS
// save first asks for a file and is given the options file.
INSTANTIATE_TEST_SUITE_P(
    EveryPage, SaveTyped,
    ::testing::Values(
        SaveCase{"FILES", kFiles.save, kFiles.close, prefs::kFilesLabelsEdit, Typed("deck.txt"),
                 [](const SaveFixture& f) { return f.dlg.m_projectTableNames.labels; }, true, NoFile},
        SaveCase{"FILES", kFiles.save, kFiles.close, prefs::kFilesPagesEdit, Typed("night.txt"),
                 [](const SaveFixture& f) { return f.dlg.m_projectTableNames.pages; }, true, NoFile},
        SaveCase{"FILES", kFiles.save, kFiles.close, prefs::kSensorTableIds[11].edit, Typed("fuel.txt"),
                 [](const SaveFixture& f) { return f.dlg.m_projectTableNames.cal[11]; }, true, NoFile},
        SaveCase{"FILES", kFiles.save, kFiles.close, prefs::kFilesLogEdit, Typed("trip.csv"),
                 [](const SaveFixture& f) { return f.dlg.m_strLogFile; }, true, Nothing},
        SaveCase{"FILES", kFiles.save, kFiles.close, prefs::kFilesThemeEdit, Typed("dusk.txt"),
                 [](const SaveFixture& f) { return f.dlg.m_strThemeFile; }, true, Nothing},
        SaveCase{"FILES", kFiles.save, kFiles.close, prefs::kFilesProjectEdit,
                 [](const SaveFixture& f) { return f.dir.File("other.zrp"); },
                 [](const SaveFixture& f) { return f.dlg.m_strProjectDir + f.dlg.m_strProjectFile; }, true,
                 NoQuestion},
        SaveCase{"LABELS", prefs::label_ids::kPrefSave, prefs::label_ids::kPrefClose,
                 prefs::label_ids::ChannelLabel(0), Typed("DEPTH M"),
                 [](const SaveFixture& f) { return f.dlg.m_astrLabel[0].substr(0, 7); }, true, NoQuestion},
        SaveCase{"NMEA TAGS", prefs::nmea_ids::kPrefSave, prefs::nmea_ids::kPrefClose,
                 prefs::nmea_ids::Clock(0), Typed("11"),
                 Number([](const SaveFixture& f) { return f.dlg.m_abLabelSettings[28]; }), true, NoQuestion},
        SaveCase{"CONNECT", kConnect.save, kConnect.close, prefs::connect_ids::kTcpPort, Typed("10110"),
                 Number([](const SaveFixture& f) { return f.dlg.m_nTcpPort; }), true, Nothing},
        SaveCase{"OPTIONS", kOptions.save, kOptions.close, prefs::options_ids::kPages, Typed("7"),
                 Number([](const SaveFixture& f) { return f.FileByte(0); }), false,
                 [](SaveFixture& f) { f.host.ChooseNextFile(f.dir.File(f.dlg.m_strOptionsFile)); }},
        SaveCase{"NMEA 2000", prefs::n2k_ids::kPrefSave, prefs::n2k_ids::kPrefClose, prefs::n2k_ids::Scale(1),
                 Typed("513"),
                 Number([](const SaveFixture& f) { return f.FileByte(290) << 8 | f.FileByte(291); }), false,
                 Nothing},  // row 1's scale
        SaveCase{"CHANNELS", prefs::channel_ids::kPrefSave, prefs::channel_ids::kPrefClose,
                 prefs::channel_ids::InputEdit(3), Typed("9"),
                 Number([](const SaveFixture& f) { return f.FileByte(32 + 3) & 0x0F; }), false, Nothing},
        SaveCase{"ALARMS", prefs::alarm_ids::kPrefSave, prefs::alarm_ids::kPrefClose,
                 prefs::alarm_ids::Low(2), Typed("200"),
                 Number([](const SaveFixture& f) { return f.FileByte(64 + 4); }), false,
                 Nothing}),                               // row 2's low
    [](const ::testing::TestParamInfo<SaveCase>& info) {  // "FILES_0": the tab and the row
        std::string name;
        // Characters that are not letters or digits are dropped, so "NMEA 2000" at index 10 gives
        // "NMEA2000_10".
        for (const char ch : std::string(info.param.tab))
            if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
        return name + "_" + std::to_string(info.index);
    });

// A value a check refuses keeps the sheet open on its page, with the platform's message: nothing is
// saved or taken back, and no file changes.
TEST_F(SaveFixture, ASaveWithAValueOutOfRangeKeepsThePageAndWritesNothing) {
    struct Case {
        const char* tab;
        int saveId;
        int closeId;
        int editId;
        const char* typed;
        std::string message;
    };
    using DX = ui::DataExchange;
    // Copies of the button-id tables, so the cases below can name their save and close ids
    // briefly.
    const auto options = prefs::kGaugeOptionsButtons;
    const auto connect = prefs::kCConnectSettingsButtons;
    // Each typed value is one past its field's range, and the expected text comes from
    // DataExchange::RangeMessage, as the platform builds it.
    const std::vector<Case> cases = {
        {"OPTIONS", options.save, options.close, prefs::options_ids::kPages, "16", DX::RangeMessage(0L, 15L)},
        {"CONNECT", connect.save, connect.close, prefs::connect_ids::kTcpBuffer, "5000",
         DX::RangeMessage(10L, 2000L)},
        {"ALARMS", prefs::alarm_ids::kPrefSave, prefs::alarm_ids::kPrefClose, prefs::alarm_ids::Low(2), "300",
         DX::RangeMessage(0L, 255L)},
        {"NMEA TAGS", prefs::nmea_ids::kPrefSave, prefs::nmea_ids::kPrefClose, prefs::nmea_ids::Clock(0),
         "13", DX::RangeMessage(1L, 12L)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        // Taken fresh for each case so that a write by one case cannot hide a write by the next.
        const auto files = Files();
        const Snapshot before(dlg);
        // Forgets earlier boxes, so the count below starts from this case only.
        host.ClearRecord();
        RunSheet([&](ui::DialogDriver& d) {
            ASSERT_TRUE(d.SelectTab(c.tab));
            ASSERT_TRUE(d.Type(c.editId, c.typed)) << d.LastRefusal();
            const std::size_t shown = host.Boxes().size();  // a page may name held values as it opens
            EXPECT_TRUE(d.Click(c.saveId));
            EXPECT_FALSE(d.GetDialog().IsEnded());
            EXPECT_EQ(d.GetDialog().AsSheet()->GetActivePage()->TabCaption(), c.tab);
            // Exactly one new box must appear, the range message, and no save confirmation.
            ASSERT_EQ(host.Boxes().size(), shown + 1);
            EXPECT_EQ(host.Boxes().back().text, c.message);
            EXPECT_TRUE(d.Click(c.closeId));
        });
        ExpectSame(before, Snapshot(dlg));
        // Compares every file name and its full contents in the folder.
        EXPECT_TRUE(Files() == files);  // byte for byte
    }
}

// The fixture's tables hold values the pages' checks refuse (alarm relays past 11, a month of 29,
// option bytes past their fields' ranges), as files may. Every page still lets the user through: each
// page names its fields in one message when shown, and those values go back as they were.
TEST_F(SheetFixture, ValuesFromFilesOutsideThePagesRangesLeaveEveryPageUsable) {
    // Puts the character '0' (value 48) into these four settings.
    for (std::size_t mark : {7, 14, 21, 29}) dlg.m_abLabelSettings[mark] = '0';
    const Snapshot before(dlg);
    RunSheet([&](ui::DialogDriver& d) {
        auto* sheet = d.GetDialog().AsSheet();
        // Showing each page by index gives every page the chance to report the values it holds.
        for (int i = 0; i < sheet->GetPageCount(); ++i) EXPECT_TRUE(d.SelectTab(i)) << d.LastRefusal();
        // OK from the last tab must still end the sheet, even though the loaded values are out of
        // range.
        EXPECT_TRUE(d.Click(prefs::nmea_ids::kPrefOk));
    });
    std::map<std::string, std::string> told;  // page: message
    // Boxes with the same caption are joined, so one page's messages can be searched together.
    for (const auto& box : host.Boxes()) told[box.caption] += box.text;
    // Relay 115 comes from the fixture: alarm byte 112 + 3 holds its own index, 115, and belongs
    // to label LBL3.
    for (const auto& [page, field] : std::vector<std::pair<std::string, std::string>>{
             {"ALARMS", "LBL3 Relay: \"115\" (an integer between 0 and 11)"},
             {"NMEA TAGS", "Month: \"29\" (an integer between 1 and 12)"},
             {"NMEA TAGS", "Tac 0 minute tens: \"6\" (an integer between 0 and 5)"},
             {"OPTIONS", "Pulse: \"17\" (an integer between 0 and 8)"},
         })
        EXPECT_NE(told[page].find(field), std::string::npos) << page << " says " << told[page];
    Snapshot after(dlg);
    after.settings[25] = before.settings[25];  // the one setting the NMEA TAGS page always clears
    EXPECT_EQ(after.settings, before.settings);
    // The refused alarm values were handed back unchanged.
    EXPECT_EQ(after.alarms, before.alarms);
}

// The folder part keeps its trailing separator, either separator style splits, and a name with no
// separator gives an empty folder.
TEST(SheetValues, ProjectPathSplitsAtTheLastSeparator) {
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(prefs::SplitProjectPath("/boat/a/x.zrp"), P("/boat/a/", "x.zrp"));
    EXPECT_EQ(prefs::SplitProjectPath("x.zrp"), P("", "x.zrp"));
    EXPECT_EQ(prefs::SplitProjectPath("/boat/"), P("/boat/", ""));
    EXPECT_EQ(prefs::SplitProjectPath("C:\\Boat\\x.zrp"), P("C:\\Boat\\", "x.zrp"));
}

TEST(SheetValues, ConnectIndexesGiveTheirRates) {
    struct Case {
        int capture, seconds, baudIndex, baud, usbIndex, usbBaud;
    };
    // Out-of-table indexes leave the preset baud 9999 in place (-1 and 8), and capture indexes -1
    // and 9 both give 1 second. USB indexes 5 and 13 both give 57800.
    const std::vector<Case> cases = {
        {0, 0, 0, 2400, 0, 2400},       {1, 1, 5, 57600, 5, 57800}, {3, 5, 7, 210400, 7, 210400},
        {8, 600, 6, 115200, 13, 57800}, {9, 1, 8, 9999, 6, 115200}, {-1, 1, -1, 9999, 2, 9600},
    };
    TestHost host;
    for (const Case& c : cases) {
        // A new window for each case, so no value carries over from the case before.
        CData_ViewerDlg dlg(host);
        // A marker that shows whether the baud rate was overwritten.
        dlg.m_nBaudRate = 9999;
        prefs::ConnectPageValues page;
        page.captureIndex = c.capture;
        page.baudIndex = c.baudIndex;
        page.usbBaudIndex = c.usbIndex;
        page.comPort = 4;
        page.showStatus = 1;
        page.connectAtStart = 1;
        page.initByte = 0xFF;
        page.programAdapter = 1;
        prefs::CopyConnectBack(dlg, page);
        EXPECT_EQ(dlg.m_nCaptureSeconds, c.seconds) << c.capture;
        EXPECT_EQ(dlg.m_nBaudRate, c.baud) << c.baudIndex;
        EXPECT_EQ(dlg.m_nUsbBaudRate, c.usbBaud) << c.usbIndex;
        // The page's port 4 is stored as 3, one less.
        EXPECT_EQ(dlg.m_nComPort, 3);
        EXPECT_EQ(dlg.m_nShowComStatus, 1);
        // A ticked connect-at-start is stored as 0x80, and a ticked program adapter as 0xFF.
        EXPECT_EQ(dlg.m_nAutoConnect, 0x80);
        EXPECT_EQ(dlg.m_nAdapterInitByte, 0xFF);
        EXPECT_EQ(dlg.m_bProgramAdapter, 0xFF);
    }
}

}  // namespace
