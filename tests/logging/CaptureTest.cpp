// RECORD, the capture tick and the writers on a main window with a fixed clock (TZ=UTC) and files in
// a fresh folder. Files are compared byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>

#include "app/AppTestSupport.h"
#include "app/CData_ViewerDlg.h"
#include "app/MainWindow.h"
#include "decode/N2kFrameBuilder.h"
#include "links/ReaderCycle.h"
#include "logging/CaptureFormat.h"
#include "support/DemoProject.h"
#include "support/LinkFixtures.h"
#include "support/NamedButtonImages.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using links::ReaderKind;

// The same UTC builder: timegm reads the fields as UTC, so the expected file names and row times
// do not depend on the zone.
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

// Recorder seeds channel 0 with this line, so every row has one known non-reset cell ahead of the
// 15 reset cells.
const std::string kLine0 = "$IIXDR,G,#12.5#7F,G,ENGINE##0*00\r";

// The placeholder RECORD puts in channel k's line, as a cell of a text row.
std::string ResetCell(int k) {
    static const char kHex[] = "0123456789ABCDEF";
    return std::string("$IIXDR,G, 0000000,G,NOTUSED ") + kHex[k] + "*00,";
}

// The expected file bytes of one text row: the CRLF appears because the "\n" of a row is written
// in text mode.
std::string TextRow(const std::string& time, const std::string& count) {
    std::string row = time + "," + count + ",$IIXDR,G,#12.5#7F,G,ENGINE##0*00,";
    for (int k = 1; k < 16; ++k) row += ResetCell(k);
    return row + "\r\n";
}

Bytes Frame(std::uint32_t pgn, std::uint32_t timestamp, const Bytes& data, std::uint8_t source) {
    return decode::BuildN2kFrame(decode::kFrameReceived, {2, pgn, 0xFF, source, timestamp, data});
}

std::string AsText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Members are built in the order declared, so the manual clock exists before the window takes it.
// The destructor body stops logging before any member, the temp folder included, is destroyed.
struct Recorder {
    TempDir dir;
    TestHost host;
    io::ManualClock clock{Utc(2024, 1, 31, 14, 5, 0)};
    CData_ViewerDlg dlg{host, clock};

    // A one-second interval lets each test step the clock by single seconds to make a record due.
    Recorder() {
        dlg.m_strProjectDir = dir.Path() + "/";
        dlg.m_nCaptureSeconds = 1;
        dlg.m_astrXdrPlaceholder[0] = kLine0;
    }
    ~Recorder() { dlg.StopLogging(); }

    // Relative names are placed in the temp folder; an empty or absolute name is passed on
    // unchanged so that RECORD's own checks see it.
    void Record(const std::string& name) {
        dlg.m_strLogFile = name.empty() || name[0] == '/' ? name : dir.File(name);
        dlg.OnBnClickedRecord();
    }
    // One capture tick of a reader at the given time.
    void TickAt(std::time_t t, ReaderKind kind = ReaderKind::SerialText, const Bytes& block = {}) {
        clock.SetWall(t);
        std::lock_guard data(dlg.m_mxData);
        dlg.CaptureTimedRecord(static_cast<int>(kind), block.data(), static_cast<int>(block.size()), true);
    }
    // Runs the posted work first, since the error boxes and the stop that goes with them are
    // posted rather than shown at once.
    std::vector<std::string> Boxes() {
        host.RunPosted();
        std::vector<std::string> texts;
        for (const auto& b : host.Boxes()) texts.push_back(b.caption + ": " + b.text);
        return texts;
    }
};

