/*
 * Drives the preferences sheet's Files tab through a scripted host and checks what its buttons and
 * fields do to the project folder, the viewer dialog's members and the message boxes. Each test
 * queues file-dialog choices and message-box answers on the host before RunSheet opens the sheet.
 * The script then selects the tab, clicks or types into controls by numeric id and ends the sheet.
 * Afterwards the test reads files back from the temporary folders, the host's record of file
 * dialogs and boxes, and the dialog's fields. The fixture points the dialog at one temporary
 * project folder with fixed table names and makes that folder the working directory, so relative
 * names resolve there.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/CData_ViewerDlg.h"
#include "app/UnsavedChanges.h"
#include "platform/io/Paths.h"
#include "prefs/OptionsTable.h"
#include "prefs/PreferencesSheet.h"
#include "prefs/TableFileNames.h"
#include "support/TempDir.h"
#include "support/TestHost.h"
#include "support/Wait.h"

namespace {

// Tab index passed to SelectTab to reach the Files page.
constexpr int kFilesTab = 1;
// Control id clicked to end the sheet with OK; tests that only check one button's action end the
// sheet through id 1677 instead.
constexpr int kPrefOk = 1679;

// head, n, tail. Appended: GCC 12 warns falsely (-Wrestrict) on a literal put in front of a temporary.
std::string Numbered(const char* head, int n, const char* tail = "") {
    // Example: Numbered("cal", 3, ".txt") grows "cal" to "cal3" and then to "cal3.txt".
    std::string text = head;
    text += std::to_string(n);
    text += tail;
    return text;
}

// Calibration table text: the header, then 256 db lines of fill repeated 8 times, so 256 x 8 =
// 2048 characters of table data, which is why tests check indexes 0 and 2047. Lines end in CR LF.
std::string CalFile(char fill) {
    std::string text = "[TABLE][0800][8][256]\r\n";
    for (int k = 0; k < 256; ++k) text += std::string("db '") + std::string(8, fill) + "'; level\r\n";
    return text;
}

struct FilesFixture : ::testing::Test {
    TestHost host;
    // dir is the project folder; elsewhere is an outside folder that files are chosen from.
    TempDir dir;
    TempDir elsewhere;
    // Declared after host and the folders, so it is constructed after them and destroyed before
    // them.
    CData_ViewerDlg dlg{host};

    FilesFixture() {
        // Tests compare m_strProjectDir against Path() + "/", so the trailing slash must stay.
        dlg.m_strProjectDir = dir.Path() + "/";
        dlg.m_strProjectFile = "boat.zrp";
        io::ChangeDirectory(dlg.m_strProjectDir);
        dlg.m_strLabelsFile = "labels.txt";
        dlg.m_strPageDescFile = "pages.txt";
        dlg.m_strOptionsFile = "options.txt";
        dlg.m_strThemeFile = "theme.txt";
        // Sensors 0 to 11 get cal0.txt to cal11.txt; a test sees sensor 10's field show
        // "cal10.txt".
        for (int n = 0; n < 12; ++n) dlg.m_astrCalFile[n] = Numbered("cal", n, ".txt");
        // Labels S0 to S15 start unpadded; one test expects "S0" after the sheet and another "S0
        // ", padded to 8 characters.
        for (int n = 0; n < 16; ++n) dlg.m_astrLabel[n] = Numbered("S", n);
        // As loaded: nothing is waiting to be saved.
        dlg.MarkPagesSaved();
        dlg.MarkLabelsSaved();
    }
    // The script is queued before OnBnClickedDisplay, so it is the one the host runs for the sheet
    // that call opens.
    void RunSheet(ui::ScriptedHost::DialogScript script) {
        host.ScriptNextDialog(std::move(script));
        dlg.OnBnClickedDisplay();
    }
    // One "caption: text" string per recorded box, in order, for whole-sequence comparisons and
    // readable failure output.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : host.Boxes()) texts.push_back(b.caption + ": " + b.text);
        return texts;
    }
};

TEST_F(FilesFixture, ChoosingATableElsewhereCopiesItInAndTheSheetLoadsIt) {
    elsewhere.Write("wind.txt", CalFile('W'));
    dir.Write("cal3.txt", "old");
    host.ChooseNextFile(elsewhere.File("wind.txt"));  // Choose of sensor 2
    host.ChooseNextFile(dir.File("wind.txt"));        // the reload asks for the file first
    // The first queued file answers sensor 2's Choose button; the second answers the file dialog
    // the table reload opens.
    RunSheet([&](ui::DialogDriver& d) {
        ASSERT_TRUE(d.SelectTab(kFilesTab));
        // Control 1227 is sensor 2's row caption, which carries its label S2 from m_astrLabel.
        EXPECT_EQ(d.Text(1227), "A2  - S2 ");
        EXPECT_EQ(d.Text(2058 /* sensor 10 */), "cal10.txt");
        // Clicking 1047, sensor 2's Choose, copies the outside file in; name field 1045 then holds
        // only the file name, not the path.
        EXPECT_TRUE(d.Click(1047));
        EXPECT_EQ(d.Text(1045), "wind.txt");
        EXPECT_TRUE(d.Click(kPrefOk));
    });
    // The copy lands in the project folder and the source file stays as it was.
    EXPECT_EQ(dir.Read("wind.txt"), CalFile('W'));
    EXPECT_EQ(elsewhere.Read("wind.txt"), CalFile('W'));
    const auto requests = host.FileDialogs();
    // Exactly two file dialogs were shown: the Choose and the reload's.
    ASSERT_EQ(requests.size(), 2u);
    const auto& choose = requests[0];
    // The Choose dialog is recorded as not an open dialog and is preset to the sensor's current
    // name and a text filter.
    EXPECT_FALSE(choose.open);
    EXPECT_EQ(choose.fileName, "cal2.txt");
    EXPECT_EQ(choose.filter, "Text Files (*.txt)|*.txt||");
    EXPECT_EQ(dlg.m_astrCalFile[2], "wind.txt");
    // The reload filled table 2 with the chosen file: entry 0 starts with 'W' and the last of the
    // 2048 characters is 'W' too.
    EXPECT_EQ(dlg.m_tblCal[2][0], 'W');
    EXPECT_EQ(dlg.m_tblCal[2][2047], 'W');
    EXPECT_TRUE(host.Boxes().empty()) << BoxTexts().front();
}

