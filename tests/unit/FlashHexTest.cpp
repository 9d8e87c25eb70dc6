// Flash images as text: Intel HEX records, the table-to-image converter and the load plan that is
// checked whole before anything reaches the unit.
#include <gtest/gtest.h>

#include "platform/io/TextFile.h"
#include "unit/FlashHex.h"

namespace {

std::string Repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// A table file: header, then the given data lines, CR LF as the desktop tools write them.
std::string Table(const std::string& header, const std::vector<std::string>& lines) {
    std::string text = header + "\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::vector<std::string> WordLines(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        char text[32];
        // Each line is one 8-character word: the index right-aligned in eight columns, then a
        // comment naming the line. For example, i = 7 gives "db '       7'; L007", 19 characters
        // in a 32-byte buffer.
        std::snprintf(text, sizeof text, "db '%8d'; L%03d", i, i);
        lines.push_back(text);
    }
    return lines;
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    // Splits on LF and drops one trailing CR per line, so "\n" and "\r\n" endings give the same
    // lines. A final CR with no LF is dropped too, and text that ends in LF yields no empty last
    // line.
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

}  // namespace

TEST(FlashHex, RecordLinesAndChecksums) {
    const std::vector<std::uint8_t> blanks(16, 0x20);
    // Worked checksum: 0x10 + 0x08 + 0x00 + 0x00 plus sixteen 0x20 bytes sums to 0x218. Its low
    // byte 0x18, subtracted from 0x100, gives the trailing E8.
    EXPECT_EQ(unit::HexRecordLine(0x0800, blanks.data(), 16), ":10080000" + Repeat("20", 16) + "E8");
    const std::uint8_t bank[] = {0x00, 0x01};
    // A fourth argument sets the record type: type 4 with data 00 01 must equal the bank-one
    // constant, and type 1 with no data the end record.
    EXPECT_EQ(unit::HexRecordLine(0, bank, 2, 4), unit::kHexBankOneRecord);
    EXPECT_EQ(unit::HexRecordLine(0, nullptr, 0, 1), unit::kHexEndRecord);
    const std::uint8_t letters[] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H',
                                    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
    // Here the length and address bytes sum to 0x88 and the two runs of 'A'..'H' to 0x448, total
    // 0x4D0, so the checksum is 0x100 - 0xD0 = 0x30.
    EXPECT_EQ(unit::HexRecordLine(0x7800, letters, 16),
              ":10780000414243444546474841424344454647483"
              "0");
}

TEST(FlashHex, RecordParserTakesOnlyWholeSoundRecords) {
    unit::HexRecord record;
    ASSERT_TRUE(
        unit::ParseHexRecord(":1078000041424344454647484142434445464748"
                             "30",
                             record));
    // The address is the four hex digits after the length, the type the next two, and the data the
    // bytes between type and checksum.
    EXPECT_EQ(record.address, 0x7800u);
    EXPECT_EQ(record.type, 0u);
    ASSERT_EQ(record.data.size(), 16u);
    EXPECT_EQ(record.data[15], 'H');
    // The same sum rule holds, 02 + 04 + 01 = 07 and checksum F9, and a type 4 record is accepted.
    ASSERT_TRUE(unit::ParseHexRecord(":020000040001F9", record));
    EXPECT_EQ(record.type, 4u);
    // Each string breaks one rule. The checksum case is the sound record with its last digit
    // raised. The type 9 record carries a correct checksum (0x100 - 0x09 = 0xF7), so only its type
    // is at fault.
    for (const char* bad : {
             ":107800004142434445464748414243444546474831",   // checksum off by one
             ":10780000414243444546474841424344454647",       // cut short
             ":1078000041424344454647484142434445464748300",  // one digit too many
             "107800004142434445464748414243444546474830",    // no colon
             ":10780000414243444546474841424344454647483g",   // not a hex digit
             ":020000040001f9",                               // lower case
             ":00000009F7",                                   // no such record type
             "",
         }) {
        // Streaming the input names which bad string was wrongly accepted.
        EXPECT_FALSE(unit::ParseHexRecord(bad, record)) << bad;
    }
}