// Recording starts at 14:05:00. The tick at that same second is not yet due, 14:05:01 writes count
// 0, the repeat at :01 is skipped and :02 writes count 1.
TEST(Capture, TextRowsCountFromZeroOnePerInterval) {
    Recorder r;
    r.Record("run.txt");
    ASSERT_EQ(r.dlg.m_bCapturing, 1);
    EXPECT_EQ(r.dlg.m_strStatus2, " recording .");
    EXPECT_EQ(r.dlg.m_astrXdrPlaceholder[15], "$IIXDR,G, 0000000,G,NOTUSED F*00\r");
    r.TickAt(Utc(2024, 1, 31, 14, 5, 0));  // the first record follows one interval later
    EXPECT_EQ(r.dir.Read("run.txt"), "");
    r.TickAt(Utc(2024, 1, 31, 14, 5, 1));
    r.TickAt(Utc(2024, 1, 31, 14, 5, 1));
    r.TickAt(Utc(2024, 1, 31, 14, 5, 2));
    EXPECT_EQ(r.dir.Read("run.txt"),
              TextRow("20240131140501", "000000") + TextRow("20240131140502", "000001"));
    EXPECT_EQ(r.dlg.m_strStatus2, " recording ... 2");

    // A second press stops; a third appends to the same file.
    r.dlg.OnBnClickedRecord();
    // The stop closes the file, and the title change shows the posted stop has run.
    EXPECT_EQ(r.dlg.m_bCapturing, 0);
    EXPECT_FALSE(r.dlg.m_fpCapture.IsOpen());
    EXPECT_EQ(r.dlg.WindowTitle(), "Log Complete");
    // The new row is 14:06:00 with count 000000. The count restarts, and the tick is already more
    // than one interval past the 14:05:02 start.
    r.Record("run.txt");
    r.TickAt(Utc(2024, 1, 31, 14, 6, 0));
    EXPECT_EQ(r.dir.Read("run.txt"), TextRow("20240131140501", "000000") +
                                         TextRow("20240131140502", "000001") +
                                         TextRow("20240131140600", "000000"));
    EXPECT_TRUE(r.Boxes().empty());
}

// The first due tick (14:05:01) writes only the header row, using the header count slot; the :02
// tick writes the first data row as 000001.
TEST(Capture, CsvStartsWithItsHeaderRowThenCountsFromOne) {
    Recorder r;
    r.Record("run.csv");
    r.TickAt(Utc(2024, 1, 31, 14, 5, 1));
    r.TickAt(Utc(2024, 1, 31, 14, 5, 2));
    std::string header = "Date Time, Count,ENGINE##,0  ,";
    // Reset channels give value " 000" and, for level digit '0', the level code 1.
    std::string row = "20240131140502,000001,#12.,  8,";
    for (int k = 1; k < 16; ++k) {
        header += std::string("NOTUSED ,") + "0123456789ABCDEF"[k] + " ,";
        row += " 000,  1,";
    }
    EXPECT_EQ(r.dir.Read("run.csv"), header + "\r\n" + row + "\r\n");
    // After the header row the kind drops to plain csv, so later ticks write data rows.
    EXPECT_EQ(r.dlg.m_nLogFormat, logging::kLogCsv);
}

// Each due record rewrites the whole page with just the latest row, into both the named file and
// WebData.htm. No file stays open between records.
TEST(Capture, WebLogHoldsTheLatestRowOnly) {
    Recorder r;
    r.dlg.m_strUnitD = "unit <D>";
    r.dlg.m_strUnitS = "unit & S";
    r.Record("web.htm");
    r.TickAt(Utc(2024, 1, 31, 14, 5, 1));
    r.dlg.m_astrXdrPlaceholder[0] = "$IIXDR,G,#99.9#FF,G,ENGINE##0*00\r";
    r.TickAt(Utc(2024, 1, 31, 14, 5, 2));
    // The unit D and S strings replace time and count and are escaped for the page.
    std::string row = "unit &lt;D&gt;,unit &amp; S,$IIXDR,G,#99.9#FF,G,ENGINE##0*00,";
    for (int k = 1; k < 16; ++k) row += ResetCell(k);
    const std::string page =
        "<HTML>\r\n<head>\r\n<Title> Torvanel Web Log File </Title>\r\n</head>\r\n<Body>\r\n" + row +
        "\r\n</Body>\r\n</HTML>\r\n";
    EXPECT_EQ(r.dir.Read("web.htm"), page);
    EXPECT_EQ(r.dir.Read("WebData.htm"), page);
    EXPECT_FALSE(r.dlg.m_fpCapture.IsOpen());
    // Both ticks after the 14:05:00 start were due, so the count is 2 although the page holds one
    // row.
    EXPECT_EQ(r.dlg.m_nCaptureCount, 2);

    // A block of binary frames becomes the page's body.
    const Bytes frame = Frame(127488, 0x10, {0x00, 0xA0, 0x0F, 0, 0, 0, 0, 0}, 0x10);
    {
        std::lock_guard data(r.dlg.m_mxData);
        r.dlg.LogN2kBinaryBlock(frame.data(), static_cast<int>(frame.size()));
    }
    EXPECT_EQ(r.dir.Read("web.htm"),
              "<HTML>\r\n<head>\r\n<Title> Torvanel Web Log File </Title>\r\n</head>\r\n<Body>\r\n" +
                  fixtures::Pzrqn(127488, 0x10, {0x00, 0xA0, 0x0F, 0, 0, 0, 0, 0}, 0x10) +
                  "</Body>\r\n</HTML>\r\n");
    EXPECT_EQ(r.dlg.m_strStatus, " recording ... ");
}

