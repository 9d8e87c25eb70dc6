/*
 * Tests the options codec end to end. OptionsValues and the main window's table are built into a
 * 1536-byte image, and the image is written as a [TABLE] text file with one "db %XX;" line per
 * byte. Single sections of an existing file are rewritten in place, and the file is parsed and
 * unpacked back into values. SampleValues sets every field away from its default and SampleTable
 * fills every byte, so a byte the builder takes from the wrong place shows up. A golden file pins
 * the text exactly, and PageRewriterLine repeats the pages' own line format so that the shared
 * formatter can be checked against it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "platform/io/TextFile.h"
#include "prefs/OptionsTable.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace {

using prefs::OptionsImage;
using prefs::OptionsValues;

// A page with every value away from its default.
OptionsValues SampleValues() {
    OptionsValues v;
    v.modelCode = 8;
    v.pages = 0x10;
    v.pulseCount = 2;
    v.analogInputs = 12;
    v.nmeaInputs = 3;
    v.switchMode = 3;
    v.demoMode = 0x80;
    v.rtcAdjust = -5;
    v.pulse[0] = {1, 4, 7, 100, 50, 25};
    v.pulse[1] = {2, 8, 9, 200, 60, 30};
    v.pulse[2] = {3, 12, 33, 10, 20, 40};
    v.inputPorts = 3;
    v.serialOutMode = 2;
    v.baudIndex = 4;
    v.baudDivisor = 20;
    v.serialCommandMode = 5;
    v.cluster = 0x80;
    v.slave = 1;
    v.switchCount = 12;
    v.switchId = 3;
    v.alarmEnable = 1;
    v.unitAlarm = 0x80;
    v.alarmPolarity = 1;
    v.invertDisplay = 1;
    v.backlight = 0x80 | 50;
    v.usb1Mode = 3;
    v.usb2 = 2 | 0x01 | 0x10;
    v.port0Display = 8;
    v.timeSource = 0x12;
    v.usbBaudIndex = 4;
    v.displaySync = 1;
    v.statusOff = 0x0A;
    v.resetGph = 1;
    v.httpEnable = 1;
    v.timerEnable = {1, 0, 1, 1};
    v.timer3Hb = 0x12;
    v.timer3Lb = 0x34;
    v.baseTimer = 8;
    v.lcdTempAdjust = 64;
    v.logRate = 15;
    for (int i = 0; i < 32; ++i) v.channels[i] = static_cast<std::uint8_t>(i);
    // Sets bit 0x80 on channel 1, which the golden file shows as db %81 on the line for byte 33.
    v.channels[1] = 0x81;
    for (int i = 0; i < 32; ++i) v.alarmValues[i] = static_cast<std::uint8_t>(i * 3);
    // Alternating rows make both the invert flag and its complement visible.
    for (int k = 0; k < 12; ++k) v.invert[k] = k % 2;
    for (int k = 0; k < 16; ++k) v.alarmMode[k] = static_cast<std::uint8_t>(k % 3);
    for (int k = 0; k < 16; ++k) v.alarmMap[k] = static_cast<std::uint8_t>(k % 4);
    for (int i = 0; i < 32; ++i) v.reserved[i] = static_cast<std::uint8_t>(i * 5);
    v.reserved[3] = 15;  // byte 227 is the log rate
    return v;
}

// The main window's table as handed to the page: something in every byte.
OptionsImage SampleTable() {
    OptionsImage t{};
    // Byte 300, for example, is (300*37+11) & 0xFF = 0x67, the value its golden line shows.
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<std::uint8_t>((i * 37 + 11) & 0xFF);
    return t;
}

OptionsImage SampleImage() {
    // Passing true asks for the update markers in bytes 448..511.
    return prefs::BuildOptionsImage(SampleValues(), SampleTable(), "198.51.100.27", true);
}

// Splits on '\n' only, so it is used on text that TextModeDecode has already turned into LF lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The image built from the samples must match the golden file byte for byte, CRLF endings
// included.
TEST(OptionsFile, MatchesTheHandCheckedGoldenFile) {
    const std::string bytes = prefs::OptionsFileBytes(SampleImage());
    const auto golden = io::ReadFileBytes(std::string(TAVIX_FIXTURES) + "/options_golden.txt");
    ASSERT_TRUE(golden.has_value());
    EXPECT_EQ(bytes, *golden);

    // One header line plus one data line per byte gives 1536 data lines.
    const auto lines = Lines(io::TextModeDecode(*golden));
    ASSERT_EQ(lines.size(), 1537u);
    EXPECT_EQ(lines[0], "[TABLE][7800][1][512]");
    // Data line n is lines[1 + n]; each checked by hand against the line rules.
    const std::vector<std::pair<int, std::string>> checked = {
        {0, "db %10; NumOfPages                             00 "},
        {7, "db %FB; Contrase                               07 "},
        {21, "db %80; SerialCommandMode                      21 "},
        {33, "db %81; Channels                           01  33 "},
        {100, "db %00; Alarm Values                       36  100 "},
        {129, "db %01; Invert Flag                        01  129 "},
        {192, "db %00;OPTIONS USB AUTODET                     192 "},
        {216, "db %00;OPTIONS TIMER2 HB                       216 "},
        {217, "db %21;OPTIONS TIMER2 LB                       217 "},
        {220, "db %08;OPTIONS BASE TIMMER                     220 "},
        {223, "db %00;OPTIONS                                 223 "},
        {227, "db %0F;OPTIONS                                 227 "},
        {257, "db %30;N2K PARAMS  INDEX                   00  257 "},
        {300, "db %67;N2K CAPACITY HB                     06  300 "},
        {336, "db %9B;N2K PGN 127488 Engine Param, Rapid  00  336 "},
        {367, "db %16;N2K PGN Init N2K Adapter if 0xFF    31  367 "},
        {368, "db %31;HTTP POST ADDRESS                   00  368 "},
        {381, "db %3A;HTTP POST ADDRESS                   13  381 "},
        {431, "db %23;HTTP POST ADDRESS                   63  431 "},
        {449, "db %00;Update EEPROM from FLASH if = 0x23  01  449 "},
        {450, "db %23;Update EEPROM from FLASH if = 0x23  02  450 "},
        {1535, "db %E6;Fuel Flow Calibration 1             511  1535 "},
    };
    // Carried bytes follow SampleTable: byte 1535 is (1535*37+11) & 0xFF = 0xE6. Bytes 368..431
    // hold the address text, with ':' at offset 13 right after its 13 characters, and '#' padding
    // at the end.
    for (const auto& [n, text] : checked) EXPECT_EQ(lines[1 + n], text) << "byte " << n;
    // Shape A and shape B lines are 50 characters until the index needs three digits.
    EXPECT_EQ(lines[1 + 31].size(), 50u);
    EXPECT_EQ(lines[1 + 99].size(), 50u);
    EXPECT_EQ(lines[1 + 1023].size(), 53u);
}

// The pages' in-place rewriters print their lines with these texts; the shared formatter must give
// exactly the same lines.
std::string PageRewriterLine(int index, std::uint8_t value) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", value);
    // %02d pads to two digits, but a number of 100 or more prints in full and makes the line
    // longer.
    auto two = [](int n) {
        char b[16];
        std::snprintf(b, sizeof b, "%02d", n);
        return std::string(b);
    };
    // Each line is "db %XX;", then a section label padded to a fixed column, then a two-digit
    // running number within the section, two spaces, the index and a trailing space.
    const std::string head = std::string("db %") + hex + ";";
    auto tail = [&](int running) { return two(running) + "  " + two(index) + " "; };
    if (index < 64) return head + " Channels  " + std::string(25, ' ') + tail(index - 32);
    if (index < 128) return head + " Alarm Values" + std::string(23, ' ') + tail(index - 64);
    if (index < 160) return head + " Invert Flag  " + std::string(22, ' ') + tail(index - 128);
    if (index < 176) return head + " Alarm Mode  " + std::string(23, ' ') + tail(index - 160);
    if (index < 192) return head + " Alarm Map  " + std::string(24, ' ') + tail(index - 176);
    // N2K bytes 256..319 come in pairs, one pair per slot, so the running number is the slot: byte
    // 257 is slot 0's parameter and byte 300 is slot 6's capacity high byte.
    if (index < 288)
        return head +
               (index % 2 == 0 ? "N2K PGN INDEX" + std::string(23, ' ')
                               : "N2K PARAMS  INDEX" + std::string(19, ' ')) +
               tail((index - 256) / 2);
    if (index < 320)
        return head + (index % 2 == 0 ? "N2K CAPACITY HB" : "N2K CAPACITY LB") + std::string(21, ' ') +
               tail((index - 288) / 2);
    return head + "N2K PGN ENABLE  IN/OUT" + std::string(14, ' ') + tail(index - 320);
}

// Every index that a page rewrites in place must print as the codec prints it, with the lowest
// value, a middle value and the highest value.
TEST(OptionsFile, InPlaceLinesEqualWholeFileLines) {
    for (int index = 32; index < 336; ++index) {
        if (index >= 192 && index < 256) continue;  // no page rewrites these in place
        for (int value : {0x00, 0x5A, 0xFF}) {
            const auto v = static_cast<std::uint8_t>(value);
            ASSERT_EQ(prefs::OptionsLine(index, v), PageRewriterLine(index, v)) << index;
        }
    }
    // The CONNECT page names the adapter lines its own way; only the names differ, never the length.
    EXPECT_EQ(prefs::OptionsLine(347, 0x0F, prefs::AdapterNames::ConnectPage),
              "db %0F;N2K PGN 127245 Rudder               11  347 ");
    for (int index = 336; index < 368; ++index) {
        EXPECT_EQ(prefs::OptionsLine(index, 0, prefs::AdapterNames::ConnectPage).size(),
                  prefs::OptionsLine(index, 0).size());
    }
}

// Rewriting the four sections of a file must leave it equal to a whole new file for the changed
// image, with either line ending.
TEST(OptionsFile, SectionRewritesGiveTheWholeFileText) {
    TempDir dir;
    const OptionsImage before = SampleImage();
    OptionsImage after = before;
    // Flipping every byte from 32 to 367 makes every rewritten line differ from the old one.
    for (int i = 32; i < 368; ++i) after[i] = static_cast<std::uint8_t>(255 - after[i]);
    const std::string crlf = prefs::OptionsFileBytes(before);
    const std::string lf = io::TextModeDecode(crlf);
    for (const auto& [name, original] : {std::pair{"crlf.txt", crlf}, std::pair{"lf.txt", lf}}) {
        SCOPED_TRACE(name);
        dir.Write(name, original);
        for (auto section :
             {prefs::kChannelSection, prefs::kAlarmSection, prefs::kN2kSection, prefs::kAdapterSection})
            EXPECT_EQ(prefs::RewriteOptionsSection(dir.File(name), after, section),
                      prefs::RewriteResult::Done);
        OptionsImage expected = after;
        // Bytes 192..255 belong to none of the four sections, so they keep their old values.
        std::copy(before.begin() + 192, before.begin() + 256, expected.begin() + 192);  // not rewritten
        const std::string want = prefs::OptionsFileBytes(expected);
        // The LF file stays LF after the rewrite.
        EXPECT_EQ(dir.Read(name), name == std::string("crlf.txt") ? want : io::TextModeDecode(want));
    }

    // A page passing only its own bytes gets the same lines.
    dir.Write("page.txt", crlf);
    // The alarm section is bytes 64..191, which is 128 bytes.
    const std::vector<std::uint8_t> alarms(after.begin() + 64, after.begin() + 192);
    EXPECT_EQ(prefs::RewriteOptionsSection(dir.File("page.txt"), prefs::kAlarmSection, alarms),
              prefs::RewriteResult::Done);
    OptionsImage alarmsOnly = before;
    std::copy(alarms.begin(), alarms.end(), alarmsOnly.begin() + 64);
    EXPECT_EQ(dir.Read("page.txt"), prefs::OptionsFileBytes(alarmsOnly));

    // A file too short for the section is left as it is.
    const std::string shortFile = crlf.substr(0, crlf.find("db %", crlf.find(" 300 ")));
    dir.Write("short.txt", shortFile);
    EXPECT_EQ(prefs::RewriteOptionsSection(dir.File("short.txt"), after, prefs::kN2kSection),
              prefs::RewriteResult::TooShort);
    EXPECT_EQ(dir.Read("short.txt"), shortFile);
    // A missing file gives CannotOpen.
    EXPECT_EQ(prefs::RewriteOptionsSection(dir.File("none.txt"), after, prefs::kN2kSection),
              prefs::RewriteResult::CannotOpen);

    TestHost host;
    // ReportRewrite shows one box per result and returns true only for Done.
    EXPECT_FALSE(prefs::ReportRewrite(host, prefs::RewriteResult::TooShort, dir.File("short.txt")));
    EXPECT_TRUE(prefs::ReportRewrite(host, prefs::RewriteResult::Done, dir.File("crlf.txt")));
    ASSERT_EQ(host.Boxes().size(), 2u);
    EXPECT_EQ(host.Boxes()[0].text, "Error Reading from file " + dir.File("short.txt"));
    EXPECT_EQ(host.Boxes()[1].text, "File Saved");
    EXPECT_EQ(host.Boxes()[1].caption, "Status");
}

// The HTTP field is bytes 368..431. It holds up to 61 address characters, then ":80", padded with
// '#'; a longer address is cut to 61 characters.
TEST(OptionsImageBuild, HttpAddressUpdateMarkersAndCarriedBytes) {
    const OptionsImage table = SampleTable();
    auto field = [](const OptionsImage& b) { return std::string(b.begin() + 368, b.begin() + 432); };

    const auto empty = prefs::BuildOptionsImage(SampleValues(), table, "", false);
    EXPECT_EQ(field(empty), ":80" + std::string(61, '#'));
    const std::string a61(61, 'a');
    EXPECT_EQ(field(prefs::BuildOptionsImage(SampleValues(), table, a61, false)), a61 + ":80");
    EXPECT_EQ(field(prefs::BuildOptionsImage(SampleValues(), table, std::string(70, 'b'), false)),
              std::string(61, 'b') + ":80");

    // With markers on, bytes 448..511 are two zeros, 30 '#' and then 32 zeros; with markers off,
    // all 64 bytes are zero.
    const auto on = prefs::BuildOptionsImage(SampleValues(), table, "x", true);
    EXPECT_EQ(std::string(on.begin() + 448, on.begin() + 512),
              std::string(2, '\0') + std::string(30, '#') + std::string(32, '\0'));
    EXPECT_EQ(std::string(empty.begin() + 448, empty.begin() + 512), std::string(64, '\0'));

    // Carried from the main window's table; bytes 96..127 and 152..159 are always 0.
    for (int i : {256, 300, 367, 432, 447, 512, 1000, 1535}) EXPECT_EQ(on[i], table[i]) << i;
    for (int i : {96, 127, 152, 159, 195, 212, 214, 221, 223}) EXPECT_EQ(on[i], 0) << i;
    EXPECT_EQ(on[129], 1);  // row 0 not inverted: flag 0, complement 1
    EXPECT_EQ(on[131], 0);
    // Byte 16 is 3 for three input ports and 1 when there are none.
    EXPECT_EQ(on[16], 3);
    OptionsValues noPorts = SampleValues();
    noPorts.inputPorts = 0;
    EXPECT_EQ(prefs::BuildOptionsImage(noPorts, table, "", false)[16], 1);
}

// Bytes 216, 217 and 220 come from the three pulse input modes, not from fields of their own. In
// these cases the base byte follows input 2: 0x0C for modes 7 to 9, 0x0A for modes 4 to 6 and 0x08
// otherwise.
TEST(OptionsImageBuild, Timer2AndBaseTimerFollowThePulseModes) {
    struct Case {
        int in0, in1, in2;
        std::uint8_t hb, lb, base;
    };
    // With no special mode the result is 0x00 and 33, the same TIMER2 bytes the golden file shows
    // at 216 and 217.
    const Case cases[] = {
        {0, 0, 0, 0x00, 33, 0x08},   {4, 0, 0, 0xFF, 0xFF, 0x08}, {0, 0, 7, 0xFF, 0xFF, 0x0C},
        {0, 5, 0, 0xBB, 0x80, 0x08}, {0, 0, 8, 0xBB, 0x80, 0x0C}, {0, 0, 5, 0xBB, 0x80, 0x0A},
        {6, 0, 0, 0x8C, 0xA0, 0x08}, {0, 0, 9, 0x8C, 0xA0, 0x0C}, {0, 0, 6, 0x8C, 0xA0, 0x0A},
        {5, 0, 4, 0xFF, 0xFF, 0x0A},  // the first rule that matches wins
    };
    for (const auto& c : cases) {
        OptionsValues v = SampleValues();
        v.pulse[0].input = c.in0;
        v.pulse[1].input = c.in1;
        v.pulse[2].input = c.in2;
        const auto b = prefs::BuildOptionsImage(v, SampleTable(), "", false);
        EXPECT_EQ(b[216], c.hb) << c.in0 << c.in1 << c.in2;
        EXPECT_EQ(b[217], c.lb) << c.in0 << c.in1 << c.in2;
        EXPECT_EQ(b[220], c.base) << c.in0 << c.in1 << c.in2;
    }
}

// Writing the sample image and reading it back gives the sample values; the reader reports 256
// bytes read.
TEST(OptionsRead, WriteThenReadGivesEveryValueBack) {
    const OptionsValues values = SampleValues();
    const auto read = prefs::ParseOptionsFile(prefs::OptionsFileBytes(SampleImage()));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.bytesRead, 256);
    EXPECT_EQ(prefs::UnpackOptions(read.image), values);

    // Time-base modes 4 and 5 of input 2 read the prescale from TIMER2 HB.
    OptionsValues timeBase = values;
    timeBase.pulse[2].input = 5;
    const auto b = prefs::BuildOptionsImage(timeBase, SampleTable(), "", false);
    // Mode 5 writes 0xBB to TIMER2 HB, as in the case table, and the reader takes input 2's
    // prescale from there.
    EXPECT_EQ(prefs::UnpackOptions(b).pulse[2].prescale, 0xBB);
}

TEST(OptionsRead, BaudDigitsAndErrors) {
    // Builds a header, the given first line and then lines-1 filler lines of 0x13.
    auto file = [](const std::string& firstByte, int lines) {
        std::string text = "[TABLE][7800][1][512]\r\n" + firstByte + "\r\n";
        for (int i = 1; i < lines; ++i) text += "db %13;x\r\n";
        return text;
    };
    auto one = [&](const std::string& line) { return prefs::ParseOptionsFile(file(line, 256)); };

    EXPECT_EQ(one("db %ff;").image[0], 0xFF);  // this reader takes lower-case digits
    EXPECT_EQ(one("db %G1;").image[0], 0x01);
    EXPECT_EQ(one("db %3c;").image[255], 0x13);

    // UnpackOptions turns byte 19, the divisor, into a baud index; 240, 0 and a divisor not in its
    // list all give 0.
    auto baudOf = [](int divisor) {
        OptionsImage b{};
        b[19] = static_cast<std::uint8_t>(divisor);
        return prefs::UnpackOptions(b).baudIndex;
    };
    EXPECT_EQ(baudOf(240), 0);
    EXPECT_EQ(baudOf(0), 0);
    EXPECT_EQ(baudOf(77), 0);
    EXPECT_EQ(baudOf(120), 1);
    EXPECT_EQ(baudOf(10), 5);

    using Status = prefs::OptionsReadResult::Status;
    // Ten lines give TooShort along with the count read so far.
    const auto shortFile = prefs::ParseOptionsFile(file("db %01;", 10));
    EXPECT_EQ(shortFile.status, Status::TooShort);
    EXPECT_EQ(shortFile.bytesRead, 10);
    EXPECT_EQ(prefs::OptionsReadMessage(shortFile, "/p/o.txt"), "Error Reading from file /p/o.txt");
    // A line must start with "db"; a leading space makes it BadLine.
    const auto bad = one(" db %01;");
    EXPECT_EQ(bad.status, Status::BadLine);
    EXPECT_EQ(prefs::OptionsReadMessage(bad, "/p/o.txt"), "Error Format must be db ' /p/o.txt");
    // A header other than [TABLE] gives the format message.
    const auto noTag = prefs::ParseOptionsFile("[TABLE ]\r\ndb %01;\r\n");
    EXPECT_EQ(prefs::OptionsReadMessage(noTag, "/p/o.txt"), "Wrong File Format - [TABLE] /p/o.txt");
    // Empty text gives a message that names no path.
    EXPECT_EQ(prefs::OptionsReadMessage(prefs::ParseOptionsFile(""), "/p/o.txt"), "Error Reading from file");
    EXPECT_EQ(prefs::OptionsReadMessage(prefs::ReadOptionsFile("/nonexistent/o.txt"), "/nonexistent/o.txt"),
              "Could not Open /nonexistent/o.txt");
}

// Save replaces an existing file, fails for a missing folder or an empty name, and shows one box
// per call.
TEST(OptionsFile, SaveGoesThroughATemporaryFile) {
    TempDir dir;
    TestHost host;
    dir.Write("o.txt", "old");
    EXPECT_TRUE(prefs::SaveOptionsFile(host, dir.File("o.txt"), SampleImage()));
    EXPECT_EQ(dir.Read("o.txt"), prefs::OptionsFileBytes(SampleImage()));
    EXPECT_FALSE(prefs::SaveOptionsFile(host, dir.File("missing/o.txt"), SampleImage()));
    EXPECT_FALSE(prefs::SaveOptionsFile(host, "", SampleImage()));
    ASSERT_EQ(host.Boxes().size(), 3u);
    EXPECT_EQ(host.Boxes()[0].text, "File Saved");
    EXPECT_EQ(host.Boxes()[1].text, "Could not Open File");
    EXPECT_EQ(host.Boxes()[2].text, "Not a valid file name");
}

}  // namespace