TEST(FlashHex, GlyphIndexOfHexDigits) {
    // Digits and upper-case letters map to glyph numbers that are not contiguous ('0' gives 0 but
    // '1' gives 2). Lower case and letters past F fall back to 0, the same as '0'.
    const std::pair<char, int> cases[] = {{'0', 0},  {'1', 2},  {'9', 10}, {'A', 14},
                                          {'E', 18}, {'F', 19}, {'a', 0},  {'G', 0}};
    for (auto [c, glyph] : cases) EXPECT_EQ(unit::GlyphIndexForHexDigit(c), glyph) << c;
}

TEST(FlashHex, TableHeaderFields) {
    unit::TableHeader header;
    // The address is read as hex (6800 gives 0x6800), while the width and the count read as plain
    // numbers.
    ASSERT_TRUE(unit::ParseTableHeader("[TABLE][6800][8][128]", header));
    EXPECT_EQ(header.address, 0x6800u);
    EXPECT_EQ(header.width, 8);
    EXPECT_EQ(header.count, 128);
    // A non-hex digit in the address, a missing count field and a wrong tag word are each refused.
    EXPECT_FALSE(unit::ParseTableHeader("[TABLE][68G0][8][128]", header));
    EXPECT_FALSE(unit::ParseTableHeader("[TABLE][6800][8]", header));
    EXPECT_FALSE(unit::ParseTableHeader("[TABLEX][6800][8][128]", header));
}

TEST(FlashImage, CalibrationTableBecomesImageLineForLine) {
    const std::string table =
        Table("[TABLE][0800][8][256]", {"db '   000FF'; L000", "db '   203FE'; L001", "db '12345678'"});
    // The third argument is the erase range text, copied into the image as its second line; the
    // image's lines are separated by LF only.
    const unit::HexImageResult image = unit::TableToHexImage(table, 0x0800, "*0408");
    ASSERT_EQ(image.error, "");
    // Three words: one whole record, then the third word filled up with erased bytes.
    std::vector<std::uint8_t> first;
    // Words are packed back to back, two 8-byte words per 16-byte record, so the record at 0x0800
    // holds both.
    for (char c : std::string("   000FF   203FE")) first.push_back(static_cast<std::uint8_t>(c));
    std::vector<std::uint8_t> second;
    for (char c : std::string("12345678")) second.push_back(static_cast<std::uint8_t>(c));
    // The third word starts the record at 0x0810, and its 8 missing bytes are filled with 0xFF.
    second.resize(16, 0xFF);
    EXPECT_EQ(image.text, "[ZRQHEXFLASH]\n*0408\n" + unit::HexRecordLine(0x0800, first.data(), 16) + "\n" +
                              unit::HexRecordLine(0x0810, second.data(), 16) + "\n:00000001FF\r");
    // The record holds the characters' own codes (spaces 0x20, digits and letters as written), not
    // values parsed from them.
    EXPECT_EQ(Split(image.text)[2], ":1008000020202030303046462020203230334645EC");
}

TEST(FlashImage, FullCalibrationTableGivesRecordsUpToStartPlus7F0) {
    const unit::HexImageResult image =
        unit::TableToHexImage(Table("[TABLE][0800][8][256]", WordLines(256)), 0x0800, "*0408");
    ASSERT_EQ(image.error, "");
    const std::vector<std::string> lines = Split(image.text);
    // 256 words of 8 bytes are 2048 bytes, or 128 records of 16. With the header line, the erase
    // line and the end record that makes 131 lines.
    ASSERT_EQ(lines.size(), 2u + 128u + 1u);
    EXPECT_EQ(lines[2].substr(0, 9), ":10080000");
    // The last record starts 127 × 16 = 0x7F0 above 0x0800, at 0x0FF0.
    EXPECT_EQ(lines[129].substr(0, 9), ":100FF000");
    EXPECT_EQ(lines[130], unit::kHexEndRecord);
    EXPECT_EQ(image.text.back(), '\r');  // no line feed after the end record
}