TEST_F(FilesFixture, ChoosingATableOfTheProjectFolderCopiesNothing) {
    dir.Write("here.txt", CalFile('H'));
    // The modification time shows whether the file was rewritten by a copy onto itself.
    const auto before = std::filesystem::last_write_time(dir.File("here.txt"));
    // The same file under another spelling is not copied onto itself either.
    std::filesystem::create_symlink(dir.File("here.txt"), elsewhere.File("link.txt"));
    host.ChooseNextFile(dir.File("here.txt"));
    RunSheet([&](ui::DialogDriver& d) {
        ASSERT_TRUE(d.SelectTab(kFilesTab));
        // 1041 is sensor 0's Choose; the chosen file already lies in the project folder, and field
        // 1037 shows its name.
        EXPECT_TRUE(d.Click(1041));
        EXPECT_EQ(d.Text(1037), "here.txt");
        d.Click(1677);
    });
    EXPECT_EQ(std::filesystem::last_write_time(dir.File("here.txt")), before);
    // CopyTableFile returns 0 for a source that resolves to the destination through a symlink, and
    // the content is unchanged.
    EXPECT_EQ(prefs::CopyTableFile(elsewhere.File("link.txt"), dir.File("here.txt")), 0);
    EXPECT_EQ(dir.Read("here.txt"), CalFile('H'));
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(FilesFixture, ACopyOntoAReadOnlyFileIsRefusedAndTheNameStays) {
    elsewhere.Write("t.txt", CalFile('N'));
    dir.Write("t.txt", "keep");
    ::chmod(dir.File("t.txt").c_str(), 0444);
    host.ChooseNextFile(elsewhere.File("t.txt"));
    RunSheet([&](ui::DialogDriver& d) {
        ASSERT_TRUE(d.SelectTab(kFilesTab));
        EXPECT_TRUE(d.Click(1044));
        // The name field still shows t.txt after the failed copy.
        EXPECT_EQ(d.Text(1042), "t.txt");
        d.Click(1677);
    });
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, "Could not copy file " + elsewhere.File("t.txt") + " = 13");
    EXPECT_EQ(dir.Read("t.txt"), "keep");
}

