// The pages that rewrite their own section of one options file keep each other's sections, and write
// only the file in the project folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "PageTestSupport.h"
#include "platform/io/Paths.h"
#include "prefs/AlarmProperty.h"
#include "prefs/CConnectSettings.h"
#include "prefs/GaugeChanels.h"
#include "prefs/GaugeOptions.h"
#include "prefs/N2kTags.h"
#include "support/TestHost.h"

namespace {

// Every regular file under root but outside skip, with its inode and a hash of its bytes: a file
// replaced by a rename gets a new inode even when its bytes stay the same.
std::map<std::string, std::pair<ino_t, std::size_t>> FilesOutside(const std::string& root,
                                                                  const std::string& skip) {
    std::map<std::string, std::pair<ino_t, std::size_t>> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        const std::string path = e.path().string();
        if (!e.is_regular_file() || path.rfind(skip, 0) == 0) continue;
        struct stat st {};
        ::stat(path.c_str(), &st);
        std::ifstream in(path, std::ios::binary);
        files[path] = {st.st_ino,
                       std::hash<std::string>{}(std::string(std::istreambuf_iterator<char>(in), {}))};
    }
    return files;
}

ino_t InodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(SectionPages, SavesInOneSheetRunKeepEachOthersSections) {
    TestHost host;
    TempDir dir;
    const prefs::OptionsImage start = PatternImage();
    dir.Write("opt.txt", prefs::OptionsFileBytes(start));
    const std::string folder = dir.Path() + "/";

    ui::PropertySheet sheet(host, "Tavix Preferences");
    CN2KTags n2k(host);
    GaugeChanels channels(host);
    CAlarmProperty alarms(host);
    n2k.m_values.optionsFile = channels.m_values.tableFile = alarms.m_values.tableFile = "opt.txt";
    n2k.m_values.projectDir = channels.m_values.projectDir = alarms.m_values.projectDir = folder;
    std::copy_n(start.begin() + 256, 80, n2k.m_values.bytes.begin());
    sheet.AddPage(n2k);
    sheet.AddPage(channels);
    sheet.AddPage(alarms);

    host.ScriptNextDialog([](ui::DialogDriver& d) {
        EXPECT_TRUE(d.Select(prefs::n2k_ids::Pgn(3), 4));  // a fluid level: its capacity is shown
        EXPECT_TRUE(d.Type(prefs::n2k_ids::Scale(3), "513"));
        EXPECT_TRUE(d.Click(prefs::n2k_ids::kPrefSave));
        EXPECT_TRUE(d.SelectTab("CHANNELS"));
        EXPECT_TRUE(d.Type(prefs::channel_ids::OutputEdit(2), "9"));
        EXPECT_TRUE(d.Click(prefs::channel_ids::kPrefSave));
        EXPECT_TRUE(d.SelectTab("ALARMS"));
        EXPECT_TRUE(d.Type(prefs::alarm_ids::High(15), "250"));
        EXPECT_TRUE(d.Click(prefs::alarm_ids::kPrefSave));
        EXPECT_TRUE(d.Click(prefs::alarm_ids::kPrefClose));
    });
    EXPECT_EQ(sheet.DoModal(), 0);

    prefs::OptionsImage want = start;
    want[256 + 32 + 6] = 513 >> 8;
    want[256 + 33 + 6] = 513 & 0xFF;
    want[256 + 6] = 0x40;  // PGN 4, instance 0, its first parameter
    want[256 + 7] = 0;
    // The channel section is written from what the rows show: bits a row does not show go.
    for (std::size_t k = 0; k < 16; ++k) {
        const auto in = prefs::ShowInput(start[32 + k]);
        want[32 + k] = prefs::SaveInput(in.number, in.nmea);
        const auto out = prefs::ShowOutput(start[48 + k]);
        want[48 + k] = prefs::SaveOutput(k == 2 ? 9 : out.number, out.kind);
    }
    // The alarm section is written whole from the page: the unused bytes become 0.
    const auto alarmTable = alarms.AlarmTable();
    std::copy(alarmTable.begin(), alarmTable.end(), want.begin() + 64);
    EXPECT_EQ(want[64 + 31], 250);
    EXPECT_TRUE(dir.Read("opt.txt") == prefs::OptionsFileBytes(want));
    EXPECT_EQ(host.Boxes().size(), 3u);
}