TEST(FlashImage, MixedLinesCarryIntoTheNextRecord) {
    // 15 bytes, then a word: its first byte ends the record, the rest starts the next one.
    std::vector<std::string> lines(15, "db %41");
    // "db %41" gives one byte in hex, and a width-1 table may mix such lines with quoted
    // 8-character words.
    lines.push_back("db 'BCDEFGHI'");
    const unit::HexImageResult image =
        unit::TableToHexImage(Table("[TABLE][7800][1][512]", lines), 0x7800, "*3C40");
    ASSERT_EQ(image.error, "");
    const std::vector<std::string> out = Split(image.text);
    ASSERT_EQ(out.size(), 5u);
    // substr(9, 32) skips ':' plus the length, address and type (9 characters) and takes the 16
    // data bytes as 32 hex digits.
    EXPECT_EQ(out[2].substr(9, 32), Repeat("41", 15) + "42");
    // The word's other 7 bytes, 0x43 to 0x49, open the next record, and 9 bytes of 0xFF fill it.
    EXPECT_EQ(out[3].substr(9, 32),
              "434445464748"
              "49" +
                  Repeat("FF", 9));
}

TEST(FlashImage, RefusedTablesNameTheirFault) {
    // Each case must give this exact message, trailing spaces included, and no image text. Word
    // size 4 is refused. A word shorter than 8 characters, a "db %" line with one digit and a "dw"
    // line all give the prefix error, and empty input gives the read error.
    const std::pair<std::string, std::string> cases[] = {
        {Table("[TABLX][0800][8][256]", {}), "Error Wrong File Type [TABLE][ADDRESS][WORD SIZE][LENGTH] "},
        {Table("[TABLE]0800][8][256]", {}), "Error Wrong Address [TABLE][ADDRESS][WORD SIZE][LENGTH]  "},
        {Table("[TABLE][0800][4][256]", {}), "Error Wrong Word Size [TABLE][ADDRESS][WORD SIZE][LENGTH]  "},
        {Table("[TABLE][0800][8][256", {}), "Error FILE LENGTH [TABLE][ADDRESS][WORD SIZE][LENGTH]  "},
        {Table("[TABLE][0800][8][256]", {"db '1234567'"}), "Error Wrong Prefix db '  "},
        {Table("[TABLE][0800][8][256]", {"db %4"}), "Error Wrong Prefix db '  "},
        {Table("[TABLE][0800][8][256]", {"dw '12345678'"}), "Error Wrong Prefix db '  "},
        {"", "Error Reading from file"},
        {Table("[TABLE][0800][8][257]", WordLines(257)), "Error Wrong Erase Start/End *XXYY "},
    };
    for (const auto& [text, message] : cases) {
        const unit::HexImageResult image = unit::TableToHexImage(text, 0x0800, "*0408");
        EXPECT_EQ(image.error, message) << text;
        EXPECT_EQ(image.text, "");
    }
    // One word at FFF8: its filled record would run past the 64 KB.
    EXPECT_EQ(unit::TableToHexImage(Table("[TABLE][FFF8][8][001]", {"db '12345678'"}), 0xFFF8, "*7F80").error,
              "Error Writing to file");
}