// The raw .ebl keeps every read's bytes in order, doubled bytes and the unlisted frame included.
// The .txt holds one hex sentence per whole frame, joining the frame split across reads two and
// three.
TEST(Capture, NetworkAndUsbCapturesHoldEveryBlockAsReceived) {
    // Frames with 10 bytes in time stamp, source and data: they arrive doubled and stay so in a raw log.
    const Bytes first = Frame(127488, 0x10101010, {0x00, 0x10, 0x10, 0x10, 0x00, 0x10, 0x02, 0x10}, 0x10);
    const Bytes second = Frame(127488, 0x3000, {0x00, 0xA0, 0x0F, 0, 0, 0, 0, 0}, 0x01);
    const Bytes unlisted = Frame(130310, 0x3100, {0x01, 0x02, 0x03, 0, 0, 0, 0, 0}, 0x02);  // not shown
    // Reads: a whole frame; the start of one; its rest and another; only a frame the dashboard ignores.
    const std::vector<std::string> reads = {AsText(first), AsText(second).substr(0, 5),
                                            AsText(second).substr(5) + AsText(first), AsText(unlisted)};
    const std::string text =
        fixtures::Pzrqn(127488, 0x10101010, {0x00, 0x10, 0x10, 0x10, 0x00, 0x10, 0x02, 0x10}, 0x10);
    const struct {
        const char* name;
        std::string contents;
    } logs[] = {
        {"raw.ebl", AsText(first) + AsText(second) + AsText(first) + AsText(unlisted)},
        {"run.txt", text + fixtures::Pzrqn(127488, 0x3000, {0x00, 0xA0, 0x0F, 0, 0, 0, 0, 0}, 0x01) + text +
                        fixtures::Pzrqn(130310, 0x3100, {0x01, 0x02, 0x03, 0, 0, 0, 0, 0}, 0x02)},
    };
    for (const auto& log : logs) {
        for (ReaderKind kind : {ReaderKind::Network, ReaderKind::Usb}) {
            Recorder r;
            r.Record(log.name);
            fixtures::ScriptedLink link;
            fixtures::RecordingSink sink;
            link.reads = {reads.begin(), reads.end()};
            // One reader cycle per scripted read; each cycle takes the next entry of link.reads.
            for (std::size_t k = 0; k < reads.size(); ++k) {
                if (kind == ReaderKind::Network)
                    links::NetworkCycle(r.dlg, link, sink, 3999, true);
                else
                    links::UsbCycle(r.dlg, link, sink, 790, true);
            }
            EXPECT_EQ(r.dir.Read(log.name), log.contents) << log.name;
            // Four reads leave the count at 4 in both the raw and the text file.
            EXPECT_EQ(r.dlg.m_nCaptureCount, 4) << log.name;
        }
    }
}

