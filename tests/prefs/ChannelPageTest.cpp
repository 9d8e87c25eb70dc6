// The CHANNELS page: it shows the file's section, saves the controls in place, and its errors.
#include <gtest/gtest.h>

#include "PageTestSupport.h"
#include "prefs/GaugeChanels.h"
#include "support/TestHost.h"

namespace {

namespace id = prefs::channel_ids;

// The first 16 bytes are the inputs and the next 16 the outputs. Each starts as its row number,
// and three of them are then changed.
std::array<std::uint8_t, 32> SampleChannels() {
    std::array<std::uint8_t, 32> c{};
    for (int k = 0; k < 16; ++k) {
        c[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(k);
        c[static_cast<std::size_t>(16 + k)] = static_cast<std::uint8_t>(k);
    }
    c[0] = 0x8A;   // NMEA input 10
    c[17] = 0xC3;  // bit 7 wins over bit 6: disabled, 3
    c[18] = 0x45;  // index 5
    return c;
}

// The options file holds SampleChannels in the channel section of the pattern image. The label of
// row 2 is shown next to both its input and its output.
struct ChannelPageTest : ::testing::Test {
    void SetUp() override {
        dir.Write("opt.txt", prefs::OptionsFileBytes(
                                 WithSection(PatternImage(), prefs::kChannelSection, SampleChannels())));
        page.m_values.projectDir = dir.Path() + "/";
        page.m_values.tableFile = "opt.txt";
        page.m_values.labels[2] = "Fuel";
    }
    TestHost host;
    TempDir dir;
    GaugeChanels page{host};
};

// Bit 7 of an input byte flags NMEA. Only the low four bits are shown as the number, so 20 (0x14)
// comes back as 4. An output byte with 0x80 is disabled and one with 0x40 is an index.
TEST(ChannelBytes, ShownAndSavedForms) {
    EXPECT_EQ(prefs::ShowInput(0x8A).number, 10);
    EXPECT_TRUE(prefs::ShowInput(0x8A).nmea);
    EXPECT_EQ(prefs::ShowOutput(0xC3).kind, prefs::OutputKind::Disabled);
    EXPECT_EQ(prefs::ShowOutput(0x43).kind, prefs::OutputKind::Index);
    EXPECT_EQ(prefs::ShowOutput(0x03).kind, prefs::OutputKind::Enabled);
    EXPECT_EQ(prefs::SaveInput(20, false), 0x14);  // shown as 4 next time
    EXPECT_EQ(prefs::SaveInput(10, true), 0x8A);
    EXPECT_EQ(prefs::SaveOutput(3, prefs::OutputKind::Disabled), 0x83);
    EXPECT_EQ(prefs::SaveOutput(300, prefs::OutputKind::Index), 0x6C);  // low byte of 300 with the flag
    EXPECT_TRUE(prefs::ChannelPageTemplate().DuplicateIds().empty());
}

// The page shows the file's channel section, not the table it was handed (all 0x0F). For each
// output row, the three radios are in the order enabled, disabled, index.
TEST_F(ChannelPageTest, ShowsTheFileNotTheHandedTable) {
    page.m_values.table.fill(0x0F);
    ASSERT_TRUE(page.Create());
    EXPECT_EQ(page.m_abChannels, SampleChannels());
    EXPECT_EQ(page.GetDlgItemText(id::InputEdit(0)), "10");
    EXPECT_EQ(page.GetCheckedRadioButton(id::Analog(0), id::Analog(0) + 1), id::Analog(0) + 1);
    EXPECT_EQ(page.GetCheckedRadioButton(id::Analog(1), id::Analog(1) + 1), id::Analog(1));
    EXPECT_EQ(page.GetDlgItemText(id::OutputEdit(1)), "3");
    EXPECT_EQ(page.GetCheckedRadioButton(id::Enabled(1), id::Enabled(1) + 2), id::Enabled(1) + 1);
    EXPECT_EQ(page.GetCheckedRadioButton(id::Enabled(2), id::Enabled(2) + 2), id::Enabled(2) + 2);
    EXPECT_EQ(page.GetDlgItemText(id::InputName(2)), "Fuel");
    EXPECT_EQ(page.GetDlgItemText(id::OutputName(2)), "Fuel");
    EXPECT_EQ(page.GetDlgItemText(id::InputEdit(12)), "12");  // past the file name edit
    EXPECT_TRUE(host.Boxes().empty());
}

// Input 3 is typed as 20, which is saved as 0x14. Output 4 is set to index, which is saved as
// 0x44. Saving rewrites the whole section from the controls and shows "File Saved".
TEST_F(ChannelPageTest, SaveWritesTheControlsAsTheCodecsLines) {
    ASSERT_TRUE(page.Create());
    ui::DialogDriver d(page);
    ASSERT_TRUE(d.Type(id::InputEdit(3), "20"));
    ASSERT_TRUE(d.Click(id::Enabled(4) + 2));
    ASSERT_TRUE(d.Click(id::kPrefSave));

    auto want = SampleChannels();
    want[17] = 0x83;  // the unshown bit 6 goes
    want[3] = 0x14;
    want[16 + 4] = 0x44;
    EXPECT_EQ(page.m_abChannels, want);
    EXPECT_EQ(dir.Read("opt.txt"),
              prefs::OptionsFileBytes(WithSection(PatternImage(), prefs::kChannelSection, want)));
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, "File Saved");
    EXPECT_EQ(host.Boxes()[0].caption, "Status");
}

// In the property sheet, OK copies the rows into the values it was handed but writes no file. Rows
// that were not changed keep their bytes, bit 6 included.
TEST_F(ChannelPageTest, OkTakesTheChangedRowsAndKeepsWhatTheOthersCannotShow) {
    ui::PropertySheet sheet(host, "Tavix Preferences");
    sheet.AddPage(page);
    host.ScriptNextDialog([](ui::DialogDriver& d) {
        EXPECT_TRUE(d.Click(id::Analog(5) + 1));
        EXPECT_TRUE(d.Type(id::OutputEdit(2), "7"));
        EXPECT_TRUE(d.Click(id::kPrefOk));
    });
    EXPECT_EQ(sheet.DoModal(), 1);
    auto want = SampleChannels();
    want[5] = 0x85;                        // NMEA input 5
    want[16 + 2] = 0x47;                   // index 7
    EXPECT_EQ(page.m_values.table, want);  // row 1 keeps its unshown bit 6 (0xC3)
    const std::string file = dir.Read("opt.txt");
    EXPECT_EQ(file,
              prefs::OptionsFileBytes(WithSection(PatternImage(), prefs::kChannelSection, SampleChannels())));
}

TEST_F(ChannelPageTest, ShortFilesAreErrorsAndStayWhole) {
    // The file is cut to 40 bytes. Loading it fails and shows a box, and the table it was handed
    // stays in place.
    const std::string shortFile = CutFile(dir.Read("opt.txt"), 40);
    dir.Write("opt.txt", shortFile);
    page.m_values.table.fill(0x0F);
    ASSERT_TRUE(page.Create());
    EXPECT_EQ(page.m_abChannels[0], 0x0F);  // a failed load leaves the table
    ui::DialogDriver d(page);
    // Save first reads the file again, fails a second time and writes nothing.
    ASSERT_TRUE(d.Click(id::kPrefSave));
    EXPECT_EQ(dir.Read("opt.txt"), shortFile);

    // Opening a file that is missing gives two boxes: one that it cannot be opened and one that
    // the load failed.
    host.ChooseNextFile(dir.File("missing.txt"));
    ASSERT_TRUE(d.Click(id::kOpen));
    const auto boxes = host.Boxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, "Error Reading from file " + dir.File("opt.txt"));
    EXPECT_EQ(boxes[1].text, "Error Reading from file " + dir.File("opt.txt"));
    EXPECT_EQ(boxes[2].text, "Could not Open " + dir.File("missing.txt"));
    EXPECT_EQ(boxes[3].text, "Error loading Channels file");
}

}  // namespace
