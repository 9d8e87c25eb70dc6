// The ALARMS page through the headless host: what it shows, its value texts, OPEN and the in-place save.
#include <gtest/gtest.h>

#include <cstring>

#include "PageTestSupport.h"
#include "platform/ui/DataExchange.h"
#include "prefs/AlarmProperty.h"
#include "prefs/PageKit.h"
#include "support/TestHost.h"

namespace {

namespace id = prefs::alarm_ids;

// Copies one 8-byte record to offset 8 * level of the chosen table; for example, level 10 fills
// bytes 80..87. The char[9] parameter takes an 8-character literal, and its terminating NUL is not
// copied.
void PutRecord(prefs::CalTables& cal, int table, int level, const char (&text)[9]) {
    std::memcpy(cal[static_cast<std::size_t>(table)].data() + 8 * level, text, 8);
}

// A working copy with every kind of value: thresholds, invert pairs, modes, relays, unused bytes 0.
std::array<std::uint8_t, 128> SampleAlarmTable() {
    // The layout as these tests use it: bytes 0..31 hold row r's low at 2r and high at 2r+1;
    // 64..87 hold an invert pair for each of rows 0..11; 96..111 hold the mode and 112..127 the
    // relay for each row. All other bytes stay 0.
    std::array<std::uint8_t, 128> t{};
    for (int r = 0; r < 16; ++r) {
        // For example, row 3 has low 13 and high 203, and row 15 has high 215, as the display test
        // reads.
        t[2 * r] = static_cast<std::uint8_t>(10 + r);
        t[2 * r + 1] = static_cast<std::uint8_t>(200 + r);
        // Row 5 gets mode 5; row 10 gets relay (10+3)%12 = 1.
        t[96 + r] = static_cast<std::uint8_t>(r % 12);
        t[112 + r] = static_cast<std::uint8_t>((r + 3) % 12);
    }
    for (int r = 0; r < 12; ++r) {
        // Rows 0, 3, 6 and 9 are inverted, stored as the pair (1,0); other rows store (0,1).
        const bool inverted = r % 3 == 0;
        t[64 + 2 * r] = inverted ? 1 : 0;
        t[65 + 2 * r] = inverted ? 0 : 1;
    }
    return t;
}

struct AlarmPageTest : ::testing::Test {
    // Loads the sample into m_values before Create builds the page. Only the first byte of each
    // invert pair goes into v.invert. The records put into tables 0 and 1 sit at the levels of
    // rows 0 and 1's low thresholds (10 and 11).
    void SetUp() override {
        PutRecord(cal, 0, 10, "12.5A0B0");
        PutRecord(cal, 1, 11, "7\0\0\0A0B0");
        auto& v = page.m_values;
        v.calTables = &cal;
        for (int r = 0; r < 16; ++r) v.labels[static_cast<std::size_t>(r)] = "CH" + std::to_string(r);
        const auto table = SampleAlarmTable();
        for (std::size_t k = 0; k < 32; ++k) v.thresholds[k] = table[k];
        for (std::size_t r = 0; r < 12; ++r) v.invert[r] = table[64 + 2 * r];
        for (std::size_t r = 0; r < 16; ++r) {
            v.mode[r] = table[96 + r];
            v.relay[r] = table[112 + r];
        }
        // These two values feed the text of the pulse rows, which LowText(13) checks.
        v.p2Scale = 3;
        v.p2Gain = 2;
        v.projectDir = dir.Path() + "/";
        v.tableFile = "opt.txt";
        // The options file must exist for an in-place save to have something to rewrite.
        dir.Write("opt.txt", prefs::OptionsFileBytes(PatternImage()));
    }
    TestHost host;
    TempDir dir;
    prefs::CalTables cal{};
    // The page is declared after cal and dir, so it is built after them and destroyed before them;
    // m_values.calTables points into cal.
    CAlarmProperty page{host};
};

// A low threshold shows "<" and a high one ">", and invert swaps them; levels 0 and 255 read OFF.
// Row 9's high ignores invert. Row 12's high at level 40 gives no text. Rows 13..15 use the
// multiplier and divisor, and divisor 0 gives "inf".
TEST(AlarmThresholdText, SignsOffTextsTablesAndPulseRows) {
    prefs::CalTables cal{};
    std::memcpy(cal[0].data() + 8 * 40, "12.5A0B0", 8);
    std::memcpy(cal[0].data() + 8 * 41, "7\0\0\0A0B0", 8);
    struct Case {
        int row;
        bool high;
        int level;
        bool inverted;
        int m, d;
        std::optional<std::string> want;
    };
    const Case cases[] = {
        {0, false, 40, false, 0, 0, "< 12.5   "},  {0, false, 40, true, 0, 0, "> 12.5   "},
        {0, true, 40, false, 0, 0, "> 12.5   "},   {0, true, 40, true, 0, 0, "< 12.5   "},
        {0, false, 41, false, 0, 0, "< 7"},  // a NUL ends the table's text
        {0, false, 0, false, 0, 0, " < OFF"},      {0, true, 255, true, 0, 0, " < OFF"},
        {9, true, 40, true, 0, 0, "> 12.5   "},  // high of rows 8..11 has no invert
        {12, true, 40, false, 0, 0, std::nullopt}, {12, true, 255, false, 0, 0, " > OFF"},
        {13, false, 10, false, 3, 2, "<  1200"},   {14, true, 10, false, 3, 0, ">   inf"},
        {15, true, 255, false, 3, 0, " > OFF"},
    };
    for (const auto& c : cases) {
        prefs::ThresholdTextInput in;
        in.row = c.row;
        in.high = c.high;
        in.level = c.level;
        in.inverted = c.inverted;
        in.calTable = &cal[0];
        in.multiplier = c.m;
        in.divisor = c.d;
        EXPECT_EQ(prefs::ThresholdText(in), c.want) << "row " << c.row << " level " << c.level;
    }
}

TEST(AlarmPageTemplate, NoIdIsUsedTwice) {
    EXPECT_TRUE(prefs::AlarmPageTemplate().DuplicateIds().empty());
}

// Create fills each control from m_values; row 0's low text shows ">" because that row is
// inverted.
TEST_F(AlarmPageTest, ShowsTheValuesCopiedIn) {
    ASSERT_TRUE(page.Create());
    EXPECT_EQ(page.GetDlgItemText(id::Label(9)), "CH9");
    EXPECT_EQ(page.GetDlgItemText(id::Low(0)), "10");
    EXPECT_EQ(page.GetDlgItemText(id::High(15)), "215");
    EXPECT_EQ(page.GetDlgItemText(id::LowText(0)), "> 12.5   ");  // row 0 is inverted
    EXPECT_EQ(page.GetDlgItemText(id::LowText(1)), "< 7");
    EXPECT_EQ(page.GetDlgItemText(id::LowText(13)), "<  2760");  // 80/2 * (23*3)
    EXPECT_EQ(page.IsDlgButtonChecked(id::Invert(3)), 1);
    EXPECT_EQ(page.IsDlgButtonChecked(id::Invert(4)), 0);
    EXPECT_EQ(page.GetDlgItem(id::Mode(5)).GetCurSel(), 5);
    EXPECT_EQ(page.GetDlgItemText(id::Relay(10)), "1");
    EXPECT_EQ(page.GetDlgItemText(id::kFile), "opt.txt");
}

// The edits change only their own bytes of the table; the saved file equals the pattern image with
// just the alarm section replaced. The m_values checks come after DestroyWindow, where the test
// expects the edits to be copied back.
TEST_F(AlarmPageTest, EditsReachTheMembersAndTheSavedSection) {
    ASSERT_TRUE(page.Create());
    ui::DialogDriver d(page);
    ASSERT_TRUE(d.Type(id::Low(3), "77"));
    ASSERT_TRUE(d.Click(id::Invert(0)));  // row 0 no longer inverted: its text turns at once
    EXPECT_EQ(page.GetDlgItemText(id::LowText(0)), "< 12.5   ");
    ASSERT_TRUE(d.Select(id::Mode(5), 11));
    ASSERT_TRUE(d.Type(id::Relay(1), "9"));
    ASSERT_TRUE(d.Click(id::kPrefSave));

    auto want = SampleAlarmTable();
    // Byte 6 is row 3's low (2*3); bytes 64 and 65 are row 0's pair, now (0,1); byte 101 is row
    // 5's mode and byte 113 is row 1's relay.
    want[6] = 77;
    want[64] = 0;
    want[65] = 1;
    want[96 + 5] = 11;
    want[112 + 1] = 9;
    EXPECT_EQ(page.AlarmTable(), want);
    EXPECT_EQ(dir.Read("opt.txt"),
              prefs::OptionsFileBytes(WithSection(PatternImage(), prefs::kAlarmSection, want)));
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, "File Saved");
    EXPECT_EQ(host.Boxes()[0].caption, "Status");
    page.DestroyWindow();
    EXPECT_EQ(page.m_values.invert[0], 0);
    EXPECT_EQ(page.m_values.thresholds[6], 77);
    EXPECT_EQ(page.m_values.mode[5], 11);
}