TEST(FlashPlan, TableErasesThePagesItsDataNeeds) {
    const std::vector<std::string> labels = Split(Table("[TABLE][6800][8][128]", WordLines(128)));
    // The input is lines with their endings already removed; an empty second argument keeps the
    // header's start address.
    unit::FlashPlan plan = unit::PlanFlashLoad(labels, "");
    ASSERT_EQ(plan.error, "");
    EXPECT_EQ(plan.kind, unit::FlashKind::Table);
    // Two spaces, '*', first and end page as two hex digits each, then CR. The 1024 bytes from
    // 0x6800 cover page 0x34 (0x6800 / 512) up to page 0x36 (0x6C00 / 512).
    EXPECT_EQ(plan.eraseCommand, "  *3436\r");
    ASSERT_EQ(plan.records.size(), 64u);
    // 43 characters (':' + 8 header digits + 32 data digits + 2 checksum digits), then CR LF.
    EXPECT_EQ(plan.records[0].size(), 45u);
    EXPECT_EQ(plan.records[0].substr(0, 9), ":10680000");
    EXPECT_EQ(plan.records[0].substr(43), "\r\n");
    // Record 63 starts at 0x6800 + 63 × 16 = 0x6BF0, kept as four upper-case hex digits.
    EXPECT_EQ(plan.recordAddresses[63], "6BF0");
    // byteTotal counts the table's data bytes, 128 × 8.
    EXPECT_EQ(plan.byteTotal, 1024);

    // A non-empty second argument moves the data: from 0x7000 the same 1024 bytes need pages 0x38
    // to 0x3A.
    plan = unit::PlanFlashLoad(labels, "7000");
    EXPECT_EQ(plan.eraseCommand, "  *383A\r");
    EXPECT_EQ(plan.recordAddresses[0], "7000");

    // An options table whose header claims less than its data holds still gets all its pages erased.
    std::vector<std::string> options = {"[TABLE][7800][1][512]"};
    // 1536 one-byte lines from 0x7800 end at 0x7E00, page 0x3F, while the header's count of 512
    // would stop at page 0x3D.
    options.insert(options.end(), 1536, "db %00");
    plan = unit::PlanFlashLoad(options, "");
    EXPECT_EQ(plan.eraseCommand, "  *3C3F\r");
}

TEST(FlashPlan, ShortLastRecordIsFilledNotDropped) {
    std::vector<std::string> lines = {"[TABLE][7800][1][017]"};
    // Line i holds the byte whose high digit is i mod 16 and whose low digit is 1, so the 17th
    // byte is 0x01.
    for (int i = 0; i < 17; ++i) lines.push_back("db %" + std::string(1, "0123456789ABCDEF"[i % 16]) + "1");
    const unit::FlashPlan plan = unit::PlanFlashLoad(lines, "");
    ASSERT_EQ(plan.error, "");
    ASSERT_EQ(plan.records.size(), 2u);
    // The second record carries the one leftover byte plus 15 bytes of 0xFF fill, while byteTotal
    // counts only the 17 real bytes.
    EXPECT_EQ(plan.records[1].substr(9, 32), "01" + Repeat("FF", 15));
    EXPECT_EQ(plan.byteTotal, 17);
}

