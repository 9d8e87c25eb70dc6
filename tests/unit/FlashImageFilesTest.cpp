// Image files made from the project's tables: the bytes on disk, and failures that leave no partial
// image behind.
#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "support/TestHost.h"
#include "unit/FlashImageFiles.h"

TEST(FlashImageFiles, MapOfTablesToImages) {
    // Calibration images are 2048 bytes apart: entry n starts at 0x800 × (n + 1) and erases pages
    // 4(n + 1) to 4(n + 2). Entry 0 gives 0x0800 with "*0408", and entry 11 gives 0x6000 with
    // "*3034".
    for (std::size_t n = 0; n < 12; ++n) {
        const unit::FlashImageFile& f = unit::kFlashImageFiles[n];
        EXPECT_EQ(f.startAddress, 0x800u * (n + 1));
        // Room for "*XXYY" and its NUL.
        char erase[8];
        std::snprintf(erase, sizeof erase, "*%02X%02X", static_cast<unsigned>(4 * (n + 1)),
                      static_cast<unsigned>(4 * (n + 2)));
        EXPECT_STREQ(f.eraseRange, erase);
        EXPECT_EQ(f.buttonId, 1804 + static_cast<int>(n));
    }
    EXPECT_STREQ(unit::kFlashImageFiles[12].imageName, "TVLABELS.HEX");
    // Entry 13 erases pages 0x38 to 0x3C, and the options image starts at 0x7800.
    EXPECT_STREQ(unit::kFlashImageFiles[13].eraseRange, "*383C");
    EXPECT_EQ(unit::kOptionsImageFile.startAddress, 0x7800u);
}

TEST(FlashImageFiles, ConversionWritesTheImageOrLeavesTheOldOne) {
    TempDir dir;
    TestHost host;
    dir.Write("cal0.txt", "[TABLE][0800][8][256]\r\ndb '   000FF'; L000\r\ndb '   203FE'; L001\r\n");
    ASSERT_TRUE(
        unit::ConvertTableToHex(host, dir.File("cal0.txt"), dir.File("CALTBL00.HEX"), 0x0800, "*0408"));
    // On disk the lines end in CR LF, yet the end record still ends with a lone CR.
    EXPECT_EQ(dir.Read("CALTBL00.HEX"),
              "[ZRQHEXFLASH]\r\n*0408\r\n:1008000020202030303046462020203230334645EC\r\n:00000001FF\r");
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, "File Converted");
    EXPECT_EQ(host.Boxes()[0].caption, "Status");

    host.ClearRecord();
    // The second word is too short, so conversion fails with the prefix error; a missing source
    // shows its path in an Error box.
    dir.Write("cal0.txt", "[TABLE][0800][8][256]\r\ndb '   000FF'; L000\r\ndb '203FE'\r\n");
    EXPECT_FALSE(
        unit::ConvertTableToHex(host, dir.File("cal0.txt"), dir.File("CALTBL00.HEX"), 0x0800, "*0408"));
    EXPECT_FALSE(
        unit::ConvertTableToHex(host, dir.File("none.txt"), dir.File("CALTBL00.HEX"), 0x0800, "*0408"));
    ASSERT_EQ(host.Boxes().size(), 2u);
    EXPECT_EQ(host.Boxes()[0].text, "Error Wrong Prefix db '  ");
    EXPECT_EQ(host.Boxes()[1].text, dir.File("none.txt"));
    EXPECT_EQ(host.Boxes()[1].caption, "Error");
    // Neither failure replaced the image written before.
    EXPECT_EQ(dir.Read("CALTBL00.HEX").substr(0, 13), "[ZRQHEXFLASH]");
}

TEST(FlashImageFiles, ProjectButtonConvertsEveryTableInItsOrder) {
    TempDir dir;
    TestHost host;
    unit::ProjectTableFiles tables;
    const std::string word = "[TABLE][0800][8][256]\r\ndb '12345678'\r\ndb '12345678'\r\n";
    for (std::size_t n = 0; n < 12; ++n) {
        tables.cal[n] = "cal" + std::to_string(n) + ".txt";
        // cal5.txt is left unwritten so that one conversion fails while the rest go on.
        if (n != 5) dir.Write(tables.cal[n], word);
    }
    tables.labels = "labels.txt";
    tables.pages = "pages.txt";
    tables.options = "options.txt";
    for (const char* name : {"labels.txt", "pages.txt", "options.txt"}) dir.Write(name, word);

    const std::array<bool, 15> done = unit::ConvertProjectToHex(host, dir.Path() + "/", tables);
    // Only the missing table's flag is false.
    for (std::size_t k = 0; k < done.size(); ++k) EXPECT_EQ(done[k], k != 5) << k;
    // The labels image carries the area's full erase range *3438, not one sized to its two words.
    EXPECT_EQ(dir.Read("TVLABLES.HEX").substr(0, 22), "[ZRQHEXFLASH]\r\n*3438\r\n");
    // Offset 15 skips "[ZRQHEXFLASH]\r\n"; the options data starts at 0x7800 with the word's bytes
    // 31 to 36.
    EXPECT_EQ(dir.Read("TVOPTION.HEX").substr(15, 28), "*3C40\r\n:10780000313233343536");
    EXPECT_EQ(dir.Read("CALTBL11.HEX").substr(15, 16), "*3034\r\n:10600000");
    // Each of the 15 tables reports one box, success or failure.
    ASSERT_EQ(host.Boxes().size(), 15u);
    EXPECT_EQ(host.Boxes()[7].text, dir.Path() + "/cal5.txt");  // labels, pages, cal 0..4, then cal 5
}
