// The main window's start-up on the headless host: which boxes and dialogs each situation shows, and
// the state the program is left in.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "AppTestSupport.h"
#include "app/FileCommit.h"
#include "app/ProjectFile.h"
#include "platform/io/Paths.h"

namespace {

// A complete project: the project file and every table it names.
void WriteGoodProject(const TempDir& dir, const std::string& file = "p.zrp") {
    // The project text is CRLF lines: tag, version, then labels, pages, chan, alarm, options and
    // log. The tables chan.txt, alarm.txt and log.csv are named here but never written.
    std::string project =
        "[Tavix_Project_File]\r\n[Version 3.04]\r\nlabels.txt\r\npages.txt\r\nchan.txt\r\n"
        "alarm.txt\r\noptions.txt\r\nlog.csv\r\n";
    // Twelve calibration tables, cal0 to cal11, each a one-word table with the header
    // "[TABLE][0800][8][256]".
    for (int i = 0; i < 12; ++i) {
        project += "cal" + std::to_string(i) + ".txt\r\n";
        dir.Write("cal" + std::to_string(i) + ".txt", WordTable({"00000000"}, "[TABLE][0800][8][256]"));
    }
    // After the calibration names come the project file's own name, an empty line and the web path
    // placeholder. The FIFO scenario writes "theme.txt" into that empty line, so the empty line is
    // where the theme name goes.
    project += file + "\r\n\r\n" + std::string(app::kWebPathPlaceholder) + "\r\n";
    dir.Write(file, project);
    dir.Write("labels.txt", WordTable({"RPM"}));
    dir.Write("pages.txt", ByteTable({0x06}, "[TABLE][7000][1][512]"));
    // After loading this project the scenarios expect m_nPageCount 4 and m_nDisplayType 2, the
    // values written at bytes 0 and 6 of this eight-byte options image.
    std::vector<std::uint8_t> options(8, 0);
    options[0] = 4;
    options[6] = 2;
    dir.Write("options.txt", ByteTable(options));
}

// One start-up situation. The loop in Startup.Scenarios uses its members in this order: prepare,
// script, windowRuns, boxes, check.
struct Scenario {
    std::string name;
    // Prepares the settings store (at ini, or makes it unavailable) and the folders.
    std::function<void(const TempDir& config, std::string& ini, const TempDir& project)> prepare;
    // Scripts the host's answers.
    std::function<void(TestHost& host, const TempDir& project)> script;
    // The value OnInitDialog must return; m_bEndRequested must be its negation.
    bool windowRuns;
    // Every box the host showed, in order, each written as "caption: text".
    std::function<std::vector<std::string>(const TempDir& project)> boxes;
    std::function<void(const CData_ViewerDlg& dlg, const TempDir& project)> check;
};

// The "/r/n" are literal characters in the message, with the stored folder between them. Here
// nothing is stored, so two blanks stand where the folder would be; compare the scenario at 145.
const std::string kNoPath =
    "Error: Could not open Project File /r/n  /r/n Please select current project file";
// The kInvalid box is answered with AnswerNext; a Yes answer leads to one more file chooser.
const std::string kInvalid = "Status: Invalid Project File . Click YES to reload new project file";

// The boxes shown when no project is loaded and each table's chooser is cancelled: twelve
// calibration boxes, then labels, pages and options.
std::vector<std::string> EveryTableAsks() {
    std::vector<std::string> boxes(12, "Error: Unable to load calibration tables");
    boxes.insert(boxes.end(),
                 {"Error: Unable to load Display Labeltables",
                  "Error: Unable to load Page Description tables", "Error: Unable to load Gauge Options"});
    return boxes;
}

// Writes ProjectFilePath, the value start-up reads, into the settings file at ini before the
// dialog is made.
void StoreProjectPath(const std::string& ini, const std::string& path) {
    auto store = io::SettingsStore::OpenFile(ini);
    store->WriteString("ProjectFilePath", path);
}

// A function static, so the table is built once, on first use.
const std::vector<Scenario>& Scenarios() {
    static const std::vector<Scenario> scenarios = {
        {"first run, both choosers cancelled", [](auto&, auto&, auto&) {},
         [](TestHost& host, auto&) {
             // Nothing is stored, so both choosers are cancelled: two kNoPath boxes, then the exit
             // box, and the window does not run.
             host.ChooseNextFile(std::nullopt);
             host.ChooseNextFile(std::nullopt);
         },
         false,
         [](auto&) {
             return std::vector<std::string>{kNoPath, kNoPath,
                                             "Error: Failed to find Project Dir - exiting program"};
         },
         [](const CData_ViewerDlg& dlg, auto&) { EXPECT_EQ(dlg.m_strProjectFile, ""); }},

        {"stored project file gone, No ends",
         [](auto&, std::string& ini, const TempDir& project) {
             // The stored file is missing: its chooser is cancelled, then No on the kInvalid box
             // ends start-up.
             StoreProjectPath(ini, project.File("gone.zrp"));
         },
         [](TestHost& host, auto&) {
             host.ChooseNextFile(std::nullopt);
             host.AnswerNext(ui::IDNO);
         },
         false,
         [](auto&) {
             return std::vector<std::string>{"Error: Could not open Project File -gone.zrp", kInvalid};
         },
         [](const CData_ViewerDlg& dlg, auto&) { EXPECT_EQ(dlg.m_strProjectFile, ""); }},

        {"stored project file gone, Yes and a pick loads it",
         [](auto&, std::string& ini, const TempDir& project) {
             StoreProjectPath(ini, project.File("gone.zrp"));
             // other.zrp is written in the same folder. Yes, then a pick of it, loads it, and
             // m_strProjectDir becomes that folder with a trailing slash.
             WriteGoodProject(project, "other.zrp");
         },
         [](TestHost& host, const TempDir& project) {
             host.ChooseNextFile(std::nullopt);
             host.AnswerNext(ui::IDYES);
             host.ChooseNextFile(project.File("other.zrp"));
         },
         true,
         [](auto&) {
             return std::vector<std::string>{"Error: Could not open Project File -gone.zrp", kInvalid};
         },
         [](const CData_ViewerDlg& dlg, const TempDir& project) {
             EXPECT_EQ(dlg.m_strProjectFile, "other.zrp");
             EXPECT_EQ(dlg.m_strProjectDir, project.Path() + "/");
             EXPECT_EQ(dlg.m_strLabelsFile, "labels.txt");
             EXPECT_EQ(dlg.m_nPageCount, 4);
         }},

        {"stored project file gone, Yes and a pick in a folder that cannot be entered",
         [](auto&, std::string& ini, const TempDir& project) {
             StoreProjectPath(ini, project.File("gone.zrp"));
             // The pick's folder does not exist, so its box names the folder and no project loads.
             // m_strProjectDir stays the stored folder, which does exist.
             WriteGoodProject(project, "other.zrp");  // the same name in the folder left before
         },
         [](TestHost& host, auto&) {
             host.ChooseNextFile(std::nullopt);
             host.AnswerNext(ui::IDYES);
             host.ChooseNextFile("/no/such/folder/other.zrp");
             // Sixteen cancelled choosers are queued for the table requests that follow.
             for (int i = 0; i < 16; ++i) host.ChooseNextFile(std::nullopt);
         },
         true,
         [](auto&) {
             std::vector<std::string> boxes = {"Error: Could not open Project File -gone.zrp", kInvalid,
                                               "Error: /no/such/folder/"};
             for (const auto& box : EveryTableAsks()) boxes.push_back(box);
             return boxes;
         },
         [](const CData_ViewerDlg& dlg, const TempDir& project) {
             EXPECT_EQ(dlg.m_strProjectFile, "");
             EXPECT_EQ(dlg.m_strLabelsFile, "");
             EXPECT_EQ(dlg.m_strProjectDir, project.Path() + "/");
         }},

        {"stored folder gone, a pick in another folder loads",
         [](auto&, std::string& ini, const TempDir& project) {
             // The stored folder itself is gone, so the box names it. One pick loads p.zrp, and
             // start-up also changes the current directory into the project folder.
             StoreProjectPath(ini, "/no/such/folder/p.zrp");
             WriteGoodProject(project);
         },
         [](TestHost& host, const TempDir& project) { host.ChooseNextFile(project.File("p.zrp")); }, true,
         [](auto&) {
             return std::vector<std::string>{
                 "Error: Could not open Project File /r/n /no/such/folder/ /r/n Please select current "
                 "project file"};
         },
         [](const CData_ViewerDlg& dlg, const TempDir& project) {
             EXPECT_EQ(dlg.m_strProjectFile, "p.zrp");
             EXPECT_EQ(dlg.m_strProjectDir, project.Path() + "/");
             EXPECT_EQ(io::CurrentDirectory(), project.Path() + "/");
         }},

        {"settings store unavailable",
         [](const TempDir& config, std::string& ini, auto&) {
             // A regular file named "file" sits where the ini's parent folder would be, so no
             // store can be opened there. Start-up then runs on the defaults checked below and
             // with no project path.
             config.Write("file", "");
             ini = config.File("file") + "/tavix.ini";
         },
         [](TestHost& host, auto&) {
             for (int i = 0; i < 16; ++i) host.ChooseNextFile(std::nullopt);
         },
         true, [](auto&) { return EveryTableAsks(); },
         [](const CData_ViewerDlg& dlg, auto&) {
             EXPECT_EQ(dlg.m_strProjectFile, "");
             EXPECT_EQ(dlg.m_nBaudRate, 38400);
             EXPECT_EQ(dlg.m_nUsbBaudRate, 57800);
             EXPECT_EQ(dlg.m_nCaptureSeconds, 1);
             EXPECT_EQ(dlg.m_strIPAddress, app::kFactoryIpAddress);
         }},

        // Names that are no regular files are refused at once with the messages of a missing file.
        {"stored project file is a FIFO, No ends",
         [](auto&, std::string& ini, const TempDir& project) {
             // A FIFO at the stored path, made with owner-only permissions.
             ASSERT_EQ(::mkfifo(project.File("fifo.zrp").c_str(), 0600), 0);
             StoreProjectPath(ini, project.File("fifo.zrp"));
         },
         [](TestHost& host, auto&) {
             host.ChooseNextFile(std::nullopt);
             host.AnswerNext(ui::IDNO);
         },
         false,
         [](auto&) {
             return std::vector<std::string>{"Error: Could not open Project File -fifo.zrp", kInvalid};
         },
         [](const CData_ViewerDlg& dlg, auto&) { EXPECT_EQ(dlg.m_strProjectFile, ""); }},

        {"tables and theme that are a device and a FIFO",
         [](auto&, std::string& ini, const TempDir& project) {
             WriteGoodProject(project);
             std::string text = project.Read("p.zrp");
             // find returns the start of "p.zrp\r\n\r\n"; adding 7 (5 for "p.zrp", 2 for CRLF)
             // lands on the empty line, so theme.txt fills the theme slot.
             text.replace(text.find("p.zrp\r\n\r\n") + 7, 0, "theme.txt");
             project.Write("p.zrp", text);
             ASSERT_EQ(::mkfifo(project.File("theme.txt").c_str(), 0600), 0);
             std::filesystem::remove(project.File("labels.txt"));
             // labels.txt becomes a symlink to /dev/zero and pages.txt a FIFO. Their two choosers
             // are cancelled, so both tables stay unloaded.
             ASSERT_EQ(::symlink("/dev/zero", project.File("labels.txt").c_str()), 0);
             std::filesystem::remove(project.File("pages.txt"));
             ASSERT_EQ(::mkfifo(project.File("pages.txt").c_str(), 0600), 0);
             StoreProjectPath(ini, project.File("p.zrp"));
         },
         [](TestHost& host, auto&) {
             for (int i = 0; i < 2; ++i) host.ChooseNextFile(std::nullopt);
         },
         true,
         [](auto&) {
             // The theme that is a FIFO reads as nothing; the tables are not found.
             return std::vector<std::string>{"Error: Error Reading from file",
                                             "Error: Unable to load Display Labeltables",
                                             "Error: Unable to load Page Description tables"};
         },
         [](const CData_ViewerDlg& dlg, auto&) {
             EXPECT_EQ(dlg.m_strProjectFile, "p.zrp");
             EXPECT_EQ(dlg.m_strThemeFile, "theme.txt");
         }},

        {"a good project",
         [](auto&, std::string& ini, const TempDir& project) {
             // A good project shows no boxes. The label "RPM" reads back padded with blanks to its
             // eight-byte width.
             WriteGoodProject(project);
             StoreProjectPath(ini, project.File("p.zrp"));
         },
         [](auto&, auto&) {}, true, [](auto&) { return std::vector<std::string>{}; },
         [](const CData_ViewerDlg& dlg, const TempDir& project) {
             EXPECT_EQ(dlg.m_strProjectFile, "p.zrp");
             EXPECT_EQ(dlg.m_strProjectDir, project.Path() + "/");
             EXPECT_EQ(io::CurrentDirectory(), project.Path() + "/");
             EXPECT_EQ(dlg.m_astrLabel[0], "RPM     ");
             EXPECT_EQ(dlg.m_nDisplayType, 2);
             EXPECT_EQ(dlg.m_strLogFile, "log.csv");
         }},
    };
    return scenarios;
}

TEST(Startup, Scenarios) {
    // Each scenario gets fresh folders, a fresh host and a fresh dialog. SCOPED_TRACE tags any
    // failure with the scenario's name.
    for (const auto& s : Scenarios()) {
        SCOPED_TRACE(s.name);
        // Restores the working directory afterwards, because start-up changes into the project
        // folder.
        KeepCurrentDirectory keep;
        TempDir config, project;
        // The default ini lies in a subfolder of config that does not exist yet; prepare may
        // replace this path.
        std::string ini = config.File("Quenmar/tavix.ini");
        s.prepare(config, ini, project);
        TestHost host;
        CData_ViewerDlg dlg{host};
        // The settings path must be set before OnInitDialog, which reads it.
        dlg.m_strSettingsPath = ini;
        // Answers are queued before start-up; the host hands them out in order as boxes and
        // choosers appear.
        s.script(host, project);

        EXPECT_EQ(dlg.OnInitDialog(), s.windowRuns);
        EXPECT_EQ(dlg.m_bEndRequested, !s.windowRuns);
        std::vector<std::string> boxes;
        for (const auto& box : host.Boxes()) boxes.push_back(box.caption + ": " + box.text);
        EXPECT_EQ(boxes, s.boxes(project));
        s.check(dlg, project);
        // Every start-up path leaves the members later readers rely on defined.
        EXPECT_EQ(dlg.m_nLogFormat, 1);
        EXPECT_EQ(dlg.m_astrXdrPlaceholder[10], "$IIXDR,G, 0000000,G,NOTUSED A*00\r");
        EXPECT_EQ(dlg.WindowTitle(), "::disconnected");

        // Shut-down writes the settings whenever the store is there, even when start-up ended.
        dlg.OnDestroy();
        if (auto store = io::SettingsStore::OpenFile(ini)) {
            std::string path = "none";
            EXPECT_TRUE(store->ReadString("ProjectFilePath", path));
            // The stored path is folder plus file. For example, "a good project" stores the
            // folder, a slash and "p.zrp", while "first run" stores an empty string.
            EXPECT_EQ(path, dlg.m_strProjectDir + dlg.m_strProjectFile);
            std::int32_t baud = -1;
            EXPECT_TRUE(store->ReadDword("BaudRate", baud));
            EXPECT_EQ(baud, 4);
        }
    }
}

// An end from outside while a start-up box asks where the project is (its stick not mounted yet, say):
// every box closes unanswered and start-up ends; the close writes the settings, which still name the
// project they named.
TEST(Startup, AnEndWhileTheProjectIsSoughtKeepsTheStoredProject) {
    // One case per way the stored project can be missing: folderGone true means the stored folder
    // is gone, false means only the project file is.
    const struct {
        const char* name;
        bool folderGone;  // else the project file is gone
    } cases[] = {{"stored folder gone", true}, {"stored project file gone", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeepCurrentDirectory keep;
        TempDir config, project;
        const std::string stored = c.folderGone ? "/no/such/stick/p.zrp" : project.File("gone.zrp");
        StoreProjectPath(config.File("tavix.ini"), stored);
        TestHost host;
        // SetEnding(true) marks the host as ending, so the start-up boxes close unanswered and
        // start-up ends.
        host.SetEnding(true);
        host.ChooseNextFile(std::nullopt);
        // Only the missing-file case reaches the kInvalid box, so only it queues an answer.
        if (!c.folderGone) host.AnswerNext(ui::IDNO);
        CData_ViewerDlg dlg{host};
        dlg.m_strSettingsPath = config.File("tavix.ini");
        EXPECT_FALSE(dlg.OnInitDialog());
        dlg.OnDestroy();
        std::string path;
        EXPECT_TRUE(
            io::SettingsStore::OpenFile(config.File("tavix.ini"))->ReadString("ProjectFilePath", path));
        // Even though start-up ended, the close writes back the path that was stored before,
        // unchanged.
        EXPECT_EQ(path, stored);
    }
}

TEST(Startup, GoodProjectIsSavedUnchangedAtShutDown) {
    KeepCurrentDirectory keep;
    TempDir config, project;
    WriteGoodProject(project);
    const std::string before = project.Read("p.zrp");
    StoreProjectPath(config.File("tavix.ini"), project.File("p.zrp"));
    TestHost host;
    CData_ViewerDlg dlg{host};
    dlg.m_strSettingsPath = config.File("tavix.ini");
    ASSERT_TRUE(dlg.OnInitDialog());
    ASSERT_EQ(::chdir("/"), 0);  // shut-down goes back to the project folder itself
    dlg.OnDestroy();
    EXPECT_EQ(project.Read("p.zrp"), before);
    EXPECT_TRUE(host.Boxes().empty());
}

// A run that ended during a write left its temporary file in the project folder; the next start
// removes it and nothing else.
TEST(Startup, LeftoverTemporaryFilesAreRemoved) {
    KeepCurrentDirectory keep;
    TempDir config, project;
    WriteGoodProject(project);
    // The child exits at once and waitpid reaps it, so the leftover name below carries the pid of
    // a process that no longer runs.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string leftover = ".p.zrp.tavix-" + std::to_string(ended) + "-0.tmp";
    project.Write(leftover, "half");
    // ".p.zrp.tmp" lacks the "tavix-pid-n" part, so it must survive start-up untouched.
    project.Write(".p.zrp.tmp", "user's");
    StoreProjectPath(config.File("tavix.ini"), project.File("p.zrp"));
    TestHost host;
    CData_ViewerDlg dlg{host};
    dlg.m_strSettingsPath = config.File("tavix.ini");
    ASSERT_TRUE(dlg.OnInitDialog());
    EXPECT_FALSE(std::filesystem::exists(project.File(leftover)));
    EXPECT_EQ(project.Read(".p.zrp.tmp"), "user's");
}

// Start-up looks through each folder it writes once, however its name is spelt.
TEST(Startup, FoldersWrittenAreEachNamedOnce) {
    using Folders = std::vector<std::string>;
    // A trailing slash on the base is dropped and empty names are skipped. Relative names are
    // joined to the base, absolute ones keep their own folder, and an empty base gives no folders.
    EXPECT_EQ(app::FoldersWritten("/p", {"log.txt", "snap.bmp"}), Folders{"/p"});
    EXPECT_EQ(app::FoldersWritten("/p/", {"log.txt", ""}), Folders{"/p"});
    EXPECT_EQ(app::FoldersWritten("/p", {"logs/log.txt", "/tmp/snap.bmp"}),
              (Folders{"/p", "/p/logs", "/tmp"}));
    EXPECT_EQ(app::FoldersWritten("", {"log.txt"}), Folders{});
}

TEST(Startup, AboutBoxCommandIgnoresTheLowFourBits) {
    TestHost host;
    CData_ViewerDlg dlg{host};
    // Two About dialogs with template 100 are scripted, each closed by OK; the count at 354 shows
    // 0xF060 opened none.
    for (int i = 0; i < 2; ++i) host.ScriptNextDialog([](ui::DialogDriver& d) { d.Click(ui::IDOK); }, 100);
    EXPECT_TRUE(dlg.OnSysCommand(16));
    // 0x1F with its low four bits cleared is 0x10, which is 16, so it opens the About box like 16
    // does.
    EXPECT_TRUE(dlg.OnSysCommand(0x1F));
    EXPECT_FALSE(dlg.OnSysCommand(0xF060));
    EXPECT_EQ(host.Dialogs().size(), 2u);
}

}  // namespace