TEST(FlashPlan, BadFilesAreRefusedWhole) {
    const std::string good =
        ":1078000041424344454647484142434445464748"
        "30";
    const std::string end(unit::kHexEndRecord);
    const std::uint8_t sixteen[16] = {};
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"[ZRQHEXFLASH]", "3C40", good}, "Error Wrong Erase Start/End *XXYY "},
        {{"[ZRQHEXFLASH]", "*3C3C", good}, "Error Wrong Erase Start/End *XXYY "},
        {{"[ZRQHEXFLASH]", "*3438", good}, "Error Wrong Erase Start/End *XXYY "},  // data outside the range
        {{"[ZRQHEXFLASH]", "*3C40", good, ":10781000414243"},
         "Error in file format : bad HEX record in line 4"},
        {{"[TABLE][6800][8][128]", "db '12345678'", "dx '12345678'"},
         "Error in file format : line must start with db ' or db %"},
        {{"[TABLE][6800][8][128]", "db %41"}, "Error in file format : line must start with db ' or db %"},
        {{"[TABLE][6800][8][128]"}, "Error in file format : line must start with db ' or db %"},
        {{"[TABLE][F800][8][128]", Repeat("db '12345678'", 1), "db '12345678'"}, ""},
        {{"[ZRQZ16FLASH]", ":0400000001020304F2"}, "Error in file format : bad HEX record in line 2"},
        {{"[ZRQFLASH]", good + "0"}, "Error in file format : bad HEX record in line 2"},
        {{"hello"}, "Invalid File Type"},
        // Cut short: every line sound, but the end record never came.
        {{"[ZRQHEXFLASH]", "*3C40", good}, "Error in file format : no end record :00000001FF"},
        {{"[ZRQFLASH]", good}, "Error in file format : no end record :00000001FF"},
        {{"[ZRQZ16FLASH]", good, end}, ""},
        {{"[ZRQZ16FLASH]", good}, "Error in file format : no end record :00000001FF"},
        // Records that would move the data to addresses nobody checked or erased.
        {{"[ZRQHEXFLASH]", "*3C40", ":020000040001F9", good, end},
         "Error in file format : bad HEX record in line 3"},
        {{"[ZRQHEXFLASH]", "*3C40", ":020000021000EC", good, end},
         "Error in file format : bad HEX record in line 3"},
        {{"[ZRQFLASH]", ":020000040001F9", good, end}, "Error in file format : bad HEX record in line 2"},
        {{"[ZRQZ16FLASH]", ":020000040002F8", good, end}, "Error in file format : bad HEX record in line 2"},
        {{"[ZRQZ16FLASH]", ":020000021000EC", good, end}, "Error in file format : bad HEX record in line 2"},
        {{"[ZRQFLASH]", unit::HexRecordLine(0xFFF8, sixteen, 16), end},
         "Error in file format : bad HEX record in line 2"},
    };
    for (const auto& [lines, message] : cases) {
        EXPECT_EQ(unit::PlanFlashLoad(lines, "").error, message) << lines[0] << " / " << lines.back();
    }
    // A table that would run past the 64 KB address space.
    std::vector<std::string> high = {"[TABLE][FFF8][8][004]", "db '12345678'", "db '12345678'"};
    // Even the two words given reach 0x10008, past the 16-bit address space, so no erase range can
    // be formed.
    EXPECT_EQ(unit::PlanFlashLoad(high, "").error, "Error in Erase operation");
    // Labels that would spill from 6800 into the pages table's area at 7000.
    std::vector<std::string> spill = {"[TABLE][6800][8][257]"};
    spill.insert(spill.end(), 257, "db '12345678'");
    // 257 words are 2056 bytes, eight more than the 2048 bytes between 0x6800 and 0x7000.
    EXPECT_EQ(unit::PlanFlashLoad(spill, "").error,
              "Error in file format : table data runs past its 2048-byte flash area");
    spill.pop_back();
    // 256 words fill the area exactly, pages 0x34 to 0x38.
    EXPECT_EQ(unit::PlanFlashLoad(spill, "").eraseCommand, "  *3438\r");
    // The same 2048 bytes from 0x6900 would end at 0x7100, so a moved start is held to the same
    // area.
    EXPECT_EQ(unit::PlanFlashLoad(spill, "6900").error,
              "Error in file format : table data runs past its 2048-byte flash area");
}