TEST(Capture, TextReadersRecordWhereTheirCycleSays) {
    const std::string hex = fixtures::Pzrqn(127488, 0x1000, {0x00, 0xA0, 0x0F, 0, 0, 0, 0, 0}, 0x01);
    const std::string xdr =
        fixtures::Xdr("  12#000", "DEPTH   ", 2) + fixtures::Xdr("  13#000", "DEPTH   ", 3);
    // Serial and USB readers write the timed row after the searches of every cycle; the network reader
    // only where it finds a transducer sentence, and it logs received hex sentences once they are whole.
    const struct {
        ReaderKind kind;
        std::string chunk;
        int rows;
        bool chunkLogged;
    } cases[] = {
        {ReaderKind::SerialText, hex, 1, false},
        {ReaderKind::Usb, hex, 1, false},
        {ReaderKind::Network, hex + hex, 0, true},  // the first is whole once text follows it
        {ReaderKind::Network, xdr, 1, false},
    };
    for (const auto& c : cases) {
        Recorder r;
        r.Record("run.txt");
        r.clock.SetWall(Utc(2024, 1, 31, 14, 5, 1));
        fixtures::ScriptedLink link;
        fixtures::RecordingSink sink;
        link.reads = {c.chunk};
        if (c.kind == ReaderKind::SerialText)
            links::SerialTextCycle(r.dlg, link, sink, 3999);
        else if (c.kind == ReaderKind::Usb)
            links::UsbCycle(r.dlg, link, sink, 790, false);
        else
            links::NetworkCycle(r.dlg, link, sink, 3999, false);
        const std::string file = r.dir.Read("run.txt");
        // A timed row, when one is written, is the first thing in the file and carries count
        // 000000 at 14:05:01.
        EXPECT_EQ(file.find("20240131140501,000000,") == 0, c.rows == 1) << static_cast<int>(c.kind) << file;
        EXPECT_EQ(file.ends_with(hex + "\r\n"), c.chunkLogged) << static_cast<int>(c.kind) << file;
        EXPECT_EQ(r.dlg.m_nCaptureCount, c.rows);
    }
}

// RECORD runs at 14:05:00, so only the ticks at :01 and :02 are due. Each writes the block raw, as
// a hex sentence, or as the csv header and then one row.
TEST(Capture, SerialBinaryRecordsItsBlockAtTheIntervalByKind) {
    const Bytes block = Frame(127488, 0x1000, {0x00, 0x10, 0x0F, 0, 0, 0, 0, 0}, 0x01);
    // csv: rows without the level-code cell (channel digit in the header), the header row first.
    std::string header = "Date Time, Count,ENGINE##,";
    std::string row = "20240131140502,000001,#12.,";
    for (int k = 1; k < 16; ++k) {
        header += "NOTUSED ,";
        row += " 000,";
    }
    const struct {
        const char* name;
        std::string contents;
    } cases[] = {
        {"raw.ebl", AsText(block) + AsText(block)},
        {"run.txt", fixtures::Pzrqn(127488, 0x1000, {0x00, 0x10, 0x0F, 0, 0, 0, 0, 0}, 0x01) +
                        fixtures::Pzrqn(127488, 0x1000, {0x00, 0x10, 0x0F, 0, 0, 0, 0, 0}, 0x01)},
        {"run.csv", header + "\r\n" + row + "\r\n"},
    };
    for (const auto& c : cases) {
        Recorder r;
        r.Record(c.name);
        r.TickAt(Utc(2024, 1, 31, 14, 5, 1), ReaderKind::SerialBinary, block);
        r.TickAt(Utc(2024, 1, 31, 14, 5, 1), ReaderKind::SerialBinary, block);  // not due
        r.TickAt(Utc(2024, 1, 31, 14, 5, 2), ReaderKind::SerialBinary, block);
        EXPECT_EQ(r.dir.Read(c.name), c.contents) << c.name;
    }
}

