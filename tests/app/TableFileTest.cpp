/*
 * Tests how table text is parsed into a byte image and how the main dialog's ReadTableFile finds,
 * asks for and reports table files. ParseTableFile reads a "[TABLE]" header and then one "db" line
 * per record, writing each record into the image it is given. TableParseMessage turns the parse
 * result into the text shown to the user. ReadTableFile looks in m_strProjectDir, may ask with the
 * host's file chooser, and shows an "Error" box when a file is missing or a line is bad. Most
 * cases pre-fill the image with kUntouched so that every byte the parse did not write can be
 * checked.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "app/CData_ViewerDlg.h"
#include "app/TableFile.h"
#include "platform/io/TextFile.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace {

using Status = app::TableParseResult::Status;
// Fill value for image bytes the parse must not write.
constexpr std::uint8_t kUntouched = 0xEE;

// Copies count bytes from index from as a string; the caller keeps the range inside image.
std::string Bytes(const std::vector<std::uint8_t>& image, std::size_t from, std::size_t count) {
    return std::string(image.begin() + from, image.begin() + from + count);
}

struct ParseCase {
    const char* what;
    std::string file;
    Status status;
    // The image bytes from index 0 onward must equal this string; every later byte must still hold
    // kUntouched.
    std::string expectedStart;  // image bytes from 0 (the rest must be untouched)
    std::string message;        // for the file "x.txt"
};

TEST(TableFileParse, Cases) {
    const std::string hdr = "[TABLE][7000][1][512]\r\n";
    // Only upper-case hex digits count, and any other character reads as 0: "%aF" gives 0 then 15,
    // which is 0x0F. A word line takes its first eight characters after "db '" and pads with NUL.
    // "Line n" in a message counts the data lines read before the bad one.
    const std::vector<ParseCase> cases = {
        {"text around the tag", "xx[TABLE][7000][1][512] yy\r\ndb %A5;x\r\n", Status::Loaded, "\xA5", ""},
        {"tag in lower case", "[table][7000][1][512]\r\ndb %A5;x\r\n", Status::NoTableTag, "",
         "Wrong File Format - [TABLE] x.txt"},
        {"header only", hdr, Status::Loaded, "", ""},
        {"header without line end", "[TABLE]", Status::Loaded, "", ""},
        {"empty file", "", Status::NothingRead, "", "Error Reading from file"},
        {"last line without line end", hdr + "db %A5;x\r\ndb %3C", Status::Loaded, "\xA5\x3C", ""},
        {"lower-case and other digits", hdr + "db %ff;\r\ndb %G1;\r\ndb %aF;\r\n", Status::Loaded,
         std::string("\x00\x01\x0F", 3), ""},
        {"byte line without digits", hdr + "db %", Status::Loaded, std::string(1, '\0'), ""},
        {"word line kept as it stands", "[TABLE][6800][8][128]\r\ndb 'AB #  CD' ; 0 \r\n", Status::Loaded,
         "AB #  CD", ""},
        {"short word line padded with NUL", "[TABLE][6800][8][128]\r\ndb 'AB'\r\n", Status::Loaded,
         std::string("AB'\0\0\0\0\0", 8), ""},
        {"blank line after three lines", hdr + "db %01;\r\ndb %02;\r\ndb %03;\r\n\r\ndb %04;\r\n",
         Status::BadLine, "\x01\x02\x03", "Error Format must be db '########' x.txt  Line 3 \n\r \n"},
        {"leading blank", hdr + " db %01;\r\n", Status::BadLine, "",
         "Error Format must be db '########' x.txt  Line 0 \n\r  db %01;\n"},
        {"upper-case DB", hdr + "DB %01;", Status::BadLine, "",
         "Error Format must be db '########' x.txt  Line 0 \n\r DB %01;"},
        {"two blanks after db", hdr + "db  %01;\r\n", Status::BadLine, "",
         "Error Format must be db '########' x.txt  Line 0 \n\r db  %01;\n"},
        // 79 characters before the line end: the 80th-buffer read splits it and the rest is no data line.
        {"line longer than 78", hdr + "db %05;" + std::string(72, 'c') + "\r\n", Status::BadLine, "\x05",
         "Error Format must be db '########' x.txt  Line 1 \n\r \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // 64 bytes, more than any case writes, so stray writes past expectedStart show up.
        std::vector<std::uint8_t> image(64, kUntouched);
        const auto result = app::ParseTableFile(c.file, image);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(Bytes(image, 0, c.expectedStart.size()), c.expectedStart);
        for (std::size_t i = c.expectedStart.size(); i < image.size(); ++i)
            ASSERT_EQ(image[i], kUntouched) << "byte " << i;
        EXPECT_EQ(app::TableParseMessage(result, "x.txt"), c.message);
    }
}

TEST(TableFileParse, CrLfAndLfGiveTheSameImage) {
    std::string lf = "[TABLE][0800][8][256]\n";
    for (int n = 0; n < 40; ++n) {
        char word[9];
        // For example, n=1 gives "   3" then "01" then "FE": eight characters plus the NUL, which
        // fits word[9].
        std::snprintf(word, sizeof word, "%4d%02X%02X", n * 3, n, 255 - n);
        lf += std::string("db '") + word + "'; row " + std::to_string(n) + "\n";
    }
    // "db ' #  # ##';" is 14 characters, so with 64 more the line is exactly 78 long and is not
    // split.
    lf += "db ' #  # ##';" + std::string(64, 'z') + "\n";  // 78 characters before the line end
    lf += "db 'LAST    '";
    std::string crlf;
    for (char c : lf) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    std::vector<std::uint8_t> a(2048, 0), b(2048, 0);
    const auto ra = app::ParseTableFile(lf, a);
    const auto rb = app::ParseTableFile(crlf, b);
    ASSERT_TRUE(ra.ok());
    ASSERT_TRUE(rb.ok());
    // 40 rows, the 78-character line and the last line with no line end make 42.
    EXPECT_EQ(ra.dataLines, 42);
    EXPECT_EQ(a, b);
    // Records 40 and 41 start at 8 × 40 = 320.
    EXPECT_EQ(Bytes(a, 8 * 40, 16), " #  # ##LAST    ");
}

TEST(TableFileParse, NeverWritesPastTheImage) {
    // A label file with the 128 words its header names, loaded into the 740-byte label image.
    std::string file = "[TABLE][6800][8][128]\r\n";
    for (int n = 0; n < 128; ++n) file += "db 'ABCDEFGH' ; " + std::to_string(n) + " \r\n";
    // 740 / 8 is 92.5, so records 0 to 91 fit whole and record 92 gets only "ABCD" at bytes 736 to
    // 739. The 64 extra bytes past the span must stay untouched.
    std::vector<std::uint8_t> buffer(740 + 64, kUntouched);
    const auto result = app::ParseTableFile(file, std::span(buffer).first(740));
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.dataLines, 128);
    EXPECT_EQ(result.linesPastImage, 128 - 92);  // record 92 only half fits
    EXPECT_EQ(Bytes(buffer, 728, 12), "ABCDEFGHABCD");
    for (std::size_t i = 740; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], kUntouched);

    // Byte lines past a small image.
    std::vector<std::uint8_t> small(3 + 8, kUntouched);
    // Five byte lines into a 3-byte span: two lie past it, and byte 3 of the buffer keeps 0xEE.
    const auto r2 = app::ParseTableFile("[TABLE]\r\ndb %01\r\ndb %02\r\ndb %03\r\ndb %04\r\ndb %05\r\n",
                                        std::span(small).first(3));
    EXPECT_TRUE(r2.ok());
    EXPECT_EQ(r2.linesPastImage, 2);
    EXPECT_EQ(Bytes(small, 0, 4), "\x01\x02\x03\xEE");
}

class ReadTableFileTest : public ::testing::Test {
  protected:
    // ReadTableFile joins names to this folder, so it needs the trailing slash.
    ReadTableFileTest() { dlg.m_strProjectDir = dir.Path() + "/"; }
    TempDir dir;
    TestHost host;
    CData_ViewerDlg dlg{host};
};

TEST_F(ReadTableFileTest, LoadsFromTheProjectFolderWithoutAsking) {
    // The file on disk is "Options.TXT" but the name asked is "options.txt"; the lookup still
    // finds it, and the name asked is what comes back.
    dir.Write("Options.TXT", "[TABLE][7800][1][512]\r\ndb %10;x\r\ndb %81;y\r\n");
    dlg.m_tblOptions.fill(0x77);
    EXPECT_EQ(dlg.ReadTableFile("options.txt", dlg.m_tblOptions, 0), "options.txt");
    EXPECT_EQ(dlg.m_tblOptions[0], 0x10);
    EXPECT_EQ(dlg.m_tblOptions[1], 0x81);
    EXPECT_EQ(dlg.m_tblOptions[2], 0x77);  // never cleared
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_TRUE(host.FileDialogs().empty());
}

TEST_F(ReadTableFileTest, AskAndCancelLeavesTheImage) {
    dlg.m_tblCal[3].fill(0x55);
    host.ChooseNextFile(std::nullopt);
    // With a third argument of 1 the chooser opens first. Cancelling it returns "" and leaves the
    // image as it was.
    EXPECT_EQ(dlg.ReadTableFile("Calibration Table 3 ", dlg.m_tblCal[3], 1), "");
    ASSERT_EQ(host.FileDialogs().size(), 1u);
    const auto request = host.FileDialogs()[0];
    EXPECT_TRUE(request.open);
    EXPECT_EQ(request.defaultExt, "txt");
    EXPECT_EQ(request.fileName, "Calibration Table 3 ");
    EXPECT_EQ(request.filter, app::kTableFileFilter);
    EXPECT_EQ(dlg.m_tblCal[3][0], 0x55);
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(ReadTableFileTest, PickedFileIsTakenFromTheProjectFolder) {
    dir.Write("pages.txt", "[TABLE][7000][1][512]\r\ndb %06;DISPLAY  00-PAGE 00 \r\n");
    // Only the picked file's name is used; it is looked up in the project folder, not in the
    // folder it was picked from.
    host.ChooseNextFile("/somewhere/else/pages.txt");
    EXPECT_EQ(dlg.ReadTableFile("Page Descriptions", dlg.m_tblPages, 1), "pages.txt");
    EXPECT_EQ(dlg.m_abPageKind[0][0], 0x06);
}

TEST_F(ReadTableFileTest, MissingFileAsksOnceMoreThenShowsTheName) {
    // The asked name is missing, so the chooser opens once with it. The pick is missing too, so an
    // "Error" box shows the pick's name and the call returns "".
    host.ChooseNextFile("/elsewhere/other.txt");
    EXPECT_EQ(dlg.ReadTableFile("labels.txt", dlg.m_tblDisplayLabels, 0), "");
    ASSERT_EQ(host.FileDialogs().size(), 1u);
    EXPECT_EQ(host.FileDialogs()[0].fileName, "labels.txt");
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, "other.txt");
    EXPECT_EQ(host.Boxes()[0].caption, "Error");

    // The second pick is found.
    host.ClearRecord();
    dir.Write("labels.txt", "[TABLE][6800][8][128]\r\ndb 'RPM     ' ; 0 \r\n");
    host.ChooseNextFile(dir.File("labels.txt"));
    // The asked name is gone but the pick is in the project folder, so the pick's name comes back.
    EXPECT_EQ(dlg.ReadTableFile("gone.txt", dlg.m_tblDisplayLabels, 0), "labels.txt");
    EXPECT_EQ(std::string(dlg.m_tblDisplayLabels.begin(), dlg.m_tblDisplayLabels.begin() + 8), "RPM     ");
}

TEST_F(ReadTableFileTest, BadLineKeepsWhatWasReadAndReportsIt) {
    dir.Write("opt.txt", "[TABLE][7800][1][512]\r\ndb %01;\r\ndb %02;\r\nxx\r\ndb %04;\r\n");
    EXPECT_EQ(dlg.ReadTableFile("opt.txt", dlg.m_tblOptions, 0), "");
    EXPECT_EQ(dlg.m_tblOptions[0], 1);
    EXPECT_EQ(dlg.m_tblOptions[1], 2);
    EXPECT_EQ(dlg.m_tblOptions[2], 0);
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, "Error Format must be db '########' opt.txt  Line 2 \n\r xx\n");
    EXPECT_EQ(host.Boxes()[0].caption, "Error");
}

TEST_F(ReadTableFileTest, CalibrationEntriesLandWhereTheChannelUpdateReadsThem) {
    const auto sample = io::ReadFileBytes(std::string(TAVIX_FIXTURES) + "/cal_sample.txt");
    ASSERT_TRUE(sample.has_value());
    dir.Write("cal2.txt", *sample);
    EXPECT_EQ(dlg.ReadTableFile("cal2.txt", dlg.m_tblCal[2], 0), "cal2.txt");
    // Each calibration entry is eight bytes, so entry n starts at byte 8 × n.
    auto entry = [&](int n) {
        return std::string(dlg.m_tblCal[2].begin() + 8 * n, dlg.m_tblCal[2].begin() + 8 * n + 8);
    };
    EXPECT_EQ(entry(0), "   000FF");
    EXPECT_EQ(entry(7), "12.515F8");
    EXPECT_EQ(entry(255), " 510FD00");
}

}  // namespace