TEST(FlashPlan, DebuggerImagesBecomeWritesAndZ16SwitchesBankOnce) {
    std::vector<std::uint8_t> data(16);
    for (int i = 0; i < 16; ++i) data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    // 16 bytes at 0xFFF0 fill bank 0 up to 0x10000. The bank-one record then sends the records at
    // 0x0000 and 0x0010 to bank 1.
    const std::vector<std::string> z16 = {"[ZRQZ16FLASH]",
                                          unit::HexRecordLine(0xFFF0, data.data(), 16),
                                          std::string(unit::kHexBankOneRecord),
                                          unit::HexRecordLine(0x0000, data.data(), 16),
                                          unit::HexRecordLine(0x0010, data.data(), 16),
                                          std::string(unit::kHexEndRecord)};
    unit::FlashPlan plan = unit::PlanFlashLoad(z16, "");
    ASSERT_EQ(plan.error, "");
    // The bank record makes no write of its own; only the three data records do.
    ASSERT_EQ(plan.writes.size(), 3u);
    EXPECT_EQ(plan.writes[0].bank, 0);
    EXPECT_EQ(plan.writes[1].bank, 1);
    EXPECT_EQ(plan.writes[2].bank, 1);
    EXPECT_EQ(plan.writes[2].address, 0x10u);
    // byteTotal also counts the bank record's two data bytes: 3 × 16 + 2 = 50.
    EXPECT_EQ(plan.byteTotal, 16 * 3 + 2);

    // The linear address record names the bank: 0000 brings the writes back to bank 0.
    std::vector<std::string> back = z16;
    // Inserted between the record at 0x0000 and the one at 0x0010, so only the last write returns
    // to bank 0.
    back.insert(back.end() - 2, ":020000040000FA");
    plan = unit::PlanFlashLoad(back, "");
    ASSERT_EQ(plan.error, "");
    ASSERT_EQ(plan.writes.size(), 3u);
    EXPECT_EQ(plan.writes[1].bank, 1);
    EXPECT_EQ(plan.writes[2].bank, 0);

    const std::vector<std::string> standard = {"[ZRQFLASH]", unit::HexRecordLine(0x0100, data.data(), 4),
                                               std::string(unit::kHexEndRecord)};
    plan = unit::PlanFlashLoad(standard, "");
    ASSERT_EQ(plan.error, "");
    // A standard image keeps a short record as it is: one write of 4 bytes, with no fill.
    ASSERT_EQ(plan.writes.size(), 1u);
    EXPECT_EQ(plan.writes[0].data.size(), 4u);
    EXPECT_EQ(plan.kind, unit::FlashKind::OcdStandard);
}

TEST(FlashPlan, DemoProjectTablesPlanAndConvert) {
    // The demo project's tables are found relative to the TAVIX_FIXTURES directory.
    const std::string demo = std::string(TAVIX_FIXTURES) + "/../../examples/demo/";
    const std::pair<const char*, const char*> tables[] = {
        {"cal0.txt", "  *0408\r"},     // 2048 bytes
        {"labels.txt", "  *3436\r"},   // 88 labels of 8
        {"pages.txt", "  *383C\r"},    // 1616 bytes: four pages, though the header says 512
        {"options.txt", "  *3C3F\r"},  // 1536 bytes
    };
    for (const auto& [name, erase] : tables) {
        // Each file is read whole and split into lines with a 79-character limit, the same way the
        // loader reads it.
        const std::optional<std::string> bytes = io::ReadFileBytes(demo + name);
        ASSERT_TRUE(bytes) << name;
        io::TextReader reader = io::TextReader::FromBytes(*bytes);
        std::vector<std::string> lines;
        std::string line;
        while (reader.ReadLine(line, 79, io::TextReader::Overflow::Discard)) lines.push_back(line);
        const unit::FlashPlan plan = unit::PlanFlashLoad(lines, "");
        EXPECT_EQ(plan.error, "") << name;
        EXPECT_EQ(plan.eraseCommand, erase) << name;
        // Conversion of the raw bytes only has to succeed, using one fixed start and range for
        // every table.
        EXPECT_EQ(unit::TableToHexImage(*bytes, 0x0800, "*0408").error, "") << name;
    }
}