TEST(Capture, RawCaptureIsContinuedNotEmptied) {
    // A raw capture from an earlier session; RECORD and a connect that starts recording both go on
    // after its last byte.
    const Bytes block = Frame(127488, 0x1000, {0x00, 0x10, 0x0F, 0, 0, 0, 0, 0}, 0x01);
    // 27000 bytes stand for an earlier session; the file must still begin with them after both
    // restarts.
    const std::string earlier = std::string(27000, '\x5A');
    Recorder r;
    r.dir.Write("raw.ebl", earlier);
    const auto feed = [&r, &block] {
        fixtures::ScriptedLink link;
        fixtures::RecordingSink sink;
        link.reads = {AsText(block)};
        links::NetworkCycle(r.dlg, link, sink, 3999, true);
    };
    r.Record("raw.ebl");
    ASSERT_EQ(r.dlg.m_bCapturing, 1);
    feed();
    r.dlg.OnBnClickedRecord();  // stop
    EXPECT_EQ(r.dir.Read("raw.ebl"), earlier + AsText(block));
    // Starting from a connect also opens the raw file for appending rather than truncating it.
    r.dlg.StartCaptureOnConnect();
    ASSERT_EQ(r.dlg.m_bCapturing, 1);
    feed();
    r.dlg.StopLogging();
    EXPECT_EQ(r.dir.Read("raw.ebl"), earlier + AsText(block) + AsText(block));
    EXPECT_TRUE(r.Boxes().empty());
}

// On the binary path the csv kind follows the same interval rule. At 14:05:00 nothing is written,
// :01 gives the header and :02 gives row 000001, with no level cells.
TEST(Capture, CsvOnNetworkBinaryLinksWritesRowsAtTheInterval) {
    Recorder r;
    r.Record("run.csv");
    const Bytes block = Frame(127488, 0x1000, {0x00, 0x10, 0x0F, 0, 0, 0, 0, 0}, 0x01);
    const auto feed = [&r, &block](std::time_t t) {
        r.clock.SetWall(t);
        std::lock_guard data(r.dlg.m_mxData);
        r.dlg.LogN2kBinaryBlock(block.data(), static_cast<int>(block.size()));
    };
    feed(Utc(2024, 1, 31, 14, 5, 0));
    EXPECT_EQ(r.dir.Read("run.csv"), "");
    feed(Utc(2024, 1, 31, 14, 5, 1));
    feed(Utc(2024, 1, 31, 14, 5, 2));
    const std::string file = r.dir.Read("run.csv");
    EXPECT_EQ(file.substr(0, 26), "Date Time, Count,ENGINE##,");
    EXPECT_NE(file.find("\r\n20240131140502,000001,#12., 000,"), std::string::npos);
}

// A received line is added, with one more CRLF, only to a text log; a csv log is left empty, while
// the status text is set either way.
TEST(Capture, TextLogLinesGoOnlyToTextLogs) {
    for (const char* name : {"run.txt", "run.csv"}) {
        Recorder r;
        r.Record(name);
        std::lock_guard data(r.dlg.m_mxData);
        r.dlg.WriteTextLogLine("$PZRQN,01F200,00000000,01,00*00\r\n");
        EXPECT_EQ(r.dlg.m_strStatus, " recording ... ");
        EXPECT_EQ(r.dir.Read(name),
                  std::string(name) == "run.txt" ? "$PZRQN,01F200,00000000,01,00*00\r\n\r\n" : "");
    }
}

// The first file is named from RECORD's time (hour 14). Every tick in a new hour opens a new file,
// and the count runs on across files, 000000 to 000003, rather than restarting.
TEST(Capture, HourlyFilesFollowTheHourAcrossMidnightAndMonthEnd) {
    Recorder r;
    r.Record("run[DATEHOUR].txt");
    EXPECT_TRUE(std::filesystem::exists(r.dir.File("run2024013114.txt")));
    r.TickAt(Utc(2024, 1, 31, 14, 59, 59));
    r.TickAt(Utc(2024, 1, 31, 15, 0, 0));
    r.TickAt(Utc(2024, 1, 31, 23, 59, 59));
    r.TickAt(Utc(2024, 2, 1, 0, 0, 0));
    EXPECT_EQ(r.dir.Read("run2024013114.txt"), TextRow("20240131145959", "000000"));
    EXPECT_EQ(r.dir.Read("run2024013115.txt"), TextRow("20240131150000", "000001"));
    EXPECT_EQ(r.dir.Read("run2024013123.txt"), TextRow("20240131235959", "000002"));
    EXPECT_EQ(r.dir.Read("run2024020100.txt"), TextRow("20240201000000", "000003"));
    // After the last rotation the open capture is the file for hour 00 of 1 February.
    EXPECT_EQ(r.dlg.m_fpCapture.Path(), r.dir.File("run2024020100.txt"));
}