TEST_F(FilesFixture, ConvertTurnsTheChosenTextLogIntoCsv) {
    dlg.m_strLogFile = "run.txt";
    // The fixture log under TAVIX_FIXTURES becomes the project's run.txt; the optional that
    // ReadFileBytes returns is dereferenced.
    dir.Write("run.txt", *io::ReadFileBytes(std::string(TAVIX_FIXTURES) + "/logging/small_log.txt"));
    host.ChooseNextFile(dir.File("run.txt"));
    RunSheet([&](ui::DialogDriver& d) {
        ASSERT_TRUE(d.SelectTab(kFilesTab));
        // 1501 is the convert button; its file dialog is preset to the log name run.txt.
        EXPECT_TRUE(d.Click(1501));
        d.Click(1677);
    });
    ASSERT_EQ(host.FileDialogs().size(), 1u);
    EXPECT_EQ(host.FileDialogs()[0].fileName, "run.txt");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Status: File Converted"});
    // The output takes the input's stem with .csv and begins with the header row.
    EXPECT_EQ(dir.Read("run.csv").rfind("TIME , DATE, Index, ", 0), 0u);
}

TEST_F(FilesFixture, ChangedTablesReloadWithTheirMessagesAndTheThemeIsReported) {
    RunSheet([&](ui::DialogDriver& d) {
        ASSERT_TRUE(d.SelectTab(kFilesTab));
        // New names are typed for labels (1033), pages (1036), theme (1070, cleared) and log
        // (1068); no Choose is used.
        d.Type(1033, "nolabels.txt");
        d.Type(1036, "nopages.txt");
        d.Type(1070, "");
        d.Type(1068, "new.htm");
        host.ChooseNextFile(std::nullopt);  // the label loader offers a file dialog: cancelled
        host.ChooseNextFile(std::nullopt);  // so does the page loader
        EXPECT_TRUE(d.Click(kPrefOk));
    });
    // Boxes come in this order: the labels failure, the pages failure, then the restart notice and
    // the empty-theme error.
    const std::vector<std::string> expected = {
        "Error: Unable to load Display Labeltables",
        "Error: Unable to load Page tables",
        "Status: Please restart Tavix to load new theme",
        "Error: No Theme file selected - using default theme",
    };
    EXPECT_EQ(BoxTexts(), expected);
    // A failed label load clears the dialog's name, while m_projectTableNames keeps the typed one.
    EXPECT_EQ(dlg.m_strLabelsFile, "");
    EXPECT_EQ(dlg.m_projectTableNames.labels, "nolabels.txt");
    EXPECT_EQ(dlg.m_strThemeFile, "");
    EXPECT_EQ(dlg.m_strLogFile, "new.htm");
    EXPECT_EQ(dlg.m_astrCalFile[0], "cal0.txt");  // unchanged names are not reloaded
}

TEST_F(FilesFixture, ProjectQuestionYesEndsTheProgramWithoutCopyingBack) {
    TempDir other;
    other.Write("b.zrp", "");
    dlg.m_nTcpPort = 1234;
    // Yes answers the project-changed question the sheet asks.
    host.AnswerNext(ui::IDYES);
    RunSheet([&](ui::DialogDriver& d) {
        ASSERT_TRUE(d.SelectTab(kFilesTab));
        // Field 1069 takes the full path of the other project's file.
        d.Type(1069, other.File("b.zrp"));
        d.SelectTab(0);
        EXPECT_TRUE(d.Click(1756));
    });
    ASSERT_FALSE(host.Boxes().empty());
    EXPECT_EQ(host.Boxes()[0].text,
              "The Project File has changed. Click YES to quit program to reload new project file");
    EXPECT_TRUE(dlg.m_bEndRequested);
    // The project folder is taken from the typed path, with a trailing slash.
    EXPECT_EQ(dlg.m_strProjectDir, other.Path() + "/");
    EXPECT_EQ(dlg.m_astrLabel[0], "S0");  // no label padded: nothing was copied back
}

