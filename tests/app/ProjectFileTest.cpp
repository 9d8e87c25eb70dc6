/*
 * Tests ReadProjectFile and SaveProjectFile on CR LF project text. ProjectLines builds its lines
 * in file order: type header, version, labels, pages, channel, alarm, options and log names,
 * twelve calibration names, the project name, the theme and the web snapshot path. The reading
 * tests check which names change when the file is short, refused, missing or replaced by a file
 * the host chooser returns. When a chosen file is kept, its folder becomes both m_strProjectDir
 * and the current directory, and the two lock tests check that this folder is stored only while
 * m_mxData is held. The save tests check byte-identical round trips, a fallback to the current
 * folder, and the error box shown when ending from outside.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <thread>

#include "AppTestSupport.h"
#include "app/ProjectFile.h"
#include "platform/io/Paths.h"
#include "support/Wait.h"

namespace {

std::set<std::string> FolderNames(const std::string& dir) {
    std::set<std::string> names;
    // Lists the names in a folder without "." and "..", so a test can show that no file other than
    // the expected ones was created.
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
        }
        ::closedir(d);
    }
    return names;
}

// A project text of the given number of lines, with CR LF line ends.
std::string ProjectLines(int count) {
    // 23 lines in all: 2 header lines, 6 table names, 12 calibration names, then the project name,
    // the theme and the placeholder web path; count must not exceed 23.
    std::vector<std::string> all = {
        "[Tavix_Project_File]", "[Version 3.04]", "labels.txt", "pages.txt", "chan.txt", "alarm.txt",
        "options.txt",          "log.csv"};
    for (int i = 0; i < 12; ++i) all.push_back("cal" + std::to_string(i) + ".txt");
    all.insert(all.end(), {"p.zrp", "theme.txt", app::kWebPathPlaceholder});
    std::string text;
    for (int i = 0; i < count; ++i) text += all[i] + "\r\n";
    return text;
}

TEST(ProjectFile, CuttingRule) {
    struct Case {
        const char* line;
        const char* ext;  // nullptr: the capture template's rule
        const char* name;
    };
    // CutAtExtension keeps text up to and including the first matching extension, with leading
    // spaces kept, and gives "" when the extension is not found in the given case. The
    // capture-template rule cut "run.txt then.csv" at .txt and kept "run.csv then.txt" whole, so
    // .csv did not end a name there.
    const Case cases[] = {
        {"labels.txt  ; old labels", ".txt", "labels.txt"},
        {"LABELS.TXT", ".txt", ""},
        {"  spaced.txt", ".txt", "  spaced.txt"},
        {"no extension", ".txt", ""},
        {"C:\\web\\snap.bmp trailing", ".bmp", "C:\\web\\snap.bmp"},
        {"run.csv then.txt", nullptr, "run.csv then.txt"},
        {"run.txt then.csv", nullptr, "run.txt"},
        {"C:\\logs\\web.htm", nullptr, "C:\\logs\\web.htm"},
        {"frames.ebl", nullptr, "frames.ebl"},
        {"frames.EBL", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.ext ? app::CutAtExtension(c.line, c.ext) : app::CutLogFileName(c.line), c.name);
    }
}

TEST(ProjectFile, ShortAndRefusedFilesKeepWhatTheyDoNotReach) {
    // The names of the project read before; a refused file changes none of them, and a short file
    // only the ones its lines reach (a 22nd line missing empties the snapshot path, a 21st keeps it).
    struct Case {
        std::string text;
        std::string result;
        std::vector<std::string> boxes;
        std::string labels, lastCal, theme, web;
        int snapshot;
    };
    const std::string err = "Error: Error Reading from file";
    const std::string place = app::kWebPathPlaceholder;
    // Results by line count: 23 lines set everything; 22 lines empty the web path and clear the
    // snapshot flag; 21 lines empty the theme and keep the old web path. Ten or three lines report
    // an error but keep the project name, and two lines return "" and change nothing.
    const std::vector<Case> cases = {
        {ProjectLines(23), "p.zrp", {}, "labels.txt", "cal11.txt", "theme.txt", place, 0},
        {ProjectLines(22), "p.zrp", {}, "labels.txt", "cal11.txt", "theme.txt", "", 0},
        {ProjectLines(21), "p.zrp", {}, "labels.txt", "cal11.txt", "", "old.bmp", 1},
        {ProjectLines(10), "p.zrp", {err}, "labels.txt", "old.txt", "old.txt", "old.bmp", 1},
        {ProjectLines(3), "p.zrp", {err}, "labels.txt", "old.txt", "old.txt", "old.bmp", 1},
        {ProjectLines(2), "", {err}, "oldlabels.txt", "old.txt", "old.txt", "old.bmp", 1},
        {"", "p.zrp", {err}, "oldlabels.txt", "old.txt", "old.txt", "old.bmp", 1},
        {"[Other]\r\n" + ProjectLines(23).substr(22),
         "",
         {"Error: Incorrect Project file type"},
         "oldlabels.txt",
         "old.txt",
         "old.txt",
         "old.bmp",
         1},
        {"[Tavix_Project_File]\r\n[Version 2.00]\r\n" + ProjectLines(23).substr(38),
         "",
         {"Error: Incorrect Project file version"},
         "oldlabels.txt",
         "old.txt",
         "old.txt",
         "old.bmp",
         1},
        {"x [Tavix_Project_File] y\r\n" + ProjectLines(23).substr(22),
         "p.zrp",
         {},
         "labels.txt",
         "cal11.txt",
         "theme.txt",
         place,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        ProjectFixture f;
        f.dlg.m_strLabelsFile = "oldlabels.txt";
        f.dlg.m_projectTableNames.labels = "oldlabels.txt";
        f.dlg.m_astrCalFile[11] = "old.txt";
        f.dlg.m_strThemeFile = "old.txt";
        f.dlg.m_strWebBitmapPath = "old.bmp";
        f.dlg.m_bWebSnapshot = 1;
        f.dir.Write("p.zrp", c.text);
        EXPECT_EQ(f.dlg.ReadProjectFile(f.dlg.m_strProjectDir, "p.zrp"), c.result);
        EXPECT_EQ(f.BoxTexts(), c.boxes);
        EXPECT_EQ(f.dlg.m_strLabelsFile, c.labels);
        EXPECT_EQ(f.dlg.m_projectTableNames.labels, c.labels);
        EXPECT_EQ(f.dlg.m_astrCalFile[11], c.lastCal);
        EXPECT_EQ(f.dlg.m_strThemeFile, c.theme);
        EXPECT_EQ(f.dlg.m_strWebBitmapPath, c.web);
        EXPECT_EQ(f.dlg.m_bWebSnapshot, c.snapshot);
    }
}

TEST(ProjectFile, ChosenFileBringsItsFolderOnlyWhenKept) {
    // A chosen file that is refused leaves the project folder; one kept as the project name, even an
    // empty one, makes its folder the project folder.
    struct Case {
        std::string text;
        std::string result;
        std::string box;
        bool entered;
    };
    const Case cases[] = {
        {"[Tavix_Project_File]\r\n[Version 1.00]\r\n", "", "Incorrect Project file version", false},
        {"[Other]\r\n", "", "Incorrect Project file type", false},
        {"", "q.zrp", "Error Reading from file", true},
        {ProjectLines(23), "q.zrp", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        ProjectFixture f;
        // The current directory is set to the old project folder so the check after the read can
        // show it moved, or did not.
        ASSERT_EQ(::chdir(f.dir.Path().c_str()), 0);
        TempDir elsewhere;
        elsewhere.Write("q.zrp", c.text);
        f.dlg.m_strLabelsFile = "mine.txt";
        f.host.ChooseNextFile(elsewhere.File("q.zrp"));
        EXPECT_EQ(f.dlg.ReadProjectFile(f.dlg.m_strProjectDir, "gone.zrp"), c.result);
        // The missing file always gives this box first; a refused or short chosen file adds its
        // own error after it.
        std::vector<std::string> boxes = {"Error: Could not open Project File -gone.zrp"};
        if (!c.box.empty()) boxes.push_back("Error: " + c.box);
        EXPECT_EQ(f.BoxTexts(), boxes);
        const std::string folder = (c.entered ? elsewhere.Path() : f.dir.Path()) + "/";
        EXPECT_EQ(f.dlg.m_strProjectDir, folder);
        EXPECT_EQ(io::CurrentDirectory(), folder);
        // Only the full 23-line text (the only case longer than 100 bytes) sets the labels name;
        // the shorter ones keep mine.txt.
        EXPECT_EQ(f.dlg.m_strLabelsFile, c.text.size() > 100 ? "labels.txt" : "mine.txt");
    }
}

TEST(ProjectFile, SnapshotPathIsCheckedWithoutCreatingTheFile) {
    struct Case {
        std::string path;  // under the project folder
        int snapshot;
        bool box;
    };
    for (const Case& c : {Case{"snap.bmp", 1, false}, Case{"no/such/folder/snap.bmp", 0, true}}) {
        SCOPED_TRACE(c.path);
        ProjectFixture f;
        const std::string path = f.dir.File(c.path);
        // The snapshot path is the 23rd line, written as an absolute path inside the project
        // folder.
        f.dir.Write("p.zrp", ProjectLines(22) + path + "\r\n");
        EXPECT_EQ(f.dlg.ReadProjectFile(f.dlg.m_strProjectDir, "p.zrp"), "p.zrp");
        EXPECT_EQ(f.dlg.m_strWebBitmapPath, path);
        EXPECT_EQ(f.dlg.m_bWebSnapshot, c.snapshot);
        // A path whose folders do not exist clears the snapshot flag and shows the path in the
        // box.
        EXPECT_EQ(f.BoxTexts(), c.box ? std::vector<std::string>{"Error: Could not Open " + path}
                                      : std::vector<std::string>{});
        // The first snapshot makes the file, not opening the project.
        EXPECT_EQ(FolderNames(f.dir.Path()), std::set<std::string>{"p.zrp"});
    }
}

TEST(ProjectFile, TenLinesSetWhatTheyHold) {
    ProjectFixture f;
    f.dir.Write("p.zrp", ProjectLines(10));
    // Ten lines reach the labels name through cal1; cal2 lies past the end and is left empty.
    EXPECT_EQ(f.dlg.ReadProjectFile(f.dlg.m_strProjectDir, "p.zrp"), "p.zrp");
    EXPECT_EQ(f.dlg.m_strLabelsFile, "labels.txt");
    EXPECT_EQ(f.dlg.m_strTableFile5, "chan.txt");
    EXPECT_EQ(f.dlg.m_strTableFile6, "alarm.txt");
    EXPECT_EQ(f.dlg.m_strOptionsFile, "options.txt");
    EXPECT_EQ(f.dlg.m_strLogFile, "log.csv");
    EXPECT_EQ(f.dlg.m_astrCalFile[1], "cal1.txt");
    EXPECT_EQ(f.dlg.m_astrCalFile[2], "");
}

TEST(ProjectFile, WindowsProjectReadAndSavedIsByteIdentical) {
    ProjectFixture f;
    const std::string original = ReadFixture("app/project_win.zrp");
    // Stored under an upper-case name but read as "Boat.zrp", so the lookup must ignore case.
    f.dir.Write("BOAT.ZRP", original);
    f.dir.Write("tavix.bmp", "BM live snapshot");
    ASSERT_EQ(f.dlg.ReadProjectFile(f.dlg.m_strProjectDir, "Boat.zrp"), "Boat.zrp");
    EXPECT_TRUE(f.host.Boxes().empty());
    EXPECT_EQ(f.dlg.m_strLogFile, "C:\\Tavix\\Logs\\boat.csv");
    EXPECT_EQ(f.dlg.m_strThemeFile, "C:\\Tavix\\Themes\\night.txt");
    EXPECT_EQ(f.dlg.m_strWebBitmapPath, "C:\\inetpub\\wwwroot\\tavix.bmp");
    EXPECT_EQ(f.dlg.m_bWebSnapshot, 1);
    // The foreign snapshot path is tried against the local tavix.bmp without rewriting it.
    EXPECT_EQ(f.dir.Read("tavix.bmp"), "BM live snapshot");  // tried, not emptied

    f.dlg.m_strProjectFile = "Boat.zrp";
    ASSERT_TRUE(f.dlg.SaveProjectFile());
    // Read and save must reproduce the fixture byte for byte, line ends included.
    EXPECT_EQ(f.dir.Read("BOAT.ZRP"), original);
    // No file is made under a foreign path's literal name, nor a second project under another case.
    EXPECT_EQ(FolderNames(f.dir.Path()), (std::set<std::string>{"BOAT.ZRP", "tavix.bmp"}));
}

TEST(ProjectFile, FailedLoadsKeepTheirNamesInTheProject) {
    ProjectFixture f;
    f.dir.Write("p.zrp", ProjectLines(23));
    ASSERT_EQ(f.dlg.ReadProjectFile(f.dlg.m_strProjectDir, "p.zrp"), "p.zrp");
    f.dlg.m_strProjectFile = "p.zrp";
    f.dlg.m_strLabelsFile.clear();  // as a failed load leaves them
    f.dlg.m_astrCalFile[4].clear();
    f.dlg.m_strOptionsFile = "other.txt";  // a newly configured name is saved
    ASSERT_TRUE(f.dlg.SaveProjectFile());
    // After the header is dropped, index 0 is the version line, 1 the labels name, 5 the options
    // name, and 7 + n calibration name n.
    const auto lines = DataLines(f.dir.Read("p.zrp"));
    EXPECT_EQ(lines[1], "labels.txt");
    EXPECT_EQ(lines[5], "other.txt");
    EXPECT_EQ(lines[7 + 4], "cal4.txt");
}

TEST(ProjectFile, MissingFileOffersAChooserAndTakesItsFolder) {
    ProjectFixture f;
    TempDir elsewhere;
    elsewhere.Write("q.zrp", ProjectLines(23));
    // A cancelled chooser makes the read return "" and leaves the project folder unchanged.
    f.host.ChooseNextFile(std::nullopt);
    EXPECT_EQ(f.dlg.ReadProjectFile(f.dlg.m_strProjectDir, "gone.zrp"), "");
    f.host.ChooseNextFile(elsewhere.File("q.zrp"));
    EXPECT_EQ(f.dlg.ReadProjectFile(f.dlg.m_strProjectDir, "gone.zrp"), "q.zrp");
    EXPECT_EQ(f.BoxTexts(), (std::vector<std::string>{"Error: Could not open Project File -gone.zrp",
                                                      "Error: Could not open Project File -gone.zrp"}));
    const auto dialogs = f.host.FileDialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    // Both chooser requests are recorded, the first offering the missing name with extension zrp.
    EXPECT_EQ(dialogs[0].defaultExt, "zrp");
    EXPECT_EQ(dialogs[0].fileName, "gone.zrp");
    EXPECT_EQ(dialogs[0].filter, app::kLogFilter);
    EXPECT_EQ(f.dlg.m_strProjectDir, elsewhere.Path() + "/");
    EXPECT_EQ(f.dlg.m_strLabelsFile, "labels.txt");
}

TEST(ProjectFile, AChosenProjectsFolderIsStoredUnderTheDataLock) {
    if (!testsupport::CanSeeThreadWaits()) GTEST_SKIP() << "this system does not show what a thread waits on";
    // A project chosen on the way out is read while a reader's capture tick may resolve names in the
    // folder: while that tick holds the data lock, the folder does not change under it.
    ProjectFixture f;
    TempDir elsewhere;
    elsewhere.Write("q.zrp", ProjectLines(23));
    f.host.ChooseNextFile(elsewhere.File("q.zrp"));
    const std::string before = f.dlg.m_strProjectDir;
    std::atomic<pid_t> chooserId{0};
    std::thread chooser;
    {
        // The test thread holds the data lock while the chooser thread reads the chosen project.
        std::lock_guard data(f.dlg.m_mxData);
        chooser = std::thread([&] {
            chooserId = testsupport::ThisThreadId();
            EXPECT_EQ(f.dlg.ReadProjectFile(before, "gone.zrp"), "q.zrp");
        });
        EXPECT_TRUE(testsupport::Eventually([&] {
            return chooserId != 0 && testsupport::WaitsForMutex(chooserId, f.dlg.m_mxData);
        })) << "the folder was stored without waiting for the data lock";
        // While the lock is held, the folder must still be the old one, even though the file has
        // already been chosen.
        EXPECT_EQ(f.dlg.m_strProjectDir, before);
    }
    chooser.join();
    EXPECT_EQ(f.dlg.m_strProjectDir, elsewhere.Path() + "/");
}

TEST(ProjectFile, SaveRefusesAnEmptyNameAndFallsBackToTheCurrentFolder) {
    ProjectFixture f;
    ASSERT_EQ(::chdir(f.dir.Path().c_str()), 0);
    f.dlg.m_strProjectDir = f.dir.Path() + "/missing/";
    // With no project name, the save shows Error7 with the missing folder and then refuses the
    // empty name.
    EXPECT_FALSE(f.dlg.SaveProjectFile());
    f.dlg.m_strProjectFile = "p.zrp";
    // Once a name is set, the save falls back to the current directory after a second Error7, and
    // writes there.
    EXPECT_TRUE(f.dlg.SaveProjectFile());
    const std::string missing = f.dlg.m_strProjectDir;
    EXPECT_EQ(f.BoxTexts(), (std::vector<std::string>{"Error7: " + missing, "Error: Not a valid file name",
                                                      "Error7: " + missing}));
    // 23 written lines, less the header that DataLines drops.
    EXPECT_EQ(DataLines(f.dir.Read("p.zrp")).size(), 22u);
}

// Asked to end from outside, before the save or while its Save As shows, a project file that cannot be
// written is said: nobody is there to choose another file.
TEST(ProjectFile, ASaveThatFailsWhileEndingFromOutsideIsSaid) {
    // A Save As that the end request closes as it shows.
    struct EndsDuringSaveAs : TestHost {
        int saveAs = 0;
        // Asks the host to end while the Save As shows, then cancels it as the end request would.
        std::optional<std::string> FileDialog(const ui::FileDialogRequest&) override {
            ++saveAs;
            EndRequested();
            return std::nullopt;
        }
    };
    for (const bool endBefore : {true, false}) {
        SCOPED_TRACE(endBefore ? "ended before the save" : "ended while the Save As shows");
        KeepCurrentDirectory keep;
        TempDir dir;
        EndsDuringSaveAs host;
        CData_ViewerDlg dlg{host};
        dlg.m_strProjectDir = dir.Path() + "/";
        ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
        // A folder in the file's place makes opening the project file fail.
        ASSERT_EQ(::mkdir(dir.File("p.zrp").c_str(), 0755), 0);  // a folder where the file goes
        dlg.m_strProjectFile = "p.zrp";
        if (endBefore) host.EndRequested();
        EXPECT_FALSE(dlg.SaveProjectFile());
        // When the end request comes first, no Save As is offered; otherwise exactly one is shown.
        EXPECT_EQ(host.saveAs, endBefore ? 0 : 1);
        const auto boxes = host.Boxes();
        // Only one box: the failure is shown even though nobody is there to answer a question.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Error");
        EXPECT_TRUE(boxes[0].text.starts_with("Could not save the project file ")) << boxes[0].text;
        EXPECT_TRUE(boxes[0].text.ends_with("/p.zrp")) << boxes[0].text;
    }
}

}  // namespace