// Four failed saves each raise one "Error" box, in order: an out-of-range value, a file cut short,
// an empty name and a missing file.
TEST_F(AlarmPageTest, SaveRefusesOutOfRangeValuesAndShortOrMissingFiles) {
    ASSERT_TRUE(page.Create());
    ui::DialogDriver d(page);
    const std::string before = dir.Read("opt.txt");
    ASSERT_TRUE(d.Type(id::High(2), "300"));
    ASSERT_TRUE(d.Click(id::kPrefSave));
    ASSERT_TRUE(d.Type(id::High(2), "30"));

    // Cutting the file to 150 bytes ends it inside the section, so the read fails and the file is
    // left exactly as written.
    const std::string shortFile = CutFile(before, 150);  // ends inside the section
    dir.Write("opt.txt", shortFile);
    ASSERT_TRUE(d.Click(id::kPrefSave));
    EXPECT_EQ(dir.Read("opt.txt"), shortFile);

    ASSERT_TRUE(d.Type(id::kFile, ""));
    ASSERT_TRUE(d.Click(id::kPrefSave));
    ASSERT_TRUE(d.Type(id::kFile, "none.txt"));
    ASSERT_TRUE(d.Click(id::kPrefSave));

    const auto boxes = host.Boxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, ui::DataExchange::RangeMessage(0L, 255L));
    EXPECT_EQ(boxes[1].text, "Error Reading from file " + dir.File("opt.txt"));
    EXPECT_EQ(boxes[2].text, "Not a valid file name");
    EXPECT_EQ(boxes[3].text, "Could not Open File");
    for (const auto& box : boxes) EXPECT_EQ(box.caption, "Error");
}

