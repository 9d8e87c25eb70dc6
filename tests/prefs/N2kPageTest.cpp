// The NMEA 2000 page: its lists, the slot bytes, what a PGN or parameter choice does, and the save.
#include <gtest/gtest.h>

#include "PageTestSupport.h"
#include "prefs/N2kTags.h"
#include "support/TestHost.h"

namespace {

namespace id = prefs::n2k_ids;

// Each PGN index 0..15 has a parameter list of fixed length, and index 16 has none. Spot checks
// pin the computed entries. The temperature list pads the index to three characters, and its
// maximum steps from 278F to 588F at item 130. The switch list alternates a greater and a lesser
// entry for each switch, so 24 items cover switches 1 to 12.
TEST(N2kLists, SizesAndComputedItems) {
    // List lengths by PGN index; the 140 at index 12 makes temp[139] the last temperature item.
    const std::size_t sizes[] = {1, 3, 41, 4, 6, 2, 3, 9, 4, 3, 3, 1, 140, 2, 24, 4};
    for (int p = 0; p < 16; ++p) EXPECT_EQ(prefs::N2kParameterNames(p).size(), sizes[p]) << "PGN " << p;
    EXPECT_TRUE(prefs::N2kParameterNames(16).empty());
    const auto temp = prefs::N2kParameterNames(12);
    EXPECT_EQ(temp[14], " 14-278F Max");
    EXPECT_EQ(temp[129], "129-278F Max");
    EXPECT_EQ(temp[130], "130-588F Max");
    EXPECT_EQ(temp[139], "139-711F Max");
    const auto engine = prefs::N2kParameterNames(2);
    EXPECT_EQ(engine[33], "Reservedr");
    EXPECT_EQ(engine[39], "Engine Torque");
    const auto sw = prefs::N2kParameterNames(14);
    EXPECT_EQ(sw[0], "1** > Greater Then");
    EXPECT_EQ(sw[3], "2   < Lesser  Then");
    EXPECT_EQ(sw[23], "12  < Lesser  Then");
    // Instance lists differ by index: list 6 has 17 items with item 5 reading "5", while list 0
    // has none.
    EXPECT_EQ(prefs::N2kInstanceNames(6)[5], "5");
    EXPECT_EQ(prefs::N2kInstanceNames(6).size(), 17u);
    EXPECT_EQ(prefs::N2kInstanceNames(7)[2], "AW");
    EXPECT_EQ(prefs::N2kInstanceNames(1).back(), "16");
    EXPECT_TRUE(prefs::N2kInstanceNames(0).empty());
    EXPECT_EQ(prefs::N2kPgnNames()[15], "PGN 129026 - COG & SOG");
    // No two controls in the page template share an id, so each id lookup below finds one control.
    EXPECT_TRUE(prefs::N2kPageTemplate().DuplicateIds().empty());
}

// Slot k packs its PGN into the high nibble of byte 2k and its instance into the low nibble, its
// parameter into byte 2k+1, its scale high byte first into bytes 32+2k and 33+2k, and its input
// flag into byte 64+k. For slot 15, {7, 2, 3, 0x09, 0x1234} gives byte 30 = 0x72, bytes 62/63 =
// 0x12/0x34 and byte 79 = 0x09.
TEST(N2kSlots, EncodeAndDecode) {
    std::array<prefs::N2kSlot, 16> slots{};
    slots[0] = {12, 16, 128, 0x85, 70000};  // instance item 16 -> 0; scale keeps its low 16 bits
    slots[15] = {7, 2, 3, 0x09, 0x1234};
    const auto bytes = prefs::EncodeN2kSlots(slots);
    // 12 << 4 is 0xC0; instance 16 does not fit in a nibble and leaves the low nibble 0.
    EXPECT_EQ(bytes[0], 0xC0);
    EXPECT_EQ(bytes[1], 0x80);
    // 70000 is 0x11170, so the stored scale is 0x1170: byte 32 = 0x11 and byte 33 = 0x70.
    EXPECT_EQ(bytes[32], (70000 >> 8) & 0xFF);
    EXPECT_EQ(bytes[33], 70000 & 0xFF);
    EXPECT_EQ(bytes[64], 0x85);
    EXPECT_EQ(bytes[30], 0x72);
    EXPECT_EQ(bytes[62], 0x12);
    EXPECT_EQ(bytes[63], 0x34);
    EXPECT_EQ(bytes[79], 0x09);
    // Slot 15 decodes unchanged, but slot 0 comes back with instance 0 and scale 4464, the only
    // values its bytes can hold.
    const auto back = prefs::DecodeN2kSlots(bytes);
    EXPECT_EQ(back[15], slots[15]);
    EXPECT_EQ(back[0].instance, 0);
    EXPECT_EQ(back[0].scale, 70000u & 0xFFFF);
}

// Each test starts from these four slots, encoded to bytes and handed to the page before Create,
// plus a label for slot 1 and an options file in a temporary folder.
struct N2kPageTest : ::testing::Test {
    void SetUp() override {
        std::array<prefs::N2kSlot, 16> slots{};
        // Slot 0 is PGN 12, instance 3, parameter 20, input flag 0x82 and scale 300; in the flag,
        // bit 0x80 is the Input box and the low bits, 2 here, are the source.
        slots[0] = {12, 3, 20, 0x82, 300};
        slots[1] = {3, 1, 2, 0x05, 0};
        slots[2] = {6, 4, 1, 0x00, 0};
        slots[3] = {11, 2, 5, 0x8C, 0};  // from a file: a parameter past the list, source 12 past "9"
        bytes = prefs::EncodeN2kSlots(slots);
        page.m_values.bytes = bytes;
        page.m_values.labels[1] = "Battery";
        page.m_values.projectDir = dir.Path() + "/";
        page.m_values.optionsFile = "opt.txt";
        // The page's Save needs an existing options file to rewrite, so one is written from the
        // pattern image.
        dir.Write("opt.txt", prefs::OptionsFileBytes(PatternImage()));
    }
    TestHost host;
    TempDir dir;
    prefs::N2kBytes bytes{};
    CN2KTags page{host};
};

// Create shows every field of the copied bytes. Flag 0x82 splits into source 2 and a checked Input
// box, and only slot 0's PGN shows the scale edit and its caption.
TEST_F(N2kPageTest, ShowsTheSlotsCopiedIn) {
    ASSERT_TRUE(page.Create());
    EXPECT_EQ(page.GetDlgItem(id::Pgn(0)).GetCurSel(), 12);
    EXPECT_EQ(page.GetDlgItem(id::Parameter(0)).GetCurSel(), 20);
    EXPECT_EQ(page.GetDlgItem(id::Instance(0)).GetCurSel(), 3);
    EXPECT_EQ(page.GetDlgItem(id::Source(0)).GetCurSel(), 2);
    EXPECT_EQ(page.IsDlgButtonChecked(id::Input(0)), 1);
    EXPECT_EQ(page.GetDlgItemText(id::Scale(0)), "300");
    EXPECT_TRUE(page.GetDlgItem(id::Scale(0)).IsWindowVisible());
    EXPECT_EQ(page.GetDlgItemText(id::ScaleCaption(0)), "Set Temp (Kelvin)");
    EXPECT_FALSE(page.GetDlgItem(id::Scale(1)).IsWindowVisible());
    EXPECT_EQ(page.GetDlgItemText(id::Label(1)), "Battery");
    // Slot 2 holds instance 4 of PGN 6, whose list item 4 reads "Cabin".
    EXPECT_EQ(page.GetDlgItem(id::Instance(2)).GetLBText(4), "Cabin");
    EXPECT_EQ(page.GetDlgItem(id::Instance(2)).GetCurSel(), 4);
}

// Choosing a PGN refills the parameter list for that PGN and resets the slot's parameter and
// instance to 0; choosing a parameter sets the scale caption.
TEST_F(N2kPageTest, PgnAndParameterChoicesKeepTheMembersWithTheScreen) {
    ASSERT_TRUE(page.Create());
    ui::DialogDriver d(page);
    ASSERT_TRUE(d.Select(id::Pgn(1), 2));
    EXPECT_EQ(page.GetDlgItem(id::Parameter(1)).GetCount(), 41);
    EXPECT_EQ(page.GetDlgItem(id::Parameter(1)).GetCurSel(), 0);
    EXPECT_EQ(page.m_aSlot[1].parameter, 0);  // not the old PGN's parameter
    EXPECT_EQ(page.m_aSlot[1].instance, 0);
    ASSERT_TRUE(d.Select(id::Parameter(1), 4));
    EXPECT_EQ(page.GetDlgItemText(id::ScaleCaption(1)), "Fuel Rate Scale");
    EXPECT_EQ(page.m_aSlot[1].parameter, 4);

    // DISABLED leaves one item, keeps the instances and hides the scale.
    ASSERT_TRUE(d.Select(id::Pgn(0), 0));
    EXPECT_EQ(page.GetDlgItem(id::Parameter(0)).GetCount(), 1);
    EXPECT_EQ(page.GetDlgItem(id::Parameter(0)).GetLBText(0), "DISABLED");
    EXPECT_EQ(page.GetDlgItem(id::Instance(0)).GetCount(), 17);
    EXPECT_EQ(page.GetDlgItem(id::Instance(0)).GetCurSel(), 3);
    EXPECT_FALSE(page.GetDlgItem(id::Scale(0)).IsWindowVisible());

    // Source 7 sets the low bits to 7, and each Input click toggles bit 0x80, so the flag goes
    // 0x87 and then 0x07.
    ASSERT_TRUE(d.Select(id::Source(2), 7));
    ASSERT_TRUE(d.Click(id::Input(2)));
    EXPECT_EQ(page.m_aSlot[2].inputFlag, 0x87);
    ASSERT_TRUE(d.Click(id::Input(2)));
    EXPECT_EQ(page.m_aSlot[2].inputFlag, 0x07);

    // A scale typed on screen goes back with the rest when the sheet takes the page's bytes.
    ASSERT_TRUE(d.Type(id::Scale(1), "1234"));
    // Destroying the window writes the slots back. Slot 1 is now PGN 2 with instance 0 (0x20),
    // parameter 4, and scale 1234 = 0x04D2.
    page.DestroyWindow();
    EXPECT_EQ(page.m_values.bytes[2], 0x20);
    EXPECT_EQ(page.m_values.bytes[3], 4);
    EXPECT_EQ(page.m_values.bytes[34], 0x04);
    EXPECT_EQ(page.m_values.bytes[35], 0xD2);
}

// Save packs the on-screen slots, rewrites only the N2K section of the options file and shows a
// message box for each outcome.
TEST_F(N2kPageTest, SaveWritesTheCodecsLinesAndShortFilesAreErrors) {
    ASSERT_TRUE(page.Create());
    ui::DialogDriver d(page);
    ASSERT_TRUE(d.Type(id::Scale(0), "70000"));
    ASSERT_TRUE(d.Select(id::Instance(1), 16));
    ASSERT_TRUE(d.Click(id::kPrefSave));
    auto want = bytes;
    // The typed 70000 keeps only its low 16 bits, 0x1170, as in the codec test.
    want[32] = (70000 >> 8) & 0xFF;
    want[33] = 70000 & 0xFF;
    want[2] = 0x30;  // instance "16" is stored as 0
    EXPECT_EQ(page.OptionBytes(), want);
    EXPECT_EQ(dir.Read("opt.txt"),
              prefs::OptionsFileBytes(WithSection(PatternImage(), prefs::kN2kSection, want)));

    // A file cut short makes the save fail and leaves the file byte for byte as it was.
    const std::string shortFile = CutFile(dir.Read("opt.txt"), 300);
    dir.Write("opt.txt", shortFile);
    ASSERT_TRUE(d.Click(id::kPrefSave));
    EXPECT_EQ(dir.Read("opt.txt"), shortFile);
    // With no file name, the save reports an invalid name.
    page.m_strOptionsFile.clear();
    ASSERT_TRUE(d.Click(id::kPrefSave));

    // Each save shows one box: success, then the short-file error with the full path, then the
    // empty name.
    const auto boxes = host.Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "File Saved");
    EXPECT_EQ(boxes[0].caption, "Status");
    EXPECT_EQ(boxes[1].text, "Error Reading from file " + dir.File("opt.txt"));
    EXPECT_EQ(boxes[2].text, "Not a valid file name");
}

// Pressing Enter inside the sheet must not close it; only the close button ends it, and DoModal
// then returns 0.
TEST_F(N2kPageTest, EnterDoesNotEndTheSheet) {
    ui::PropertySheet sheet(host, "Tavix Preferences");
    sheet.AddPage(page);
    host.ScriptNextDialog([&](ui::DialogDriver& d) {
        d.Enter();
        EXPECT_FALSE(sheet.IsEnded());
        EXPECT_TRUE(d.Click(id::kPrefClose));
    });
    EXPECT_EQ(sheet.DoModal(), 0);
}

}  // namespace