TEST(SectionPages, SavesRewriteOnlyTheTableFileInsideTheProjectFolder) {
    // The project folder is outer/a/b. Whatever folders the project's table name carries, a page's save
    // rewrites the file of that name in the project folder, and no file elsewhere is replaced or made.
    TempDir outer;
    const std::string project = outer.File("a/b/");
    struct Name {
        std::string stored;
        std::string pointsAt;  // the existing file the name reaches from the project folder
    };
    const std::vector<Name> names = {
        {"../../x.txt", outer.File("x.txt")},
        {outer.File("abs.txt"), outer.File("abs.txt")},
        {"./sub/../../w.txt", outer.File("a/w.txt")},
    };
    struct Page {
        const char* tab;
        int save;
        int close;
    };
    const std::vector<Page> pages = {
        {"ALARMS", prefs::alarm_ids::kPrefSave, prefs::alarm_ids::kPrefClose},
        {"CHANNELS", prefs::channel_ids::kPrefSave, prefs::channel_ids::kPrefClose},
        {"NMEA 2000", prefs::n2k_ids::kPrefSave, prefs::n2k_ids::kPrefClose},
        {"CONNECT", prefs::kCConnectSettingsButtons.save, prefs::kCConnectSettingsButtons.close},
        {"OPTIONS", prefs::kGaugeOptionsButtons.save, prefs::kGaugeOptionsButtons.close},
    };
    // Values every page takes as they are, so each save goes through to its file.
    const std::string fileBytes = prefs::OptionsFileBytes(
        prefs::BuildOptionsImage(prefs::OptionsValues{}, PatternImage(), "10.0.0.9", false));
    for (const Page& p : pages) {
        for (const Name& n : names) {
            SCOPED_TRACE(std::string(p.tab) + " | " + n.stored);
            std::filesystem::remove_all(outer.File("a"));
            std::filesystem::remove(outer.File("x.txt"));
            std::filesystem::remove(outer.File("abs.txt"));
            std::filesystem::create_directories(outer.File("a/b/sub"));
            const std::string inside = project + io::SplitPath(n.pointsAt).name;
            for (const std::string& path : {n.pointsAt, inside})
                std::ofstream(path, std::ios::binary) << fileBytes;
            const auto before = FilesOutside(outer.Path(), project);
            const ino_t insideBefore = InodeOf(inside);

            TestHost host;
            ui::PropertySheet sheet(host, "Tavix Preferences");
            CAlarmProperty alarms(host);
            GaugeChanels channels(host);
            CN2KTags n2k(host);
            prefs::CConnectSettings connect(host);
            prefs::GaugeOptions options(host);
            alarms.m_values.tableFile = channels.m_values.tableFile = n.stored;
            n2k.m_values.optionsFile = connect.m_values.optionsFile = options.m_values.optionsFile = n.stored;
            alarms.m_values.projectDir = channels.m_values.projectDir = n2k.m_values.projectDir =
                connect.m_values.projectDir = options.m_values.projectDir = project;
            connect.m_values.comPort = 1;
            connect.m_values.tcpBuffer = connect.m_values.usbBuffer = 100;
            sheet.AddPage(alarms);
            sheet.AddPage(channels);
            sheet.AddPage(n2k);
            sheet.AddPage(connect);
            sheet.AddPage(options);
            // The OPTIONS save asks where to save; the user takes the file the name reaches.
            if (std::string(p.tab) == "OPTIONS") host.ChooseNextFile(n.pointsAt);
            host.ScriptNextDialog([&](ui::DialogDriver& d) {
                ASSERT_TRUE(d.SelectTab(p.tab));
                EXPECT_TRUE(d.Click(p.save));
                d.Click(p.close);  // the CONNECT save has already ended the sheet
            });
            sheet.DoModal();

            EXPECT_EQ(FilesOutside(outer.Path(), project), before);
            EXPECT_NE(InodeOf(inside), insideBefore);  // the file in the project folder was rewritten
            ASSERT_EQ(host.Boxes().size(), 1u);
            EXPECT_EQ(host.Boxes()[0].text, "File Saved");
        }
    }
}

}  // namespace