TEST(Capture, TheCaptureTickGoesOnWithTheTemplateRecordStartedWith) {
    // The capture file name is the user-interface thread's alone: one changed while recording (the
    // preferences, RECORD's double click) is not seen by a reader's capture tick, which rotates and
    // writes by RECORD's copy.
    Recorder r;
    r.Record("run[DATEHOUR].txt");
    // Changed after RECORD, so the tick below must ignore it and keep rotating by
    // run[DATEHOUR].txt.
    r.dlg.m_strLogFile = r.dir.File("other[DATEHOUR].csv");
    r.TickAt(Utc(2024, 1, 31, 15, 0, 0));
    EXPECT_EQ(r.dir.Read("run2024013115.txt"), TextRow("20240131150000", "000000"));
    EXPECT_FALSE(std::filesystem::exists(r.dir.File("other2024013115.csv")));
    EXPECT_EQ(r.dlg.m_fpCapture.Path(), r.dir.File("run2024013115.txt"));
}

// RECORD at 14:05:00 opens day20240131_20240131140500.csv. Each new day's file starts with the
// header, and the 00:00:05 rotation names both tokens from that time.
TEST(Capture, DailyCsvFilesEachStartWithTheHeader) {
    Recorder r;
    r.Record("day[DATEDAY]_[DATETIME].csv");
    EXPECT_TRUE(std::filesystem::exists(r.dir.File("day20240131_20240131140500.csv")));
    r.TickAt(Utc(2024, 1, 31, 14, 5, 1));
    r.TickAt(Utc(2024, 1, 31, 23, 0, 0));
    r.TickAt(Utc(2024, 2, 1, 0, 0, 5));  // every token of the new name is of the new time
    const std::string first = r.dir.Read("day20240131_20240131140500.csv");
    const std::string second = r.dir.Read("day20240201_20240201000005.csv");
    EXPECT_EQ(first.rfind("Date Time, Count,", 0), 0u);
    EXPECT_NE(first.find("\r\n20240131230000,000001,"), std::string::npos);
    EXPECT_EQ(second.rfind("Date Time, Count,", 0), 0u);
    EXPECT_EQ(second.find("\r\n"), second.size() - 2);  // the header row alone
}

TEST(Capture, AFileThatCannotBeOpenedAtRotationStopsTheRecording) {
    Recorder r;
    // Only the hour-14 folder exists, so RECORD can open its file but the rotation to hour 15
    // cannot.
    std::filesystem::create_directory(r.dir.File("2024013114"));
    r.Record("[DATEHOUR]/run.txt");
    ASSERT_EQ(r.dlg.m_bCapturing, 1);
    r.TickAt(Utc(2024, 1, 31, 14, 30, 0));
    r.TickAt(Utc(2024, 1, 31, 15, 0, 0));  // folder 2024013115 does not exist
    EXPECT_EQ(r.dlg.m_bCapturing, 0);
    EXPECT_FALSE(r.dlg.m_fpCapture.IsOpen());
    EXPECT_EQ(r.Boxes(), std::vector<std::string>{"Error: Could not Open Capture File"});
    EXPECT_EQ(r.dlg.WindowTitle(), "Log Complete");  // the posted stop ran
    // The row written before the failed rotation stays in the first file.
    EXPECT_EQ(r.dir.Read("2024013114/run.txt"), TextRow("20240131143000", "000000"));
}

