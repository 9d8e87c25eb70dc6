// The pure parts of the capture files: kinds, date tokens and rotation, rows, and the text form of
// binary blocks. Times are UTC (the tests run with TZ=UTC).
#include <gtest/gtest.h>

#include <ctime>

#include "decode/N2kFrameBuilder.h"
#include "logging/CaptureFormat.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a time_t from calendar fields read as UTC through timegm: the year is given in full and
// the month counts from 1, so Utc(2024, 1, 31, 14, 5, 9) fills tm_year 124 and tm_mon 0.
std::time_t Utc(int year, int month, int day, int hour, int minute, int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return timegm(&tm);
}

// A channel line as the channel update writes it: value 6 characters, level 2 hex digits, name 8.
std::string Line(const std::string& value, const std::string& level, const std::string& name, int channel) {
    // Turns the channel number into its one hex digit, so channel must be 0..15; the fixed "*00"
    // stands in the checksum place.
    static const char kHex[] = "0123456789ABCDEF";
    return "$IIXDR,G," + value + level + ",G," + name + kHex[channel] + "*00\r";
}

// Only the four lower-case extensions map to a log kind. ".htm" shares the text kind, ".csv"
// starts as the kind with a header row, and "xt", which has no dot, maps to none.
TEST(CaptureFormat, KindFollowsTheExactLowerCaseExtension) {
    const struct {
        const char* path;
        std::optional<int> format;
    } cases[] = {
        {"/logs/run.csv", logging::kLogCsvHeader}, {"/logs/run.txt", logging::kLogText},
        {"/logs/run.htm", logging::kLogText},      {"/logs/run.ebl", logging::kLogEbl},
        {"/logs/run.TXT", std::nullopt},           {"/logs/run.html", std::nullopt},
        {"/logs/run.log", std::nullopt},           {"xt", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(logging::LogFormatOfPath(c.path), c.format) << c.path;
}

// [DATETIME] gives YYYYMMDDHHMMSS, [DATE] and [DATEDAY] give YYYYMMDD, and [DATEHOUR] gives
// YYYYMMDDHH. A repeated token is replaced every time, while lower-case spellings stay as written.
TEST(CaptureFormat, EveryTokenIsExpandedWhereverItOccurs) {
    const std::time_t t = Utc(2024, 1, 31, 14, 5, 9);
    EXPECT_EQ(logging::ExpandDateTokens("/logs/run[DATEHOUR].txt", t), "/logs/run2024013114.txt");
    EXPECT_EQ(logging::ExpandDateTokens("[DATETIME]_[DATE]_[DATEHOUR]_[DATEDAY]_[DATE].csv", t),
              "20240131140509_20240131_2024013114_20240131_20240131.csv");
    EXPECT_EQ(logging::ExpandDateTokens("/logs/[date]run.txt", t), "/logs/[date]run.txt");
}

// Rotation compares the text that the hour or day token gives at the two times, not the numbers in
// it. 1 Feb 12:00 and 1 Mar 12:00 share day number 1, yet 20240201 differs from 20240301.
TEST(CaptureFormat, ANewFileIsDueWhenTheTokensTextChanges) {
    const struct {
        const char* path;
        std::time_t opened, now;
        bool due;
    } cases[] = {
        {"run[DATEHOUR].txt", Utc(2024, 1, 31, 14, 5), Utc(2024, 1, 31, 14, 59, 59), false},
        {"run[DATEHOUR].txt", Utc(2024, 1, 31, 14, 59, 59), Utc(2024, 1, 31, 15, 0), true},
        // Past midnight and past a month's end the hour and day numbers fall, yet the file changes.
        {"run[DATEHOUR].txt", Utc(2024, 1, 31, 23, 59, 59), Utc(2024, 2, 1, 0, 0), true},
        {"run[DATEDAY].txt", Utc(2024, 1, 31, 23, 59, 59), Utc(2024, 2, 1, 0, 0), true},
        {"run[DATEDAY].txt", Utc(2024, 2, 1, 0, 0), Utc(2024, 2, 1, 23, 59), false},
        {"run[DATEDAY].txt", Utc(2024, 2, 1, 12, 0), Utc(2024, 3, 1, 12, 0), true},  // same day number
        // Only the hour and day tokens rotate.
        {"run[DATE].txt", Utc(2024, 1, 31, 23, 0), Utc(2024, 2, 1, 1, 0), false},
        {"run[DATETIME].txt", Utc(2024, 1, 31, 23, 0), Utc(2024, 2, 1, 1, 0), false},
        {"run.txt", Utc(2024, 1, 31, 23, 0), Utc(2024, 2, 1, 1, 0), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(logging::CaptureFileDue(c.path, c.opened, c.now), c.due) << c.path << " " << c.now;
}

// Fills only channels 0, 1 and 15; the other lines keep empty strings. That shows how empty lines
// and the channel digit F come out.
class RowTest : public ::testing::Test {
  protected:
    logging::ChannelLines lines;
    void SetUp() override {
        lines[0] = Line("#12.5#", "7F", "ENGINE##", 0);
        lines[1] = Line("-3.25#", "0A", "TEMP####", 1);
        lines[15] = Line("  ON##", "FF", "PUMP####", 15);
    }
};

// Text and ebl cells are each line without its trailing \r, followed by a comma, and empty lines
// add nothing. The csv header kind takes the name (columns 20..27) and, with levels, the channel
// digit padded to three.
TEST_F(RowTest, CellsOfEachKind) {
    EXPECT_EQ(logging::RowCells(logging::kLogText, lines, true),
              "$IIXDR,G,#12.5#7F,G,ENGINE##0*00,$IIXDR,G,-3.25#0A,G,TEMP####1*00,"
              "$IIXDR,G,  ON##FF,G,PUMP####F*00,");
    EXPECT_EQ(logging::RowCells(logging::kLogEbl, lines, true),
              logging::RowCells(logging::kLogText, lines, true));
    // csv: four value characters and the code of the first level digit ('7' -> 8, '0' -> 1, 'F' -> 19).
    EXPECT_EQ(logging::RowCells(logging::kLogCsv, lines, true), "#12.,  8,-3.2,  1,  ON, 19,");
    EXPECT_EQ(logging::RowCells(logging::kLogCsvHeader, lines, true),
              "ENGINE##,0  ,TEMP####,1 ,PUMP####,F ,");
    EXPECT_EQ(logging::RowCells(logging::kLogCsv, lines, false), "#12.,-3.2,  ON,");
    EXPECT_EQ(logging::RowCells(logging::kLogCsvHeader, lines, false), "ENGINE##,TEMP####,PUMP####,");
}

TEST_F(RowTest, AShortLineZeroGivesDashesAndShortLinesAreReadSafely) {
    lines[0] = "$IIXDR,G,1";
    lines[2] = "$IIXDR";  // too short for its columns: what is there
    EXPECT_EQ(logging::RowCells(logging::kLogCsv, lines, true), "--------,-3.2,  1,,  0,  ON, 19,");
    EXPECT_EQ(logging::RowCells(logging::kLogCsvHeader, lines, true), "--------,TEMP####,1 ,, ,PUMP####,F ,");
    lines.fill("");
    EXPECT_EQ(logging::RowCells(logging::kLogText, lines, true), ",");
}

// A row is time, a six-digit zero-padded count, then the cells. The header kind puts "Date Time,
// Count," in their place, and the flag puts the unit D and S strings there.
TEST(CaptureFormat, Rows) {
    EXPECT_EQ(logging::LogRow(logging::kLogText, "a,b,", "20240131235959", 42, false, "D", "S"),
              "20240131235959,000042,a,b,\n");
    EXPECT_EQ(logging::LogRow(logging::kLogCsvHeader, "n,0  ,", "20240131235959", 0, false, "", ""),
              "Date Time, Count,n,0  ,\n");
    EXPECT_EQ(logging::LogRow(logging::kLogText, "a,", "20240131235959", 7, true, "unit d", "unit s"),
              "unit d,unit s,a,\n");
    EXPECT_EQ(logging::EscapeForPage("<b>&x</b>"), "&lt;b&gt;&amp;x&lt;/b&gt;");
}

// A lone \n grows to \r\n, while an existing \r\n and a lone \r are kept as they are.
TEST(CaptureFormat, TextModeEndsEveryLineWithOneCrLf) {
    EXPECT_EQ(logging::TextModeBytes("a\nb\r\nc\r"), "a\r\nb\r\nc\r");
    EXPECT_EQ(logging::TextModeBytes("\n\n"), "\r\n\r\n");
}

Bytes Frame(std::uint32_t pgn, std::uint32_t timestamp, const Bytes& data, std::uint8_t source) {
    return decode::BuildN2kFrame(decode::kFrameReceived, {2, pgn, 0xFF, source, timestamp, data});
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Wraps a body as an NMEA-style sentence: the XOR of every body character goes after '*' as two
// upper-case hex digits, followed by CRLF.
std::string Sentence(const std::string& body) {
    unsigned x = 0;
    for (char c : body) x ^= static_cast<unsigned char>(c);
    char sum[3];
    std::snprintf(sum, sizeof sum, "%02X", x);
    return "$" + body + "*" + sum + "\r\n";
}

// The two bytes before the first frame give no sentence. PGN 127488 becomes 01F200, time stamp
// 120000 becomes 0001D4C0, and each doubled 0x10 is written once.
TEST(CaptureFormat, BinaryBlocksBecomeHexSentences) {
    // The second frame has 10 bytes in its time stamp, source and data: they arrive doubled.
    const Bytes block =
        Join({Bytes{0x55, 0x10}, Frame(127488, 120000, {0x00, 0xA0, 0x0F, 0, 0, 0, 0, 0}, 0x01),
              Frame(127488, 0x10101010, {0x00, 0x10, 0x10, 0x02}, 0x10)});
    EXPECT_EQ(logging::N2kBlockText(block), Sentence("PZRQN,01F200,0001D4C0,01,00A00F0000000000") +
                                                Sentence("PZRQN,01F200,10101010,10,00101002"));
    // A frame failing its checksum is not written as a sentence that would pass its own.
    Bytes failing = Frame(127488, 120000, {0x00, 0xA0, 0x0F, 0, 0, 0, 0, 0}, 0x01);
    // Flipping one bit of a data byte makes the frame fail its check, so it adds nothing and the
    // output equals the good block's alone.
    failing[17] ^= 0x04;  // a data byte
    EXPECT_EQ(logging::N2kBlockText(Join({failing, block})), logging::N2kBlockText(block));
}

// The frame is cut at every byte. Alone, the head gives nothing. With a carry buffer, its bytes
// are kept and joined to the tail, so the two calls give exactly one whole sentence (130306 =
// 01FD02).
TEST(CaptureFormat, AFrameCutByTheBlockEndIsCarriedOrLeftOut) {
    const Bytes frame = Frame(130306, 0x2000, {0, 0xE8, 0x03, 0xB8, 0x7A, 0x02, 0xFF, 0xFF}, 0x10);
    const std::string whole = Sentence("PZRQN,01FD02,00002000,10,00E803B87A02FFFF");
    for (std::size_t cut = 1; cut < frame.size(); ++cut) {
        const Bytes head(frame.begin(), frame.begin() + static_cast<long>(cut));
        const Bytes tail(frame.begin() + static_cast<long>(cut), frame.end());
        EXPECT_EQ(logging::N2kBlockText(head), "") << cut;  // no read past the block
        std::vector<std::uint8_t> carry;
        const std::string first = logging::N2kBlockText(head, &carry);
        EXPECT_EQ(first + logging::N2kBlockText(tail, &carry), whole) << cut;
    }
}

}  // namespace
