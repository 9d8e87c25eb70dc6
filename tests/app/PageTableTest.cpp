/*
 * Tests WritePageDefinitionTable, which writes one table of byte lines: 256 kind lines (16 pages
 * times 16 positions, at index 16 * page + position), 272 cell lines (the 256 page cells followed
 * by 16 NMEA bytes), and 1088 demo data lines. The demo lines are generated unless a DemoData.txt
 * file in the project folder, found whatever the case of its name, supplies them. Before writing,
 * the display type rewrites the high nibble of each kind byte in memory, under m_mxData. With
 * m_bDisplaySync set, pages 0..7 are written once for each of two displays in place of pages
 * 0..15. The lock test holds m_mxData from the test thread and checks, through testsupport, that
 * the writer thread waits on it.
 */
#include <atomic>
#include <thread>

#include "AppTestSupport.h"
#include "app/PageTable.h"
#include "support/Wait.h"

namespace {

std::vector<std::string> Written(ProjectFixture& f) {
    // DataLines drops the header line, so index 0 is the first kind line.
    return DataLines(f.dir.Read("pages.txt"));
}

TEST(PageTable, GoldenLinesWithGeneratedDemoData) {
    ProjectFixture f;
    f.dlg.m_strPageDescFile = "pages.txt";
    f.dlg.m_abPageKind[0][3] = 0x06;
    f.dlg.m_abPageCell[0][3] = 0x03;
    f.dlg.m_abPageCell[15][15] = 0x2A;
    f.dlg.m_tblPages.nmea[11] = 0xA5;
    ASSERT_TRUE(f.dlg.WritePageDefinitionTable());
    EXPECT_TRUE(f.host.Boxes().empty());

    const std::string bytes = f.dir.Read("pages.txt");
    EXPECT_EQ(bytes.substr(0, 23), "[TABLE][7000][1][512]\r\n");
    const auto lines = Written(f);
    // 256 kind lines, plus 256 cell lines and 16 NMEA lines, plus 1088 demo lines.
    ASSERT_EQ(lines.size(), 256u + 272u + 1088u);
    EXPECT_EQ(lines[3], "db %06;DISPLAY  03-PAGE 00 ");
    EXPECT_EQ(lines[255], "db %00;DISPLAY  15-PAGE 15 ");
    EXPECT_EQ(lines[256 + 3], "db %03;POSITION 03 - PPOS0  ");
    EXPECT_EQ(lines[256 + 16 * 10], "db %00;POSITION 00 - PPOS10 ");
    EXPECT_EQ(lines[511], "db %2A;POSITION 15 - PPOS15 ");
    // NMEA bytes follow the 256 cell lines, at 512 + index.
    EXPECT_EQ(lines[512 + 11], "db %A5;POSITION 11 - NMEA  ");
    // With no demo file in the folder, the demo lines are generated; 528 is 256 + 272.
    EXPECT_EQ(lines[528], "db %00;DEMO DATA 00 - CHAN 0 ");
    EXPECT_EQ(lines[528 + 17], "db %04;DEMO DATA 00 - CHAN 0 ");
    EXPECT_EQ(lines.back(), "db %FC;DEMO DATA 16 - CHAN 16 ");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

TEST(PageTable, DisplayTypeRuleChangesTheKindBytesInMemory) {
    struct Case {
        int displayType;
        std::uint8_t before, after;
    };
    // Each case gives the high nibble the kind byte gets: 1 for display types 4 and 8, 0 for types
    // 3 and 0. The low nibble is kept, so 0xF5 with type 0 becomes 0x05.
    for (const Case c :
         {Case{4, 0x06, 0x16}, Case{8, 0x06, 0x16}, Case{3, 0x16, 0x06}, Case{0, 0xF5, 0x05}}) {
        SCOPED_TRACE(c.displayType);
        ProjectFixture f;
        f.dlg.m_strPageDescFile = "pages.txt";
        f.dlg.m_nDisplayType = c.displayType;
        f.dlg.m_abPageKind[2][7] = c.before;
        ASSERT_TRUE(f.dlg.WritePageDefinitionTable());
        EXPECT_EQ(f.dlg.m_abPageKind[2][7], c.after);
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", c.after);
        EXPECT_EQ(Written(f)[16 * 2 + 7].substr(0, 6), std::string("db %") + hex);
    }
}

TEST(PageTable, SynchronisedDisplaysCarryPagesZeroToSevenTwice) {
    ProjectFixture f;
    f.dlg.m_strPageDescFile = "pages.txt";
    f.dlg.m_bDisplaySync = 1;
    f.dlg.m_abPageKind[1][2] = 0x04;
    f.dlg.m_abPageKind[9][0] = 0x1B;  // page 9 is neither written nor touched by the kind rule
    f.dlg.m_abPageCell[7][15] = 0x11;
    ASSERT_TRUE(f.dlg.WritePageDefinitionTable());
    const auto lines = Written(f);
    // The total is the same as unsynchronised: eight pages for each of two displays give 128 + 128
    // kind lines and 128 + 128 cell lines.
    ASSERT_EQ(lines.size(), 1616u);
    EXPECT_EQ(lines[18], "db %04;DISPLAY 0 02-PAGE 01 ");
    EXPECT_EQ(lines[128 + 18], "db %04;DISPLAY 1 02-PAGE 01 ");
    EXPECT_EQ(lines[256 + 127], "db %11;POSITION 0 15 - PPOS7  ");
    EXPECT_EQ(lines[256 + 128 + 127], "db %11;POSITION 1 15 - PPOS7  ");
    // The NMEA block still starts at 512, after both displays' cell lines.
    EXPECT_EQ(lines[512], "db %00;POSITION 1 00 - NMEA  ");
    for (const auto& line : lines) EXPECT_EQ(line.find("PAGE 09"), std::string::npos);
    EXPECT_EQ(f.dlg.m_abPageKind[9][0], 0x1B);
}

TEST(PageTable, DemoDataFileIsCopiedAsItStands) {
    ProjectFixture f;
    f.dlg.m_strPageDescFile = "pages.txt";
    // Lines of 78 characters, the longest a table line holds.
    auto demoLine = [](int n) {
        std::string line = "db %7E;my demo " + std::to_string(n) + " ";
        // Each line is padded to exactly 78 characters, the longest a table line holds, so nothing
        // may be cut when copied.
        line.resize(78, '-');
        return line;
    };
    std::string demo = "DEMO HEADER\n";
    for (int n = 0; n < 1088; ++n) demo += demoLine(n) + "\r\n";
    // The demo file's first line is a header and is not copied; the next 1088 lines are copied
    // unchanged.
    f.dir.Write("demodata.TXT", demo);  // found whatever the case of its name
    ASSERT_TRUE(f.dlg.WritePageDefinitionTable());
    EXPECT_TRUE(f.host.Boxes().empty());
    const auto lines = Written(f);
    ASSERT_EQ(lines.size(), 1616u);
    EXPECT_EQ(lines[528], demoLine(0));
    EXPECT_EQ(lines.back(), demoLine(1087));
}

TEST(PageTable, ShortDemoDataFileStopsAfterWhatItHad) {
    ProjectFixture f;
    f.dlg.m_strPageDescFile = "pages.txt";
    f.dir.Write("DemoData.txt", "header\r\ndb %01;a\r\ndb %02;b\r\n");
    // The write still reports success and keeps the lines it had: 528 table lines plus the two
    // demo lines, with an error box.
    EXPECT_TRUE(f.dlg.WritePageDefinitionTable());
    EXPECT_EQ(f.BoxTexts(), std::vector<std::string>{"Error: Error Reading from Demo Data file"});
    const auto lines = Written(f);
    ASSERT_EQ(lines.size(), 528u + 2u);
    EXPECT_EQ(lines.back(), "db %02;b");
}

TEST(PageTable, EmptyNameIsRefused) {
    ProjectFixture f;
    EXPECT_FALSE(f.dlg.WritePageDefinitionTable());
    // An empty file name is refused before anything is written, with the caption "Error8".
    EXPECT_EQ(f.BoxTexts(), std::vector<std::string>{"Error8: Not a valid file name"});
}

TEST(PageTable, KindBytesAreRewrittenUnderTheDataLock) {
    if (!testsupport::CanSeeThreadWaits()) GTEST_SKIP() << "this system does not show what a thread waits on";
    // While a reader holds the data lock the writer may neither change the kind bytes nor go on to
    // write the file; once the lock is free it does both.
    ProjectFixture f;
    f.dlg.m_strPageDescFile = "pages.txt";
    f.dlg.m_nDisplayType = 4;
    f.dlg.m_abPageKind[3][5] = 0x06;
    std::atomic<pid_t> writerId{0};
    std::thread writer;
    {
        // The test thread holds the data lock for the whole block, so the writer thread can only
        // wait on it.
        std::lock_guard data(f.dlg.m_mxData);
        writer = std::thread([&] {
            writerId = testsupport::ThisThreadId();
            EXPECT_TRUE(f.dlg.WritePageDefinitionTable());
        });
        // Eventually polls until the writer is seen waiting on m_mxData; only then are the two
        // checks below meaningful.
        EXPECT_TRUE(testsupport::Eventually([&] {
            return writerId != 0 && testsupport::WaitsForMutex(writerId, f.dlg.m_mxData);
        })) << "the writer never waited for the data lock";
        // While the writer waits, neither the kind byte nor the file may have changed.
        EXPECT_EQ(f.dlg.m_abPageKind[3][5], 0x06);
        EXPECT_EQ(f.dir.Read("pages.txt"), "");
    }
    writer.join();
    // After the lock is released, type 4 has set the high nibble, giving 0x16 in memory and in the
    // file.
    EXPECT_EQ(f.dlg.m_abPageKind[3][5], 0x16);
    EXPECT_EQ(Written(f)[16 * 3 + 5].substr(0, 6), "db %16");
}

}  // namespace
