/*
 * Tests the display label table end to end: writing it from the window's labels, switch names,
 * flags, icons and address, decoding the written words back, and saving it with SAVE.
 * FillGoldenSource sets the fields the stored labels_golden.txt fixture was made from. The writer
 * tests compare against that fixture byte for byte, and the round-trip test loads the same output
 * with LoadWords and runs app::DecodeLabelImage on it. The path tests rebuild a folder tree under
 * a TempDir for each case, run SaveBoth, and compare the whole tree, so a file written anywhere
 * outside the project folder shows up as an extra entry.
 */
#include <filesystem>
#include <fstream>
#include <set>

#include "AppTestSupport.h"
#include "app/DisplayLabels.h"
#include "app/FileCommit.h"

namespace {

// The settings the golden file was made from.
void FillGoldenSource(CData_ViewerDlg& dlg) {
    // Sixteen labels fill slots 0..15; TEMPERATURE is longer than eight characters and decodes
    // back as TEMPERAT, so each label keeps only its first eight characters.
    const char* labels[16] = {"RPM",  "BOOST", "TEMPERATURE", "FUEL",   "OIL",   "VOLTS", "DEPTH", "SPEED",
                              "WIND", "HDG",   "TRIM",        "RUDDER", "WATER", "EXH",   "BATT2", "AUX"};
    for (int i = 0; i < 16; ++i) dlg.m_astrLabel[i] = labels[i];
    // Switch name 0 reads back as label 16, both here and in
    // EmptyNameRebuildsRowsButWritesNothing, so the writer places switch names after the sixteen
    // labels.
    for (int i = 0; i < 12; ++i) dlg.m_astrSwitchName[i] = "PUMP" + std::to_string(i);
    for (int i = 0; i < 4; ++i) dlg.m_astrLabel[28 + i] = "SPARE" + std::to_string(28 + i);
    auto& s = dlg.m_abLabelSettings;
    // Every setting is zeroed first, so bytes not set below are written as 0 and the whole-array
    // comparison after decoding has known values.
    s = {};
    s[0] = 22;
    const std::uint8_t tac0[6] = {0, 1, 2, 3, 4, 5}, tac1[6] = {9, 8, 7, 6, 5, 4};
    for (int i = 0; i < 6; ++i) s[1 + i] = tac0[i], s[8 + i] = tac1[i];
    s[7] = '#', s[14] = '0', s[21] = '0';
    // Settings 22 and upward are read back as two decimal digits each from record 58 (see
    // DecodingRules), so each value here is below 100.
    s[22] = 5, s[23] = 30, s[24] = 12, s[25] = 0, s[26] = 26, s[27] = 17, s[28] = 11, s[29] = '#';
    dlg.m_abLabelFlag = {1, 0, 1, 1, 0, 0, 0, 1, 0, 1, 1, 0, 1};
    // Each icon value is a type in multiples of 64 plus an icon number below 64; for example 64 +
    // 5 is type 1 with icon 5.
    dlg.m_anSwitchIcon = {3, 64 + 5, 10, 63, 64, 0, 1, 2, 64 + 7, 9, 11, 12, 64, 0, 0, 64 + 2};
    dlg.m_strIPAddress = "192.168.10.77";
}

TEST(DisplayLabels, WriterMatchesTheGoldenFile) {
    ProjectFixture f;
    FillGoldenSource(f.dlg);
    f.dlg.m_strLabelsFile = "labels.txt";
    // Failing here would make the byte comparison below meaningless, hence ASSERT rather than
    // EXPECT.
    ASSERT_TRUE(f.dlg.WriteDisplayLabelTable());
    EXPECT_EQ(f.dir.Read("labels.txt"), ReadFixture("app/labels_golden.txt"));
    EXPECT_TRUE(f.host.Boxes().empty());
}

TEST(DisplayLabels, WrittenTableDecodesBackToTheSameSettings) {
    ProjectFixture f;
    FillGoldenSource(f.dlg);
    f.dlg.m_strLabelsFile = "labels.txt";
    ASSERT_TRUE(f.dlg.WriteDisplayLabelTable());

    app::LabelImage image{};
    // LoadWords takes columns 4..11 of each data line, which are the eight characters between the
    // quotes of a "db '........'" line.
    LoadWords(f.dir.Read("labels.txt"), image);
    const auto decoded = app::DecodeLabelImage(image);
    EXPECT_EQ(decoded.settings, f.dlg.m_abLabelSettings);
    EXPECT_EQ(decoded.flags, f.dlg.m_abLabelFlag);
    // Rows 70 and 71 hold no icon numbers, so switches 12..15 keep only their type.
    auto icons = f.dlg.m_anSwitchIcon;
    // Only the type is kept for switches 12..15: switch 15 holds 64 + 2 and is expected back as
    // 64, while switch 13 holds 0 and stays 0.
    for (int i = 12; i < 16; ++i) icons[i] -= icons[i] % 64;
    EXPECT_EQ(decoded.switchIcon, icons);
    EXPECT_EQ(decoded.labels[0], "RPM     ");  // the padding is stored and read back
    EXPECT_EQ(decoded.labels[2], "TEMPERAT");
    EXPECT_EQ(decoded.labels[16], "PUMP0   ");
}

TEST(DisplayLabels, DecodingRules) {
    app::LabelImage image{};
    // Writes at most eight bytes into a record and stops at the first NUL; the rest of the record
    // stays zero from the value-initialised image.
    auto put = [&image](int record, const char* text) {
        for (int i = 0; i < 8 && text[i]; ++i) image[8 * record + i] = static_cast<std::uint8_t>(text[i]);
    };
    put(0, "ABC");       // NUL at byte 3
    put(1, "12345678");  // all eight bytes
    put(62, "12000000");
    put(64, "00030004");
    put(65, "00050006");
    put(58, "5x301217");  // a damaged digit reads as 0
    const auto d = app::DecodeLabelImage(image);
    EXPECT_EQ(d.labels[0], "ABC");
    EXPECT_EQ(d.labels[1], "12345678");
    // Record 62 starts with digits 1 and 2, the types of switches 0 and 1, and record 64 holds
    // four-digit icon numbers 0003 and 0004, giving 3 + 64 and 4 + 2 * 64.
    EXPECT_EQ(d.switchIcon[0], 3 + 64);
    EXPECT_EQ(d.switchIcon[1], 4 + 128);
    EXPECT_EQ(d.switchIcon[2], 5);
    EXPECT_EQ(d.switchIcon[3], 6);
    // The damaged pair "5x" decodes as 5 and 0, giving 50.
    EXPECT_EQ(d.settings[22], 50);
    EXPECT_EQ(d.settings[23], 30);
}

TEST(DisplayLabels, AddressRowsCutTheAddressToFitThePort) {
    const auto thirteen = app::AddressRows("192.168.10.77");
    // Thirteen characters plus ":80" make 16, exactly two rows of eight; the rows after that are
    // filled with '#'.
    EXPECT_EQ(thirteen[0] + thirteen[1], "192.168.10.77:80");
    EXPECT_EQ(thirteen[2], "########");
    const auto full = app::AddressRows(std::string(70, '9'));
    // Eight rows hold 64 characters, and 3 of them go to ":80", so only 61 of the 70 nines are
    // kept; row 7 holds characters 56..63, which are five nines and the port.
    EXPECT_EQ(full[7], "99999:80");
}

TEST(DisplayLabels, EmptyNameRebuildsRowsButWritesNothing) {
    ProjectFixture f;
    f.dlg.m_abLabelSettings[0] = 5;
    f.dlg.m_astrSwitchName[0] = "BILGE";
    // The label rows are rebuilt from the settings and switch names before the file name is
    // checked, so slot 16 and rows 32 and 48 change even though the write is refused.
    EXPECT_FALSE(f.dlg.WriteDisplayLabelTable());
    EXPECT_EQ(f.BoxTexts(), std::vector<std::string>{"Error: Not a valid file name"});
    EXPECT_EQ(f.dlg.m_astrLabel[16], "BILGE");
    EXPECT_EQ(f.dlg.m_astrLabel[48], "05060708");
    EXPECT_EQ(f.dlg.m_astrLabel[32], "DISABLED");
}

TEST(DisplayLabels, MissingFolderCannotBeWritten) {
    ProjectFixture f;
    // The project folder itself does not exist, so opening the file fails rather than the name
    // check.
    f.dlg.m_strProjectDir = f.dir.Path() + "/gone/";
    f.dlg.m_strLabelsFile = "labels.txt";
    EXPECT_FALSE(f.dlg.WriteDisplayLabelTable());
    EXPECT_EQ(f.BoxTexts(), std::vector<std::string>{"Error: Could not Open File"});
}

TEST(DisplayLabels, SaveAsksBothQuestionsWhateverTheFirstAnswer) {
    ProjectFixture f;
    f.dlg.m_strLabelsFile = "labels.txt";
    f.dlg.m_strPageDescFile = "pages.txt";
    // Answers are used in order: No to the labels question, then Yes to the pages question.
    f.host.AnswerNext(ui::IDNO);
    f.host.AnswerNext(ui::IDYES);
    f.dlg.OnBnClickedSave();
    EXPECT_EQ(f.BoxTexts(),
              (std::vector<std::string>{"Status: Save Display Labels?", "Status: Save Page Definations?"}));
    // Reading a file that was never written gives an empty string, so this shows that the labels
    // table was skipped after the No.
    EXPECT_EQ(f.dir.Read("labels.txt"), "");
    // 1616 data lines make a full page table, the same count as in PageTableTest.
    EXPECT_EQ(DataLines(f.dir.Read("pages.txt")).size(), 1616u);
}

// Every file and folder under root, as paths relative to it.
std::set<std::string> Tree(const std::string& root) {
    std::set<std::string> paths;
    // Recursive listing, so any stray file in a subfolder, or above the project folder within
    // outer, changes the set.
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        paths.insert(std::filesystem::relative(e.path(), root).string());
    return paths;
}

// SAVE of both tables of the project folder, both questions answered Yes; the error boxes it showed.
std::vector<std::string> SaveBoth(ProjectFixture& f, const std::string& projectDir, const std::string& labels,
                                  const std::string& pages) {
    f.dlg.m_strProjectDir = projectDir;
    f.dlg.m_strLabelsFile = labels;
    f.dlg.m_strPageDescFile = pages;
    f.host.AnswerNext(ui::IDYES);
    f.host.AnswerNext(ui::IDYES);
    f.dlg.OnBnClickedSave();
    std::vector<std::string> errors;
    for (const auto& text : f.BoxTexts())
        if (text.rfind("Error", 0) == 0) errors.push_back(text);
    return errors;
}

TEST(DisplayLabels, SaveWritesTablesOnlyInsideTheProjectFolder) {
    // The project folder is outer/a/b; a table name with folders, absolute or foreign, writes its file
    // name there and nothing anywhere else.
    struct Case {
        std::string labels, pages;
        std::set<std::string> tree;  // under outer
        std::vector<std::string> errors;
    };
    TempDir outer;
    const std::set<std::string> folders = {"a", "a/b", "a/b/sub"};
    // The three folders are created for every case, so each expected tree is its files plus these
    // folders.
    auto with = [&](std::set<std::string> files) {
        for (const auto& f : folders) files.insert(f);
        return files;
    };
    // In each case only the last name part is kept and written inside a/b, whether it came from a
    // relative path, an absolute path, a drive path or a share path; ".." and "sub/" have no file
    // name part, so nothing is written and each table gives one error.
    const std::vector<Case> cases = {
        {"../../x.txt", "../y.txt", with({"a/b/x.txt", "a/b/y.txt"}), {}},
        {outer.File("abs.txt"), outer.File("a/abs2.txt"), with({"a/b/abs.txt", "a/b/abs2.txt"}), {}},
        {"sub/z.txt", "./sub/../../w.txt", with({"a/b/z.txt", "a/b/w.txt"}), {}},
        {"C:\\Tavix\\..\\v.txt", "\\\\server\\share\\u.txt", with({"a/b/v.txt", "a/b/u.txt"}), {}},
        {"..", "sub/", with({}), {"Error: Could not Open File", "Error: Could not Open File"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.labels + " | " + c.pages);
        // Each case starts from an empty a/b/sub, so files written by an earlier case cannot
        // satisfy a later one.
        std::filesystem::remove_all(outer.File("a"));
        std::filesystem::create_directories(outer.File("a/b/sub"));
        ProjectFixture f;
        EXPECT_EQ(SaveBoth(f, outer.File("a/b/"), c.labels, c.pages), c.errors);
        EXPECT_EQ(Tree(outer.Path()), c.tree);
        // The stored names themselves are kept as the project gave them.
        EXPECT_EQ(f.dlg.m_strLabelsFile, c.labels);
    }
}

// A shared project folder may hold a table name that is a link: to a user's file elsewhere, or to
// another file of the folder. SAVE writes through neither; each is refused with the write message.
TEST(DisplayLabels, SaveNeverWritesThroughALink) {
    TempDir outer;
    std::filesystem::create_directories(outer.File("project"));
    std::ofstream(outer.File("profile")) << "user's own";
    std::ofstream(outer.File("project/other.txt")) << "other";
    // One link is absolute and points outside the project folder; the other is relative and points
    // to a file beside it.
    std::filesystem::create_symlink(outer.File("profile"), outer.File("project/labels.txt"));
    std::filesystem::create_symlink("other.txt", outer.File("project/pages.txt"));
    ProjectFixture f;
    EXPECT_EQ(SaveBoth(f, outer.File("project/"), "labels.txt", "pages.txt"),
              (std::vector<std::string>{"Error: Could not Open File", "Error: Could not Open File"}));
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(outer.File("project")))
        names.insert(e.path().filename().string());
    // No temporary or replacement file is left beside the links, and both links stay links instead
    // of being replaced by regular files.
    EXPECT_EQ(names, (std::set<std::string>{"labels.txt", "other.txt", "pages.txt"}));
    EXPECT_TRUE(std::filesystem::is_symlink(outer.File("project/labels.txt")));
    EXPECT_TRUE(std::filesystem::is_symlink(outer.File("project/pages.txt")));
    std::string profile, other;
    std::getline(std::ifstream(outer.File("profile")), profile);
    std::getline(std::ifstream(outer.File("project/other.txt")), other);
    EXPECT_EQ(profile, "user's own");
    EXPECT_EQ(other, "other");
}

TEST(DisplayLabels, ALoadAfterSaveReadsWhatSaveWrote) {
    // A name that points out of the project folder is read from there until SAVE has written the
    // project's own copy; from then on the copy is what a load reads, so saved edits are not lost.
    TempDir outer;
    std::filesystem::create_directories(outer.File("a"));
    const std::string project = outer.File("a/");
    // Three kinds of name that leave the project folder: a relative path upward, an absolute path,
    // and a subfolder.
    const std::vector<std::string> names = {"../x.txt", outer.File("x.txt"), "sub/x.txt"};
    std::filesystem::create_directories(outer.File("a/sub"));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The project's own copy is removed and both outside files are recreated, so each name
        // starts with only the outside file present.
        std::filesystem::remove(outer.File("a/x.txt"));
        for (const char* elsewhere : {"x.txt", "a/sub/x.txt"})
            std::ofstream(outer.File(elsewhere)) << "elsewhere";
        const std::string before = app::TableFileForReading(project, name);
        // Before SAVE, the path used for reading is the outside file, not the path that would be
        // written.
        EXPECT_NE(before, app::TableFileForWriting(project, name));
        std::ofstream(app::TableFileForWriting(project, name)) << "saved";
        EXPECT_EQ(app::TableFileForReading(project, name), app::TableFileForWriting(project, name));
    }
}

}  // namespace