TEST_F(FilesFixture, UnsavedPagesAreAskedAboutAndSavedInTheProjectBeingLeft) {
    // Yes to the new project with a page placement not yet saved: the question comes while the old
    // project's names are still in force, so Yes writes its own page table and never the new project's.
    struct Case {
        // Answer given to the save-changes question.
        int answer;
        // Whether the program is asked to end.
        bool ends;
        // Whether the running project's pages.txt gets written.
        bool oldPagesWritten;
    };
    // dlg is shared by all three cases, so each pass resets its state.
    for (const Case c :
         {Case{ui::IDYES, true, true}, Case{ui::IDNO, true, false}, Case{ui::IDCANCEL, false, false}}) {
        SCOPED_TRACE(c.answer);
        TempDir other;
        other.Write("b.zrp", "");
        other.Write("pages.txt", "the new project's own pages");
        // Removing pages.txt lets its existence afterwards show whether a save wrote it.
        std::filesystem::remove(dir.File("pages.txt"));
        dlg.m_bEndRequested = false;
        dlg.m_strProjectDir = dir.Path() + "/";
        dlg.m_strProjectFile = "boat.zrp";
        dlg.m_strPageDescFile = "pages.txt";
        dlg.MarkPagesSaved();
        // Flipping bit 0 of one page entry makes the pages differ from the state MarkPagesSaved
        // recorded.
        dlg.m_tblPages.kind[0][0] ^= 0x01;
        // Boxes are indexed from 0 within each case.
        host.ClearRecord();
        host.AnswerNext(ui::IDYES);  // quit to reload the new project
        host.AnswerNext(c.answer);   // save the changed pages
        RunSheet([&](ui::DialogDriver& d) {
            ASSERT_TRUE(d.SelectTab(kFilesTab));
            d.Type(1069, other.File("b.zrp"));
            EXPECT_TRUE(d.Click(kPrefOk));
        });
        const auto boxes = host.Boxes();
        ASSERT_GE(boxes.size(), 2u) << ::testing::PrintToString(BoxTexts());
        // The first box is the project-changed question, the second the save question.
        EXPECT_EQ(boxes[1].text, app::kSaveChangesQuestion);
        // Only Cancel keeps the program running.
        EXPECT_EQ(dlg.m_bEndRequested != 0, c.ends);
        EXPECT_EQ(std::filesystem::exists(dir.File("pages.txt")), c.oldPagesWritten);
        EXPECT_EQ(other.Read("pages.txt"), "the new project's own pages");
        // A project change moves the working directory, so the next case restores it.
        io::ChangeDirectory(dir.Path() + "/");
    }
}

TEST_F(FilesFixture, ProjectQuestionNoTwiceKeepsTheNewNamesAndGoesOn) {
    TempDir other;
    // Another project whose tables 5, 6 and options differ from the running one's.
    std::string project = "x\r\ny\r\nlabels.txt\r\npages.txt\r\nT5.txt\r\nT6.txt\r\nO.txt\r\n\r\n";
    for (int n = 0; n < 12; ++n) project += "cal" + std::to_string(n) + ".txt\r\n";
    project += "b.zrp\r\ntheme.txt\r\n";
    other.Write("b.zrp", project);
    // The new project's options file holds 9 in byte 0, so m_tblOptions shows whether it was
    // loaded.
    prefs::OptionsImage options{};
    options[0] = 9;
    other.Write("O.txt", prefs::OptionsFileBytes(options));
    // Names of the running project, which must not reach the new project's file.
    dlg.m_strTableFile5 = "mine5.txt";
    dlg.m_strTableFile6 = "mine6.txt";
    host.ChooseNextFile(other.File("b.zrp"));
    // Two No answers to the two questions the sheet asks.
    host.AnswerNext(ui::IDNO);
    host.AnswerNext(ui::IDNO);
    RunSheet([&](ui::DialogDriver& d) {
        ASSERT_TRUE(d.SelectTab(kFilesTab));
        EXPECT_TRUE(d.Click(1064));  // project Choose
        EXPECT_TRUE(d.Click(kPrefOk));
    });
    EXPECT_EQ(BoxTexts().size(), 2u) << ::testing::PrintToString(BoxTexts());
    EXPECT_FALSE(dlg.m_bEndRequested);
    EXPECT_EQ(dlg.m_strProjectDir, other.Path() + "/");
    EXPECT_EQ(dlg.m_strProjectFile, "b.zrp");
    // Padded to 8 characters, unlike "S0" in the Yes test.
    EXPECT_EQ(dlg.m_astrLabel[0], "S0      ");
    // The shut-down save writes into the new project's file: it must keep that project's own tables.
    EXPECT_EQ(dlg.m_strTableFile5, "T5.txt");
    EXPECT_EQ(dlg.m_strTableFile6, "T6.txt");
    EXPECT_EQ(dlg.m_strOptionsFile, "O.txt");
    EXPECT_EQ(dlg.m_tblOptions[0], 9);
    ASSERT_TRUE(dlg.SaveProjectFile());
    // The saved project file names none of the running project's "mine" tables.
    EXPECT_EQ(other.Read("b.zrp").find("mine"), std::string::npos);
}