TEST(Capture, AWriteErrorEndsTheRecording) {
    Recorder r;
    r.Record("full.txt");
    ASSERT_EQ(r.dlg.m_bCapturing, 1);
    {
        // The disk refuses every byte: a file size limit of 0 for this test's process, SIGXFSZ ignored
        // so the write itself reports it.
        rlimit before{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, before.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
        r.TickAt(Utc(2024, 1, 31, 14, 5, 1));
        ::setrlimit(RLIMIT_FSIZE, &before);
        ::signal(SIGXFSZ, oldHandler);
    }
    // The failed write is not counted, the file is closed and one error box is posted.
    EXPECT_EQ(r.dlg.m_bCapturing, 0);
    EXPECT_FALSE(r.dlg.m_fpCapture.IsOpen());
    EXPECT_EQ(r.dlg.m_nCaptureCount, 0);
    EXPECT_EQ(r.Boxes(), std::vector<std::string>{"Error: Error Writing to file"});
    r.TickAt(Utc(2024, 1, 31, 14, 5, 2));  // nothing more is tried
    EXPECT_EQ(r.Boxes().size(), 1u);
}

// Opening a FIFO to write waits for a reader, and a device takes whatever is written: neither is a
// capture. RECORD refuses each at once with the capture file message, whatever the log kind; the FIFO
// with a reader would open, so only the check of what opened refuses it. A link, even to a regular
// file, is not written through.
TEST(Capture, RecordTakesOnlyRegularFiles) {
    for (const char* name :
         {"fifo.txt", "read-fifo.csv", "null.txt", "null.ebl", "folder.htm", "linked.txt"}) {
        SCOPED_TRACE(name);
        Recorder r;
        // Every iteration makes all the special paths again in a fresh folder, then records just
        // the one name being traced.
        ASSERT_EQ(::mkfifo(r.dir.File("fifo.txt").c_str(), 0600), 0);
        ASSERT_EQ(::mkfifo(r.dir.File("read-fifo.csv").c_str(), 0600), 0);
        // A nonblocking reader opens at once and keeps the FIFO open, so a writer's open would
        // succeed and only the check of what was opened can refuse it.
        const int reader = ::open(r.dir.File("read-fifo.csv").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        ASSERT_EQ(::symlink("/dev/null", r.dir.File("null.txt").c_str()), 0);
        ASSERT_EQ(::symlink("/dev/null", r.dir.File("null.ebl").c_str()), 0);
        ASSERT_EQ(::mkdir(r.dir.File("folder.htm").c_str(), 0700), 0);
        r.dir.Write("elsewhere.txt", "kept");
        ASSERT_EQ(::symlink(r.dir.File("elsewhere.txt").c_str(), r.dir.File("linked.txt").c_str()), 0);
        r.Record(name);
        EXPECT_EQ(r.dlg.m_bCapturing, 0);
        EXPECT_FALSE(r.dlg.m_fpCapture.IsOpen());
        EXPECT_EQ(r.Boxes(), std::vector<std::string>{"Error: Could not Open Capture File"});
        // The symlink's target is left untouched.
        EXPECT_EQ(r.dir.Read("elsewhere.txt"), "kept");
        ::close(reader);
    }
}

// The FIFO for hour 15 has a reader, so opening it would succeed. The rotation must still refuse
// it and stop.
TEST(Capture, RotationOntoAFifoStopsTheRecording) {
    Recorder r;
    ASSERT_EQ(::mkfifo(r.dir.File("run2024013115.txt").c_str(), 0600), 0);
    const int reader = ::open(r.dir.File("run2024013115.txt").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    r.Record("run[DATEHOUR].txt");
    ASSERT_EQ(r.dlg.m_bCapturing, 1);
    r.TickAt(Utc(2024, 1, 31, 14, 30, 0));
    r.TickAt(Utc(2024, 1, 31, 15, 0, 0));
    EXPECT_EQ(r.dlg.m_bCapturing, 0);
    EXPECT_EQ(r.Boxes(), std::vector<std::string>{"Error: Could not Open Capture File"});
    EXPECT_EQ(r.dlg.WindowTitle(), "Log Complete");
    char byte;
    // With no data and no writer left, the nonblocking read returns 0 or fails, never a byte.
    EXPECT_LE(::read(reader, &byte, 1), 0);  // nothing went into the FIFO
    ::close(reader);
    EXPECT_EQ(r.dir.Read("run2024013114.txt"), TextRow("20240131143000", "000000"));
}

// An upper-case or unknown extension is refused just as an empty path is; a missing folder fails
// at the open instead.
TEST(Capture, RecordRefusesPathsItCannotUse) {
    const struct {
        const char* name;
        const char* box;
    } cases[] = {
        {"", "Error: No Log file path specified"},
        {"RUN.TXT", "Error: No Log file path specified"},
        {"run.log", "Error: No Log file path specified"},
        {"missing/run.txt", "Error: Could not Open Capture File"},
    };
    for (const auto& c : cases) {
        Recorder r;
        r.Record(c.name);
        EXPECT_EQ(r.dlg.m_bCapturing, 0) << c.name;
        EXPECT_EQ(r.Boxes(), std::vector<std::string>{c.box}) << c.name;
    }
}

// A file that cannot be written is not captured to, and its bytes stay unchanged.
TEST(Capture, AReadOnlyLogIsPlayedBackNotAppendedTo) {
    Recorder r;
    r.dir.Write("old.csv", "kept\r\n");
    ASSERT_EQ(::chmod(r.dir.File("old.csv").c_str(), 0444), 0);
    r.Record("old.csv");
    EXPECT_EQ(r.dlg.m_bCapturing, 0);
    EXPECT_FALSE(r.dlg.m_fpCapture.IsOpen());
    EXPECT_EQ(r.dir.Read("old.csv"), "kept\r\n");
}

// Unlike RECORD, a second start while capturing leaves capture on.
TEST(Capture, ConnectStartsARecordingButNeverStopsOne) {
    Recorder r;
    r.dlg.m_strLogFile = r.dir.File("run.txt");
    r.dlg.StartCaptureOnConnect();
    EXPECT_EQ(r.dlg.m_bCapturing, 1);
    r.dlg.StartCaptureOnConnect();
    EXPECT_EQ(r.dlg.m_bCapturing, 1);
}

// Shutting the links down also closes the capture file and clears the capturing flag.
TEST(Capture, ShutDownClosesTheCaptureFile) {
    Recorder r;
    r.Record("run.txt");
    r.dlg.StopLinksAndCloseHandles();
    EXPECT_FALSE(r.dlg.m_fpCapture.IsOpen());
    EXPECT_EQ(r.dlg.m_bCapturing, 0);
}

}  // namespace

namespace {

// The RECORD button of the main window on the demo project.
TEST(CaptureWindow, RecordButtonStartsAndStopsWithItsImages) {
    KeepCurrentDirectory keep;
    TempDir config, project;
    ASSERT_TRUE(CopyDemoProject(project.Path()));
    // The settings point the window at the copied demo project, so the dialog opens on it.
    io::SettingsStore::OpenFile(config.File("tavix.ini"))
        ->WriteString("ProjectFilePath", project.File("demo.zrp"));
    NamedButtonImages images;  // enough to see which picture a button shows
    TestHost host;
    CData_ViewerDlg dlg{host};
    dlg.m_strSettingsPath = config.File("tavix.ini");
    CMainWindow window(dlg);
    // The script runs while the modal dialog is up. Clicking control 1004 toggles RECORD, as the
    // checks on m_bCapturing show.
    host.ScriptNextDialog(
        [&](ui::DialogDriver& d) {
            const auto upImage = [&dlg] { return dlg.m_abtn[CData_ViewerDlg::kBtnRecord].Images()[0].name; };
            dlg.m_strLogFile = project.File("run.txt");
            EXPECT_EQ(upImage(), "RECORDU");
            EXPECT_TRUE(d.Click(1004));
            EXPECT_EQ(dlg.m_bCapturing, 1);
            EXPECT_EQ(upImage(), "RECORDD");
            // The title is set by posted work, so it must run before the title is read.
            host.RunPosted();
            EXPECT_EQ(d.GetDialog().GetWindowText(), ":: recording .");
            EXPECT_TRUE(d.Click(1004));
            EXPECT_EQ(dlg.m_bCapturing, 0);
            EXPECT_EQ(upImage(), "RECORDU");
            host.RunPosted();
            EXPECT_EQ(d.GetDialog().GetWindowText(), "Log Complete");
            // Closing with OK lets DoModal return, so the file check below runs after the dialog
            // ends.
            EXPECT_TRUE(d.Click(ui::IDOK));
        },
        102);
    window.DoModal();
    // The capture file named before the first click was created in the project folder.
    EXPECT_TRUE(std::filesystem::exists(project.File("run.txt")));
}

}  // namespace