// Cut and garbled files: the parsers must neither read out of bounds (the sanitizers watch) nor accept
// a plan whose data lands outside the pages it erases.
TEST(FlashPlan, CutAndGarbledFilesNeverGiveAnUnsafePlan) {
    // Three sound inputs get damaged: a hex image at 0x7800, a Z16 image that crosses into bank 1,
    // and a four-word labels table with a trailing one-byte line.
    std::vector<std::uint8_t> data(16, 0x5A);
    const std::string image = "[ZRQHEXFLASH]\n*3C40\n" + unit::HexRecordLine(0x7800, data.data(), 16) + "\n" +
                              unit::HexRecordLine(0x7810, data.data(), 16) + "\n:00000001FF\r";
    const std::string z16 = "[ZRQZ16FLASH]\n" + unit::HexRecordLine(0xFFF0, data.data(), 16) + "\n" +
                            std::string(unit::kHexBankOneRecord) + "\n" +
                            unit::HexRecordLine(0x0000, data.data(), 16) + "\n:00000001FF\n";
    const std::string table = Table("[TABLE][6800][8][004]", WordLines(4)) + "db %41\r\n";
    // The formats' own characters plus a few others; sizeof - 1 leaves out the terminating NUL.
    const char alphabet[] = ":0123456789ABCDEFaf*[]%' \r\n\x1A\xFF";
    std::uint32_t seed = 12345;
    // A fixed-seed linear congruential generator makes each run damage the files the same way, so
    // a failure can be replayed.
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (const std::string& original : {image, z16, table}) {
        for (int round = 0; round < 3000; ++round) {
            std::string text = original;
            // In these early rounds, round n keeps only the first n characters, trying each cut
            // point from empty to one short of the whole file.
            if (round < static_cast<int>(text.size())) {
                text.resize(static_cast<std::size_t>(round));  // every cut first
            } else {
                // Later rounds make 1 to 4 random edits, each replacing, deleting or inserting one
                // character.
                for (int k = 0, n = 1 + static_cast<int>(next() % 4); k < n; ++k) {
                    const std::size_t at = next() % text.size();
                    switch (next() % 3) {
                        case 0:
                            text[at] = alphabet[next() % (sizeof alphabet - 1)];
                            break;
                        case 1:
                            text.erase(at, 1);
                            break;
                        default:
                            text.insert(at, 1, alphabet[next() % (sizeof alphabet - 1)]);
                            break;
                    }
                }
            }
            io::TextReader reader = io::TextReader::FromBytes(text);
            std::vector<std::string> lines;
            std::string line;
            // Lines are read as the loader reads them, with all trailing CRs dropped.
            while (reader.ReadLine(line, 79, io::TextReader::Overflow::Discard)) {
                while (!line.empty() && line.back() == '\r') line.pop_back();
                lines.push_back(line);
            }
            const unit::FlashPlan plan = unit::PlanFlashLoad(lines, "");
            (void)unit::TableToHexImage(text, 0x6800, "*3438");
            if (!plan.error.empty()) continue;
            // Records and their address strings must stay parallel.
            ASSERT_EQ(plan.records.size(), plan.recordAddresses.size());
            if (plan.kind == unit::FlashKind::HexImage || plan.kind == unit::FlashKind::Table) {
                ASSERT_EQ(plan.eraseCommand.size(), 8u) << text;
                // Pages are 512 bytes: "  *3C40\r" gives 0x3C × 512 = 0x7800 and 0x40 × 512 =
                // 0x8000.
                const unsigned first = std::stoul(plan.eraseCommand.substr(3, 2), nullptr, 16) * 512;
                const unsigned last = std::stoul(plan.eraseCommand.substr(5, 2), nullptr, 16) * 512;
                for (const std::string& record : plan.records) {
                    unit::HexRecord parsed;
                    ASSERT_TRUE(unit::ParseHexRecord(record.substr(0, record.find('\r')), parsed)) << text;
                    // Only data records (type 0) put bytes into flash.
                    if (parsed.type != 0) continue;
                    EXPECT_GE(parsed.address, first) << text;
                    // The end bound is exclusive, so a record may end exactly on the last page
                    // boundary.
                    EXPECT_LE(parsed.address + parsed.data.size(), last) << text;
                }
            }
            for (const unit::OcdWrite& write : plan.writes) {
                EXPECT_LE(write.bank, 1) << text;
                // Writes must stay in bank 0 or 1 and end at or below 0x10000.
                EXPECT_LE(write.address + write.data.size(), 0x10000u) << text;
            }
            if (plan.kind != unit::FlashKind::Table) {
                // Any other accepted kind must have contained an end record, so a cut file is
                // never planned as complete.
                EXPECT_NE(text.find(":00000001FF"), std::string::npos) << text;
            }
        }
    }
}