TEST_F(AlarmPageTest, OpenLoadsTheSectionIntoEveryControl) {
    std::array<std::uint8_t, 128> other{};
    other[2 * 4] = 44;
    other[64 + 2 * 4] = 1;  // row 4 inverted
    other[96 + 7] = 8;
    other[112 + 7] = 6;
    dir.Write("other.txt", prefs::OptionsFileBytes(WithSection(PatternImage(), prefs::kAlarmSection, other)));
    dir.Write("bad.txt", "no table here\r\n");
    ASSERT_TRUE(page.Create());
    ui::DialogDriver d(page);

    // Low(4) keeps the sample's 10+4 = 14.
    host.ChooseNextFile(std::nullopt);  // Cancel changes nothing
    ASSERT_TRUE(d.Click(id::kOpen));
    EXPECT_EQ(page.GetDlgItemText(id::Low(4)), "14");

    host.ChooseNextFile(dir.File("other.txt"));
    ASSERT_TRUE(d.Click(id::kOpen));
    EXPECT_EQ(page.GetDlgItemText(id::kFile), "other.txt");
    EXPECT_EQ(page.GetDlgItemText(id::Low(4)), "44");
    EXPECT_EQ(page.IsDlgButtonChecked(id::Invert(4)), 1);
    EXPECT_EQ(page.GetDlgItem(id::Mode(7)).GetCurSel(), 8);
    EXPECT_EQ(page.GetDlgItemText(id::Relay(7)), "6");
    // The loaded mode reaches the member m_anMode as well as the combo.
    EXPECT_EQ(page.m_anMode[7], 8);
    EXPECT_TRUE(host.Boxes().empty());

    host.ChooseNextFile(dir.File("bad.txt"));
    // A file without the tag raises two boxes and leaves every control unchanged.
    ASSERT_TRUE(d.Click(id::kOpen));
    EXPECT_EQ(page.GetDlgItemText(id::Low(4)), "44");
    const auto boxes = host.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Wrong File Format - [TABLE] " + dir.File("bad.txt"));
    EXPECT_EQ(boxes[1].text, "Error loading Alarms file");
    const auto dialogs = host.FileDialogs();
    // Each of the three Open clicks, including the cancelled one, records a file dialog.
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[1].filter, "Text Files (*.txt)|*.txt||");
    EXPECT_EQ(dialogs[1].defaultExt, "txt");
}

TEST(OptionsSectionRead, LinesTagsAndLength) {
    const std::string good = prefs::OptionsFileBytes(PatternImage());
    auto read = prefs::ParseOptionsSection(good, prefs::kChannelSection);
    ASSERT_TRUE(read.ok());
    // The channel section covers bytes 32..63 of the image.
    EXPECT_EQ(read.bytes.front(), PatternImage()[32]);
    EXPECT_EQ(read.bytes.back(), PatternImage()[63]);

    std::string lower = "[TABLE]\ndb %ab;\ndb %G1;\n";
    // Lower-case hex digits are accepted; OptionsSection{0, 2} asks for two bytes.
    read = prefs::ParseOptionsSection(lower, prefs::OptionsSection{0, 2});
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.bytes, (std::vector<std::uint8_t>{0xAB, 0x01}));

    using S = prefs::SectionReadResult::Status;
    // A line not starting with db is BadLine. Missing tag text is NoTableTag. Fewer lines than
    // asked, or empty input, is TooShort.
    EXPECT_EQ(prefs::ParseOptionsSection("[TABLE]\ndb %01\nxx %02\n", {0, 2}).status, S::BadLine);
    EXPECT_EQ(prefs::ParseOptionsSection("TABLE\n", {0, 2}).status, S::NoTableTag);
    EXPECT_EQ(prefs::ParseOptionsSection("[TABLE]\ndb %01\n", {0, 2}).status, S::TooShort);
    EXPECT_EQ(prefs::ParseOptionsSection("", {0, 2}).status, S::TooShort);
    EXPECT_EQ(prefs::SectionReadMessage(prefs::ParseOptionsSection("[TABLE]\nx\n", {0, 1}), "/p/o.txt"),
              "Error Format must be db ' /p/o.txt");
}

}  // namespace