TEST_F(FilesFixture, TheNewProjectFolderIsStoredUnderTheDataLock) {
    if (!testsupport::CanSeeThreadWaits()) GTEST_SKIP() << "this system does not show what a thread waits on";
    // A reader thread holding the data lock (as the capture rotation does) must not see the folder change.
    TempDir other;
    host.AnswerNext(ui::IDNO);
    host.AnswerNext(ui::IDNO);
    std::mutex step;
    std::condition_variable changed;
    bool holdLock = false;
    bool lockHeld = false;
    std::string seenWhileHeld;
    // Taken on the thread that runs the sheet, so the reader can ask whether this thread waits on
    // m_mxData.
    const pid_t userInterface = testsupport::ThisThreadId();
    // The reader waits for holdLock, takes the data lock, signals, and keeps it until the sheet's
    // thread is seen waiting for it; only then does it read the folder.
    std::thread reader([&] {
        std::unique_lock wait(step);
        changed.wait(wait, [&] { return holdLock; });
        std::lock_guard data(dlg.m_mxData);
        lockHeld = true;
        changed.notify_all();
        wait.unlock();
        EXPECT_TRUE(testsupport::Eventually([&] {
            return testsupport::WaitsForMutex(userInterface, dlg.m_mxData);
        })) << "the sheet never waited for the data lock";
        seenWhileHeld = dlg.m_strProjectDir;
    });
    // After OK the script waits until the reader holds the lock; the folder store that follows
    // must then block on the lock.
    RunSheet([&](ui::DialogDriver& d) {
        ASSERT_TRUE(d.SelectTab(kFilesTab));
        d.Type(1069, other.File("b.zrp"));
        EXPECT_TRUE(d.Click(kPrefOk));
        std::unique_lock wait(step);
        holdLock = true;
        changed.notify_all();
        changed.wait(wait, [&] { return lockHeld; });
    });
    reader.join();
    // While the lock was held the old folder was still stored; afterwards the new one is.
    EXPECT_EQ(seenWhileHeld, dir.Path() + "/");
    EXPECT_EQ(dlg.m_strProjectDir, other.Path() + "/");
}

TEST_F(FilesFixture, ProjectChooseTakesTheNamesOfAnotherProject) {
    // "run.ebl junk" tests that the log name keeps only the text before the space.
    std::string project = "x\r\ny\r\nL.txt\r\nP.txt\r\nT5.txt\r\nT6.txt\r\nO.txt\r\nrun.ebl junk\r\n";
    for (int n = 0; n < 12; ++n) project += Numbered("c", n, ".txt\r\n");
    project += "me.zrp\r\ntheme2.txt\r\n";
    elsewhere.Write("p.zrp", project);
    // A project file that ends after the pages line.
    elsewhere.Write("short.zrp", "x\r\ny\r\nL2.txt\r\nP2.txt\r\n");
    host.ChooseNextFile(elsewhere.File("p.zrp"));
    host.ChooseNextFile(elsewhere.File("short.zrp"));
    // The page is created on its own, with no sheet around it.
    prefs::TableFileNames page(host);
    // Replaced by the chosen project's theme2.txt.
    page.m_values.themeFile = "old.txt";
    page.Create();
    page.OnBnClickedChooseProjectFile();
    EXPECT_EQ(page.GetDlgItemText(1033), "L.txt");
    EXPECT_EQ(page.m_values.optionsFile, "O.txt");
    EXPECT_EQ(page.m_values.tableFile6, "T6.txt");
    EXPECT_EQ(page.GetDlgItemText(1068), "run.ebl");
    EXPECT_EQ(page.GetDlgItemText(2061), "c11.txt");
    EXPECT_EQ(page.GetDlgItemText(1070), "theme2.txt");
    // The project field holds the chosen file's full path.
    EXPECT_EQ(page.GetDlgItemText(1069), elsewhere.File("p.zrp"));
    EXPECT_EQ(host.FileDialogs().back().filter, "ZRP Files (*.zrp)|*.zrp|TXT Files (*.txt)|*.txt||");

    page.OnBnClickedChooseProjectFile();
    EXPECT_EQ(page.GetDlgItemText(1033), "L2.txt");
    EXPECT_EQ(page.GetDlgItemText(1036), "P2.txt");
    EXPECT_EQ(page.m_values.tableFile5, "T5.txt");  // the lines after the end keep what they held
    ASSERT_EQ(host.Boxes().size(), 1u);
    // The short file brings one "Error Reading from file" box.
    EXPECT_EQ(host.Boxes()[0].text, "Error Reading from file");
}

}  // namespace

