/*
 * Builds a complete theme definition in memory and feeds it to ThemeFileReader through
 * Fixture::Read, either whole, cut short or with one line edited, then checks which parts of
 * ThemeData are replaced and which messages come out. ThemeLines lays the file out as a fixed run
 * of header, background, record, grid and section lines, and the k-constants give the index where
 * each stage starts, so a case can cut or rewrite one exact stage. Fixture writes every bitmap the
 * theme names into a temporary folder, since bitmap lines are checked against files on disk. Later
 * tests go through CData_ViewerDlg::ReadThemeDefinitionFile, where messages become error boxes
 * recorded by TestHost. The last test drives random damage through both reading and painting.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "app/CData_ViewerDlg.h"
#include "app/ThemeFile.h"
#include "platform/gfx/Bmp.h"
#include "platform/gfx/ImageSource.h"
#include "platform/io/Paths.h"
#include "resources/BuiltinArt.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace {

// Pads to three digits, the width of every number field in the theme lines: 7 becomes "007" and
// 197 stays "197". The values used here stay between 0 and 300.
std::string N3(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%03d", v);
    return buf;
}

// A 1 x 1 24-bit bitmap file.
std::string TinyBmp() {
    std::string b = "BM";
    // Appends v as four little-endian bytes, the byte order of BMP header fields.
    auto u32 = [&](unsigned v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](unsigned v) {
        b.push_back(static_cast<char>(v & 0xFF));
        b.push_back(static_cast<char>(v >> 8));
    };
    // A 14-byte file header (size 58, pixel data at offset 54), then a 40-byte info header: width
    // 1, height 1, one plane, 24 bits, no compression, 4 bytes of pixel data, 100 pixels per metre
    // both ways.
    u32(58), u32(0), u32(54), u32(40), u32(1), u32(1), u16(1), u16(24), u32(0), u32(4), u32(100), u32(100),
        u32(0), u32(0);
    // One pixel row: three colour bytes plus one padding byte, because BMP rows are padded to a
    // multiple of four. The explicit length keeps the trailing zero byte.
    b += std::string("\x10\x20\x30\x00", 4);
    return b;
}

// A complete theme: background k is "bg<k>.bmp", record n's strip "strip<n>.bmp", numbers that tell
// records apart, section k's anchors x = k * 10 + i, y = k + i.
std::vector<std::string> ThemeLines() {
    // FormatFaults shows that changing either header line stops the read with a format or version
    // message.
    std::vector<std::string> l = {"[Tavix_Theme_Defination_file]", "[Version 1.1]"};
    for (int k = 0; k < 12; ++k) {
        l.push_back("Background " + std::to_string(k));
        l.push_back("[bg" + std::to_string(k) + ".bmp]");
    }
    for (int n = 0; n < 11; ++n) {
        auto entry = [&](const std::string& label, const std::string& value) {
            l.push_back(label);
            l.push_back(value);
        };
        entry("Bitmap", "[strip" + std::to_string(n) + ".bmp]");
        entry("Graphic", "[Graphic" + std::to_string(n) + "]");
        // Frame values are width 100 + n, height 50 + n, n + 1 frames and level offset n, so
        // record 2 reads 102, 52, 3, 2.
        entry("Frame", "[" + N3(100 + n) + "," + N3(50 + n) + "," + N3(n + 1) + "," + N3(n) + "]");
        // Value x 10 + n, value y 20 + n, multiplier 2 and divisor 3.
        entry("Value offset", "[" + N3(10 + n) + "," + N3(20 + n) + "," + N3(2) + "," + N3(3) + "]");
        entry("Value font", "[Face" + std::to_string(n) + "]");
        entry("Value height", "[" + N3(30 + n) + "]");
        entry("Value colour", "[" + N3(1) + "," + N3(2) + "," + N3(n) + "]");
        entry("Label offset", "[" + N3(5 + n) + "," + N3(6 + n) + "]");
        entry("Label font", "[Label" + std::to_string(n) + "]");
        entry("Label height", "[" + N3(12 + n) + "]");
        // 300 does not fit a colour byte; CompleteFileReplacesEveryPart expects it back as 300 %
        // 256.
        entry("Label colour", "[" + N3(300) + "," + N3(0) + "," + N3(n) + "]");
    }
    l.push_back("Grid colour");
    l.push_back("[010,020,030]");
    for (int k = 0; k < 16; ++k) {
        l.push_back("Section " + std::to_string(k));
        // The section number line must match k. ValueLineDetails shows that sections out of order
        // stop the read.
        l.push_back(std::string("[").append(N3(k)).append("]"));
        for (int row = 0; row < 16; ++row) {
            std::string line = "[";
            for (int i = 0; i < 6; ++i) {
                // Rows 0 to 7 carry the x anchors and rows 8 to 15 the y anchors, six per row, so
                // a runs 0 to 47 in both halves. For example, row 10 with i 3 gives a = 15 and y =
                // k + 15.
                int a = (row % 8) * 6 + i;
                if (i) line += ',';
                line += N3(row < 8 ? k * 10 + a : k + a);
            }
            l.push_back(line + "]");
        }
    }
    return l;
}

// Lines per stage: 2 header lines, 12 backgrounds of 2 lines, 11 records of 11 label/value pairs,
// the grid pair, and 16 sections each made of a label, a number and 16 rows.
constexpr std::size_t kHeader = 2, kBitmaps = 24, kRecord = 22, kGrid = 2, kSection = 18;
// Index of the first line of each stage: records at 2 + 24 = 26, grid label at 26 + 11 * 22 = 268,
// first section label at 270.
constexpr std::size_t kRecords = kHeader + kBitmaps;
constexpr std::size_t kGridAt = kRecords + 11 * kRecord;
constexpr std::size_t kSectionsAt = kGridAt + kGrid;

struct Fixture {
    TempDir dir;
    Fixture() {
        // Every background and strip that ThemeLines names must exist on disk, or the reader
        // reports it missing.
        for (int k = 0; k < 12; ++k) dir.Write("bg" + std::to_string(k) + ".bmp", TinyBmp());
        for (int n = 0; n < 11; ++n) dir.Write("strip" + std::to_string(n) + ".bmp", TinyBmp());
    }
    std::string Folder() const { return dir.Path() + "/"; }

    struct Result {
        bool ok;
        std::vector<std::string> messages;
        ThemeData data;
    };
    // keep counts the leading lines to use: keep 0 gives an empty text and the default npos keeps
    // them all. The lines are joined with CRLF endings.
    Result Read(const std::vector<std::string>& lines, std::size_t keep = std::string::npos) const {
        std::string text;
        for (std::size_t i = 0; i < lines.size() && i < keep; ++i) text += lines[i] + "\r\n";
        io::TextReader file = io::TextReader::FromBytes(text);
        Result r;
        // Messages are collected in r.messages in order. The lookup callback resolves a bitmap
        // name inside the folder through io::FindInFolder. r.data holds whatever the reader
        // stored, plus the starting values of parts it never reached.
        ThemeFileReader reader(
            file, Folder(), r.data, [&](const std::string& m) { r.messages.push_back(m); },
            [](const std::string& folder, const std::string& name) {
                return io::FindInFolder(folder, name);
            });
        // The name passed here appears in the format and version messages, as in "Wrong File
        // Format -  theme.txt".
        r.ok = reader.ReadAll("theme.txt");
        return r;
    }
};

}  // namespace

// Every stage of the file is read. The values are checked on the record that lands in styles[8],
// whose numbers all carry n = 2.
TEST(ThemeFile, CompleteFileReplacesEveryPart) {
    Fixture f;
    auto r = f.Read(ThemeLines());
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.data.bitmaps[0], f.Folder() + "bg0.bmp");
    EXPECT_EQ(r.data.bitmaps[11], f.Folder() + "bg11.bmp");
    // File order of the records: large ramp, dial, large dial, bargraph, bar text, ...
    const GaugeStyle& largeDial = r.data.styles[8];  // third in the file
    EXPECT_EQ(largeDial.m_strBitmap, f.Folder() + "strip2.bmp");
    EXPECT_EQ(largeDial.m_strGraphic, "Graphic2");
    EXPECT_EQ(largeDial.m_nWidth, 102);
    EXPECT_EQ(largeDial.m_nHeight, 52);
    EXPECT_EQ(largeDial.m_nFrames, 3);
    EXPECT_EQ(largeDial.m_nLevelOffset, 2);
    EXPECT_EQ(largeDial.m_nValueX, 12);
    EXPECT_EQ(largeDial.m_nValueY, 22);
    EXPECT_EQ(largeDial.m_nValueMul, 2);
    EXPECT_EQ(largeDial.m_nValueDiv, 3);
    EXPECT_EQ(largeDial.m_strValueFont, "Face2");
    EXPECT_EQ(largeDial.m_nValueFontHeight, 32);
    EXPECT_EQ(largeDial.m_clrValue, gfx::Rgb(1, 2, 2));
    EXPECT_EQ(largeDial.m_nLabelX, 7);
    EXPECT_EQ(largeDial.m_nLabelY, 8);
    EXPECT_EQ(largeDial.m_strLabelFont, "Label2");
    EXPECT_EQ(largeDial.m_nLabelFontHeight, 14);
    // 300 % 256 = 44.
    EXPECT_EQ(largeDial.m_clrLabel, gfx::Rgb(300 % 256, 0, 2));
    EXPECT_EQ(r.data.styles[10].m_strGraphic, "Graphic10");  // indicator last
    EXPECT_EQ(r.data.styles[2].m_nWidth, 104);               // bar text fifth
    // The menu names follow the file order.
    EXPECT_EQ(r.data.typeNames[2], "Graphic2");
    EXPECT_EQ(r.data.grid, gfx::Rgb(10, 20, 30));
    EXPECT_EQ(r.data.cells.x[0][0], 0);
    // Section 15, anchor 47 gives 15 * 10 + 47 = 197; y[14][20] is 14 + 20 = 34.
    EXPECT_EQ(r.data.cells.x[15][47], 197);
    EXPECT_EQ(r.data.cells.y[14][20], 34);
}

// Each case keeps the first keep lines and lists the one message expected; the stage where the
// text ends decides which message.
TEST(ThemeFile, TruncatedAtEachStageKeepsWhatWasReadAndSaysWhy) {
    Fixture f;
    const auto lines = ThemeLines();
    struct Case {
        std::size_t keep;
        std::vector<std::string> messages;
    };
    // Cuts inside the header give the plain read message. Cuts in the backgrounds, up to and
    // including the first record's Bitmap label, give the ThemeDef message. Cuts inside records
    // and section rows give the plain message again. A cut right before the grid label or the
    // first section label reports position information missing.
    const Case cases[] = {
        {0, {"Error Reading from file"}},
        {1, {"Error Reading from file"}},
        {kHeader, {"Error Reading from ThemeDef file"}},
        {kHeader + 5, {"Error Reading from ThemeDef file"}},
        {kRecords, {"Error Reading from ThemeDef file"}},
        {kRecords + 1, {"Error Reading from ThemeDef file"}},
        {kRecords + 2, {"Error Reading from file"}},
        {kRecords + kRecord + 13, {"Error Reading from file"}},
        {kGridAt, {"Position Information Missing from Theme File"}},
        {kGridAt + 1, {"Error Reading from file"}},
        {kSectionsAt, {"Position Information Missing from Theme File"}},
        {kSectionsAt + 1, {"Error Reading from file"}},
        {kSectionsAt + 7, {"Error Reading from file"}},
        {kSectionsAt + 15 * kSection + 17, {"Error Reading from file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep);
        auto r = f.Read(lines, c.keep);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.messages, c.messages);
    }
    // What came before the cut stays loaded; the rest keeps the defaults.
    auto r = f.Read(lines, kRecords + kRecord + 13);
    EXPECT_EQ(r.data.bitmaps[11], f.Folder() + "bg11.bmp");
    EXPECT_EQ(r.data.styles[0].m_strGraphic, "Graphic0");
    EXPECT_EQ(r.data.styles[1].m_nValueFontHeight, 31);  // read before the cut
    EXPECT_EQ(r.data.styles[1].m_nLabelX, DefaultGaugeStyles()[1].m_nLabelX);
    EXPECT_EQ(r.data.grid, 0u);
    // The 293 lines hold section 0 whole, then section 1's label, number and first three x rows,
    // which are anchors 0 to 17. Its y rows are never reached.
    auto s = f.Read(lines, kSectionsAt + kSection + 5);
    EXPECT_EQ(s.data.cells.x[0][47], 47);
    EXPECT_EQ(s.data.cells.x[1][0], 10);  // rows read before the cut
    EXPECT_EQ(s.data.cells.y[1][0], 0);
    EXPECT_EQ(s.data.grid, gfx::Rgb(10, 20, 30));
}

// Each case rewrites one line of an otherwise complete file, and ok shows whether that fault stops
// the read. A bad background line, or a record bitmap that is absent on disk, only adds a message;
// broken value lines and a malformed record bitmap line stop it.
TEST(ThemeFile, FormatFaults) {
    Fixture f;
    struct Case {
        std::size_t line;
        std::string text;
        bool ok;
        std::vector<std::string> messages;
    };
    // Line indices of record 0's Frame, Value offset and Value height values.
    const std::size_t frame = kRecords + 5, valueOffset = kRecords + 7, valueHeight = kRecords + 11;
    // A leading space before a background name gives an empty name in the message, while a leading
    // space before Frame values passes silently. A wrong section number stops the read with no
    // message.
    const Case cases[] = {
        {0, "[Tavix_Theme_File]", false, {"Wrong File Format -  theme.txt"}},
        {1, "[Version 1.0]", false, {"Wrong Version [Version 1.1] -  theme.txt"}},
        {kHeader + 1, "bg0.bmp", true, {"Wrong format - missing [BackGroundBitmap]"}},
        {kHeader + 3, "[bg1.png]", true, {"Wrong format - missing [BackGroundBitmap.bmp]"}},
        {kHeader + 5, "[nothere.bmp]", true, {"Theme BMP File does not exist - nothere.bmp"}},
        {kHeader + 7, " [bg3.bmp]", true, {"Theme BMP File does not exist - "}},
        {kRecords + 1, "[strip0.png]", false, {"Wrong format - missing [LargeDialBItmap.bmp]"}},
        {kRecords + 1, "strip0.bmp", false, {"Wrong format - missing [LargeDialBItmap]"}},
        {kRecords + 1, "[gone.bmp]", true, {"Theme BMP File does not exist - gone.bmp"}},
        {kRecords + 3, "[Graphic0", false, {"Wrong format - missing [GRAPHICNAME]"}},
        {frame, "[120 080 015]", false, {"Wrong format - missing [XXX,YYY,ZZZ]"}},
        {frame, "120,080,015", false, {"Wrong format - missing [XXX,YYY]"}},
        {frame, " [120,080,015]", true, {}},
        {valueOffset, "[010 020]", false, {"Wrong format - missing [XXX,YYY]"}},
        {kRecords + 9, "Face0", false, {"Wrong format - missing [FONTNAME]"}},
        {valueHeight, "[030", false, {"Wrong format - missing [XXX]"}},
        {kRecords + 13, "[001,002,000", false, {"Wrong format - missing [RRR,GGG,BBB]"}},
        {kGridAt + 1, "010,020,030]", false, {"Wrong format - missing [XXX]"}},
        {kGridAt + 1, "[010,020,030", false, {"Wrong format - missing [RRR,GGG,BBB]"}},
        {kSectionsAt + 1, "000", false, {"Wrong format - missing [XXX]"}},
        {kSectionsAt + 1, "[001]", false, {}},
        {kSectionsAt + 4, "[000,001,002", false, {"Wrong format - missing [XXX,XXX,XXX,XXX,XXX,XXX]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto lines = ThemeLines();
        lines[c.line] = c.text;
        auto r = f.Read(lines);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.messages, c.messages);
    }
}

TEST(ThemeFile, ValueLineDetails) {
    Fixture f;
    auto lines = ThemeLines();
    // Text after the closing bracket is ignored, and the path still resolves to bg0.bmp.
    lines[kHeader + 1] = "[bg0.bmp] and a remark";
    lines[kRecords + 5] = "[120,080,015]";                 // large ramp: no level offset given
    lines[kRecords + 7] = "[010,020]";                     // no multiplier or divisor
    lines[kRecords + kRecord + 5] = " [120,080,015,255]";  // dial: not parsed, no message
    auto r = f.Read(lines);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.data.bitmaps[0], f.Folder() + "bg0.bmp");
    const GaugeStyle defaults = DefaultGaugeStyles()[0];
    EXPECT_EQ(r.data.styles[0].m_nWidth, 120);
    EXPECT_EQ(r.data.styles[0].m_nHeight, 80);
    EXPECT_EQ(r.data.styles[0].m_nFrames, 15);
    EXPECT_EQ(r.data.styles[0].m_nLevelOffset, defaults.m_nLevelOffset);
    EXPECT_EQ(r.data.styles[0].m_nValueMul, 1);
    EXPECT_EQ(r.data.styles[0].m_nValueDiv, 1);
    // Width 128 and 14 frames are not the file's 101 and 2, so the dial's Frame line was skipped.
    EXPECT_EQ(r.data.styles[1].m_nWidth, 128);
    EXPECT_EQ(r.data.styles[1].m_nFrames, 14);

    // Sections in the order 0, 2, 1 stop at the second one without a message.
    auto swapped = ThemeLines();
    // Swaps the 18 lines of sections 1 and 2 as whole blocks.
    for (std::size_t i = 0; i < kSection; ++i)
        std::swap(swapped[kSectionsAt + kSection + i], swapped[kSectionsAt + 2 * kSection + i]);
    auto s = f.Read(swapped);
    EXPECT_FALSE(s.ok);
    EXPECT_TRUE(s.messages.empty());
    EXPECT_EQ(s.data.cells.x[0][5], 5);
    // Section 2's lines sit where section 1 is expected, so section 2 keeps its default anchors.
    EXPECT_EQ(s.data.cells.x[2][5], DefaultCellPositions().x[2][5]);
    EXPECT_EQ(s.data.grid, gfx::Rgb(10, 20, 30));
}

// ThemeFolder gives the directory part with its trailing slash, or the project folder for a bare
// name. ThemeNumber reads the digits inside the brackets, and an unclosed bracket still yields 0
// here.
TEST(ThemeFile, FolderOfABareNameIsTheProjectFolder) {
    EXPECT_EQ(ThemeFolder("theme.txt", "/proj/"), "/proj/");
    EXPECT_EQ(ThemeFolder("/themes/dark/theme.txt", "/proj/"), "/themes/dark/");
    EXPECT_EQ(ThemeNumber("[007]", 1), 7);
    EXPECT_EQ(ThemeNumber("[0", 1), 0);
}

TEST(ThemeFile, MethodReadsIntoTheMainWindowAndShowsErrorBoxes) {
    Fixture f;
    auto lines = ThemeLines();
    lines[kHeader + 5] = "[Missing.bmp]";
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    // The file is written as "Theme.txt", while the call below names "theme.txt" under a Windows
    // path. The test expects the bare name to be found in m_strProjectDir.
    f.dir.Write("Theme.txt", text);

    TestHost host;
    CData_ViewerDlg dlg(host);
    dlg.m_strProjectDir = f.Folder();
    dlg.SetDefaultGaugeStyles();
    EXPECT_TRUE(dlg.ReadThemeDefinitionFile("C:\\Tavix\\theme.txt"));  // found in the project folder
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, "Theme BMP File does not exist - Missing.bmp");
    EXPECT_EQ(host.Boxes()[0].caption, "Error");
    // Background 2, named Missing.bmp, is left empty while its neighbours load, and the read still
    // returns true.
    EXPECT_EQ(dlg.m_astrThemeBitmap[2], "");
    EXPECT_EQ(dlg.m_astrThemeBitmap[3], f.Folder() + "bg3.bmp");
    EXPECT_EQ(dlg.m_aGaugeStyle[9].m_strGraphic, "Graphic9");
    EXPECT_EQ(dlg.m_astrGaugeTypeName[9], "Graphic9");
    EXPECT_EQ(dlg.m_clrGrid, gfx::Rgb(10, 20, 30));
    // Section 3, anchor 1 gives 3 * 10 + 1 = 31.
    EXPECT_EQ(dlg.m_anThemeCellX[3][1], 31);

    host.ClearRecord();
    // A theme file that does not exist makes the method return false without any box.
    EXPECT_FALSE(dlg.ReadThemeDefinitionFile(f.dir.File("none.txt")));
    EXPECT_TRUE(host.Boxes().empty());
    // Leaves the image source empty for the tests that follow.
    gfx::SetImageSource({});
}

// A theme file or bitmap that is there but is no file the loaders take (a folder, a FIFO, a device, a
// file past its bound) gets the message of its kind, like any other damaged theme; only a missing
// theme file passes in silence.
TEST(ThemeFile, WhatIsNoFileIsSaidSo) {
    Fixture f;
    std::string text;
    for (const auto& l : ThemeLines()) text += l + "\r\n";
    f.dir.Write("theme.txt", text);
    // Makes a file of the given size by truncating an empty one, so the size limit is passed
    // without writing that much data.
    const auto sparse = [&f](const std::string& name, std::size_t size) {
        f.dir.Write(name, "");
        ASSERT_EQ(::truncate(f.dir.File(name).c_str(), static_cast<off_t>(size)), 0);
    };
    // Each replaced bitmap keeps its name but stops being a regular file. The four replacements
    // are a FIFO, a directory, a link to the endless /dev/zero, and a file one byte past
    // gfx::kMaxBmpFileBytes.
    ASSERT_EQ(::unlink(f.dir.File("bg0.bmp").c_str()), 0);
    ASSERT_EQ(::mkfifo(f.dir.File("bg0.bmp").c_str(), 0600), 0);
    ASSERT_EQ(::unlink(f.dir.File("bg1.bmp").c_str()), 0);
    ASSERT_EQ(::mkdir(f.dir.File("bg1.bmp").c_str(), 0700), 0);
    ASSERT_EQ(::unlink(f.dir.File("strip0.bmp").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/zero", f.dir.File("strip0.bmp").c_str()), 0);
    sparse("strip1.bmp", gfx::kMaxBmpFileBytes + 1);

    TestHost host;
    CData_ViewerDlg dlg(host);
    dlg.m_strProjectDir = f.Folder();
    dlg.SetDefaultGaugeStyles();
    EXPECT_TRUE(dlg.ReadThemeDefinitionFile("theme.txt"));
    std::vector<std::string> texts;
    for (const auto& box : host.Boxes()) texts.push_back(box.text);
    // The boxes come in file order, backgrounds before strips, and the method still returns true.
    EXPECT_EQ(texts, (std::vector<std::string>{"Theme BMP File does not exist - bg0.bmp",
                                               "Theme BMP File does not exist - bg1.bmp",
                                               "Theme BMP File does not exist - strip0.bmp",
                                               "Theme BMP File does not exist - strip1.bmp"}));
    EXPECT_EQ(dlg.m_astrThemeBitmap[0], "");
    EXPECT_EQ(dlg.m_astrThemeBitmap[1], "");
    EXPECT_EQ(dlg.m_astrThemeBitmap[2], f.Folder() + "bg2.bmp");
    // kThemeRecordOrder maps a record's file position to its index in m_aGaugeStyle. So the first
    // two file records lose their strips and the third keeps strip2.bmp.
    EXPECT_EQ(dlg.m_aGaugeStyle[kThemeRecordOrder[0]].m_strBitmap, "");
    EXPECT_EQ(dlg.m_aGaugeStyle[kThemeRecordOrder[1]].m_strBitmap, "");
    EXPECT_EQ(dlg.m_aGaugeStyle[kThemeRecordOrder[2]].m_strBitmap, f.Folder() + "strip2.bmp");

    ASSERT_EQ(::mkfifo(f.dir.File("fifo.txt").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(f.dir.File("folder.txt").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("/dev/zero", f.dir.File("zero.txt").c_str()), 0);
    // The theme file itself is tried as each of the same kinds, the last one byte past
    // io::kTableFileLimit. Each gives one "Error" box with the read message; only the absent
    // none.txt gives no box.
    sparse("big.txt", io::kTableFileLimit + 1);
    for (const char* name : {"fifo.txt", "folder.txt", "zero.txt", "big.txt", "none.txt"}) {
        SCOPED_TRACE(name);
        host.ClearRecord();
        EXPECT_FALSE(dlg.ReadThemeDefinitionFile(name));
        texts.clear();
        for (const auto& box : host.Boxes()) texts.push_back(box.caption + ": " + box.text);
        EXPECT_EQ(texts, std::string(name) == "none.txt"
                             ? std::vector<std::string>{}
                             : std::vector<std::string>{"Error: Error Reading from file"});
    }
}

TEST(ThemeFile, DamagedFilesAreReadWithinBoundsAndTheirValuesPaintSafely) {
    // Random cuts, stray bytes, lost and over-long lines: whatever the reader takes from such a file
    // must stay a bounded value, and the fonts, strips and painter must cope with what it took.
    Fixture f;
    // A fixed seed, so every run meets the same 400 damaged files.
    std::mt19937 random(20261212);
    // Gives 0 to n - 1.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const std::string strays = "[],.0123456789bmp \t\x7f\x80\xff";
    resources::InstallBuiltinImages();
    TestHost host;
    CData_ViewerDlg dlg(host);
    dlg.SetDefaultGaugeStyles();
    dlg.CreateGaugeGraphics();
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        auto lines = ThemeLines();
        // One to six damages per file, each on a randomly chosen line; the same line can be hit
        // more than once.
        for (int damage = 1 + pick(6); damage > 0; --damage) {
            std::string& line = lines[static_cast<std::size_t>(pick(static_cast<int>(lines.size())))];
            switch (pick(5)) {
                case 0:
                    // Truncates the line to any length from empty to whole.
                    line.resize(static_cast<std::size_t>(pick(static_cast<int>(line.size()) + 1)));
                    break;
                case 1:
                    if (!line.empty())
                        line[static_cast<std::size_t>(pick(static_cast<int>(line.size())))] =
                            strays[static_cast<std::size_t>(pick(static_cast<int>(strays.size())))];
                    break;
                case 2:
                    if (!line.empty())
                        line[static_cast<std::size_t>(pick(static_cast<int>(line.size())))] =
                            static_cast<char>(1 + pick(255));
                    break;
                case 3:
                    // Appends 60 to 179 nines, numbers far beyond any int.
                    line += std::string(static_cast<std::size_t>(60 + pick(120)), '9');
                    break;
                default:
                    // An opening bracket followed by up to 89 bytes between 128 and 255.
                    line.assign(1, '[');
                    line.append(static_cast<std::size_t>(pick(90)), static_cast<char>(0x80 + pick(128)));
            }
        }
        // One round in three also drops the tail of the file, keeping anywhere from no lines to
        // all but one.
        if (pick(3) == 0) lines.resize(static_cast<std::size_t>(pick(static_cast<int>(lines.size()))));
        const auto r = f.Read(lines);
        // Bounds what a damaged file may produce: a limited number of messages and a grid colour
        // that fits in 24 bits.
        EXPECT_LE(r.messages.size(), 25u);
        EXPECT_LT(r.data.grid, 1u << 24);
        // Only every 40th round, ten in all, goes on to paint.
        if (round % 40 != 0) continue;

        // Through the fonts, the strips and every kind in a few layouts and zooms.
        dlg.m_aGaugeStyle = r.data.styles;
        dlg.m_anThemeCellX = r.data.cells.x;
        dlg.m_anThemeCellY = r.data.cells.y;
        // Strip names are cleared, while fonts, sizes and cells still come from the damaged file.
        for (auto& style : dlg.m_aGaugeStyle) style.m_strBitmap.clear();
        dlg.CreateGaugeGraphics();
        // Layouts 2, 4, 11 and 13, each at scale 100 or 150.
        for (int layout : {2, 4, 11, 13}) {
            dlg.m_nDisplayType = layout;
            dlg.m_nDisplayScale = pick(2) ? 100 : 150;
            dlg.ApplyDisplayType(layout);
            // Eleven kinds, one per record, used in turn over the 16 slots.
            static constexpr int kKinds[] = {1, 2, 4, 5, 6, 8, 9, 10, 11, 12, 13};
            for (int slot = 0; slot < 16; ++slot) {
                // A cell from 0 to 41 of the current layout's m_anCellX and m_anCellY.
                const int cell = pick(42);
                dlg.m_anDrawKind[slot] = kKinds[slot % 11];
                // Levels from -20 to 279, so some fall below zero.
                dlg.m_anDrawLevel[slot] = pick(300) - 20;
                dlg.m_anDrawX[slot] = dlg.m_anCellX[cell];
                dlg.m_anDrawY[slot] = dlg.m_anCellY[cell];
                // Eight fixed characters, then a random ninth byte that may be zero or anything
                // else.
                std::memcpy(dlg.m_aszSlotValueText[slot].data(), "  12##00", 8);
                dlg.m_aszSlotValueText[slot][8] = static_cast<char>(pick(256));
            }
            dlg.m_bShowGrid = 1;
            dlg.m_bFullRedraw = 0;
            // The second paint runs on the state the first one left behind.
            dlg.OnPaint();
            dlg.OnPaint();
        }
    }
    // No reading, graphics or painting step in any round may have raised a box.
    EXPECT_TRUE(host.Boxes().empty());
    gfx::SetImageSource({});
}