namespace {

TEST_F(FilesFixture, FlashButtonsTurnTablesIntoImagesBesideThem) {
    dir.Write("cal0.txt", CalFile('A'));
    // The labels table holds one entry.
    dir.Write("labels.txt", "[TABLE][6800][8][088]\r\ndb 'LABEL 00'; x\r\n");
    RunSheet([&](ui::DialogDriver& d) {
        ASSERT_TRUE(d.SelectTab(kFilesTab));
        EXPECT_TRUE(d.Click(1804));  // calibration table 0
        EXPECT_TRUE(d.Click(1805));  // calibration table 1: its file is missing
        d.Click(1677);
    });
    const std::string image = dir.Read("CALTBL00.HEX");
    // The image starts with the header and an Intel HEX data record of 16 bytes at address 0800.
    EXPECT_EQ(image.rfind("[ZRQHEXFLASH]\r\n*0408\r\n:10080000", 0), 0u) << image.substr(0, 40);
    // The image ends with the end-of-file record and a carriage return.
    EXPECT_EQ(image.substr(image.size() - 12), ":00000001FF\r");
    // 256 entries of 8 characters: 128 records from 0800 up to 0FF0.
    EXPECT_NE(image.find("\r\n:100FF000"), std::string::npos);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"Status: File Converted", "Error: " + dir.File("cal1.txt")}));
    EXPECT_FALSE(std::filesystem::exists(dir.File("CALTBL01.HEX")));
}

TEST_F(FilesFixture, FlashProjectButtonMakesEveryImageItCan) {
    // Every one of the 12 calibration tables exists, plus labels, pages and options.
    for (int n = 0; n < 12; ++n) dir.Write("cal" + std::to_string(n) + ".txt", CalFile('C'));
    dir.Write("labels.txt", "[TABLE][6800][8][088]\r\ndb 'LABEL 00'; x\r\ndb 'LABEL 01'; x\r\n");
    dir.Write("pages.txt", "[TABLE][7000][1][512]\r\ndb %01; x\r\n");
    dir.Write("options.txt", "[TABLE][7800][1][512]\r\ndb %00; x\r\n");
    RunSheet([&](ui::DialogDriver& d) {
        ASSERT_TRUE(d.SelectTab(kFilesTab));
        EXPECT_TRUE(d.Click(1819));
        d.Click(1677);
    });
    for (const char* name : {"TVLABLES.HEX", "TVDPAGES.HEX", "CALTBL00.HEX", "CALTBL11.HEX", "TVOPTION.HEX"})
        EXPECT_TRUE(std::filesystem::exists(dir.File(name))) << name;
    EXPECT_EQ(dir.Read("TVOPTION.HEX").rfind("[ZRQHEXFLASH]\r\n*3C40\r\n", 0), 0u);
    // 15 boxes for the 15 tables written: 12 calibration, labels, pages and options.
    EXPECT_EQ(host.Boxes().size(), 15u);
}

TEST_F(FilesFixture, FlashProjectTakesTheTypedTableName) {
    dir.Write("wind.txt", CalFile('W'));  // the project's own cal0.txt does not exist
    RunSheet([&](ui::DialogDriver& d) {
        ASSERT_TRUE(d.SelectTab(kFilesTab));
        // The typed name is read from the field when the images are made.
        ASSERT_TRUE(d.Type(1037, "wind.txt"));  // sensor 0, without Open or Choose
        EXPECT_TRUE(d.Click(1819));
        d.Click(1677);
    });
    EXPECT_TRUE(std::filesystem::exists(dir.File("CALTBL00.HEX")));
}

}  // namespace
