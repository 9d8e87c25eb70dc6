// The text-log-to-csv converter: rows of a small text capture, odd lines among them, and the command
// with its dialog and boxes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "logging/CaptureFormat.h"
#include "logging/LogToCsv.h"
#include "support/ByteSource.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"
#include "support/TestHost.h"
#include "support/Wait.h"

namespace {

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int k = 0; k < times; ++k) out += text;
    return out;
}

const std::string kFixture = std::string(TAVIX_FIXTURES) + "/logging/small_log.txt";

const std::string kHeader =
    "TIME , DATE, Index, ENGINE,0,TEMP,1,FUEL,2,OIL,3,NOTUSED ,4,NOTUSED ,5,NOTUSED ,6,"
    "NOTUSED ,7,NOTUSED ,8,NOTUSED ,9,NOTUSED ,A,NOTUSED ,B,NOTUSED ,C,NOTUSED ,D,"
    "NOTUSED ,E,NOTUSED ,F,,\n";

TEST(LogToCsv, RowsOfASmallTextLog) {
    auto in = io::TextReader::Open(kFixture);
    ASSERT_TRUE(in);
    const std::optional<std::string> csv = logging::ConvertLogText(*in);
    ASSERT_TRUE(csv);
    // The first line names the channels and is converted as well; the received sentence between the
    // rows is not a row; the last row has only two cells, the rest read as blanks.
    EXPECT_EQ(*csv, kHeader + " 01/31/24,23:59:59,000042, 1500 ,127, 82.5 ,010,  75  ,255, ABCD ,000," +
                        Repeat(" 00000,000,", 12) + ",\n" +
                        " 02/01/24,00:00:01,000043, 1510 ,128, 83.0 ,011,  74  ,254, ABCE ,031," +
                        Repeat(" 00000,000,", 12) + ",\n" +
                        " 02/01/24,00:00:02,000044, 1510 ,128, 83.0 ,011," + Repeat("      ,000,", 14) +
                        ",\n");
    // A network link's log starts with the hex sentences it logs at once, before the first row: the
    // channel names come from that row.
    auto later = io::TextReader::FromBytes("$PZRQN,01F200,0001D4C0,01,00A00F0000000000*3C\r\n" +
                                           *io::ReadFileBytes(kFixture));
    EXPECT_EQ(logging::ConvertLogText(later), csv);
}

// A log read a chunk at a time converts to the bytes it converts to when read whole, wherever the
// chunks end: a row split across reads is still one row.
TEST(LogToCsv, ReadChunksDoNotChangeTheRows) {
    const std::string log = *io::ReadFileBytes(kFixture);
    std::string lf = log;
    std::erase(lf, '\r');
    const std::string logs[] = {
        log,
        lf,
        "$PZRQN,01F200,0001D4C0,01,00A00F0000000000*3C\r\n" + log,
        "20240131235959,000042,\r\n",
        log + std::string(700, '9') + "\r\n" + log,  // a line past the limit comes in pieces
        "no row at all\r\n",
    };
    TempDir dir;
    for (const std::string& text : logs) {
        auto whole = io::TextReader::FromBytes(text);
        const std::optional<std::string> expected = logging::ConvertLogText(whole);
        ASSERT_TRUE(expected);
        dir.Write("run.txt", text);
        for (std::size_t chunk : {1u, 2u, 7u, 550u, 551u, 553u, 4096u}) {
            SCOPED_TRACE(testing::Message() << chunk << " " << text.substr(0, 30));
            auto streamed = io::TextReader::FromSource(SourceOf(text), chunk);
            std::string csv;
            EXPECT_TRUE(logging::ConvertLogRows(streamed, [&csv](std::string_view line) {
                csv += line;
                return true;
            }));
            EXPECT_EQ(csv, *expected);
            EXPECT_EQ(logging::ConvertLogFile(dir.File("run.txt"), dir.File("run.csv"), chunk), std::nullopt);
            EXPECT_EQ(dir.Read("run.csv"), logging::TextModeBytes(*expected));
        }
    }
}

// Each row is handed on as soon as it is made: converting holds a read chunk and a line, never the
// log or the csv.
TEST(LogToCsv, RowsGoOutAsTheLogIsRead) {
    const std::string fixture = io::ReadFileBytes(kFixture).value();
    const std::string row = fixture.substr(0, fixture.find('\n') + 1);  // the first row
    std::string log;
    for (int k = 0; k < 2000; ++k) log += row;
    std::size_t given = 0;
    auto in = io::TextReader::FromSource(SourceOf(log, &given), 1024);
    std::size_t lines = 0;
    EXPECT_TRUE(logging::ConvertLogRows(in, [&](std::string_view) {
        // The header and the first row come out of the first row; row n of the rest out of row n.
        const std::size_t rowsRead = lines == 0 ? 1 : lines;
        EXPECT_LE(given, rowsRead * row.size() + 1024) << lines;
        ++lines;
        return true;
    }));
    EXPECT_EQ(lines, 2001u);
}

// A read that fails after some rows ends the conversion as failed, not as a shorter csv.
TEST(LogToCsv, AReadErrorPartWayFailsTheConversion) {
    auto rows = SourceOf(*io::ReadFileBytes(kFixture) + *io::ReadFileBytes(kFixture));
    auto in = io::TextReader::FromSource(
        [&rows](char* buffer, std::size_t size) -> long {
            const long n = rows(buffer, size);
            if (n > 0) return n;
            errno = EIO;  // the read after the last byte fails instead of ending the file
            return -1;
        },
        100);
    std::size_t lines = 0;
    EXPECT_FALSE(logging::ConvertLogRows(in, [&lines](std::string_view) { return ++lines > 0; }));
    EXPECT_EQ(in.ReadError(), EIO);
    EXPECT_EQ(lines, 7u) << "the rows before the failure were made";
}

TEST(LogToCsv, WhatIsARow) {
    const std::string time = "20240131235959,000042,";
    EXPECT_TRUE(logging::IsLogRow(time));
    EXPECT_FALSE(logging::IsLogRow("$PZRQN,01F200,0001D4C0,01,00*3C"));
    EXPECT_FALSE(logging::IsLogRow("2024013123595,000042,x"));
    EXPECT_FALSE(logging::IsLogRow(""));
    // A row too short for any cell still gives its date, time and count.
    EXPECT_EQ(logging::CsvRowLine(time), " 01/31/24,23:59:59,000042," + Repeat("      ,000,", 16) + ",\n");
}

TEST(LogToCsv, OutputNameAndEmptyInput) {
    EXPECT_EQ(logging::CsvPathFor("/logs/run.txt"), "/logs/run.csv");
    auto empty = io::TextReader::FromBytes("");
    EXPECT_FALSE(logging::ConvertLogText(empty));
    // A single line: the header and its own row; a final line feed adds nothing.
    auto one = io::TextReader::FromBytes("20240131235959,000042,\r\n");
    EXPECT_EQ(*logging::ConvertLogText(one), "TIME , DATE, Index, " + Repeat("        , ,", 16) + ",\n" +
                                                 logging::CsvRowLine("20240131235959,000042,"));
}

struct Command {
    TempDir dir;
    TestHost host;
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& b : host.Boxes()) texts.push_back(b.caption + ": " + b.text);
        return texts;
    }
};

TEST(LogToCsvCommand, ConvertsTheChosenLogBesideIt) {
    Command c;
    const std::string bytes = *io::ReadFileBytes(kFixture);
    c.dir.Write("run.txt", bytes);
    c.host.ChooseNextFile(c.dir.File("run.txt"));
    logging::ConvertLogFileCommand(c.host, "Tavix_Log.txt");
    ASSERT_EQ(c.host.FileDialogs().size(), 1u);
    const ui::FileDialogRequest request = c.host.FileDialogs()[0];
    EXPECT_FALSE(request.open);
    EXPECT_EQ(request.defaultExt, "txt");
    EXPECT_EQ(request.fileName, "Tavix_Log.txt");
    EXPECT_EQ(request.filter, "Text Files (*.txt)|*.txt||");
    EXPECT_EQ(c.Boxes(), std::vector<std::string>{"Status: File Converted"});
    const std::string csv = c.dir.Read("run.csv");
    EXPECT_EQ(csv.substr(0, 26), "TIME , DATE, Index, ENGINE");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\r'), 4);  // written with CR LF
    EXPECT_EQ(c.dir.Read("run.txt"), bytes);
}

TEST(LogToCsvCommand, FailuresLeaveFilesAlone) {
    {
        Command c;  // cancelled: nothing happens
        c.host.ChooseNextFile(std::nullopt);
        logging::ConvertLogFileCommand(c.host, "");
        EXPECT_TRUE(c.Boxes().empty());
    }
    {
        Command c;  // a log named .csv would be replaced by its own conversion
        c.dir.Write("run.csv", "20240131235959,000042,\r\n");
        c.host.ChooseNextFile(c.dir.File("run.csv"));
        logging::ConvertLogFileCommand(c.host, "");
        EXPECT_EQ(c.Boxes(), std::vector<std::string>{"Error: " + c.dir.File("run.csv") +
                                                      "\nthe log would be replaced by its own conversion"});
        EXPECT_EQ(c.dir.Read("run.csv"), "20240131235959,000042,\r\n");
    }
    {
        Command c;
        c.host.ChooseNextFile(c.dir.File("missing.txt"));
        logging::ConvertLogFileCommand(c.host, "");
        EXPECT_EQ(c.Boxes(), std::vector<std::string>{"Error: " + c.dir.File("missing.txt") +
                                                      "\ncannot open the log: No such file or directory"});
    }
    {
        Command c;  // a read-only csv (a capture kept for playback) is not replaced
        c.dir.Write("run.txt", *io::ReadFileBytes(kFixture));
        c.dir.Write("run.csv", "kept");
        ASSERT_EQ(::chmod(c.dir.File("run.csv").c_str(), 0444), 0);
        c.host.ChooseNextFile(c.dir.File("run.txt"));
        logging::ConvertLogFileCommand(c.host, "");
        EXPECT_EQ(c.Boxes(),
                  std::vector<std::string>{"Error: " + c.dir.File("run.csv") + "\nthe file is read-only"});
        EXPECT_EQ(c.dir.Read("run.csv"), "kept");
    }
    {
        Command c;
        c.dir.Write("empty.txt", "");
        c.dir.Write("empty.csv", "old");
        c.host.ChooseNextFile(c.dir.File("empty.txt"));
        logging::ConvertLogFileCommand(c.host, "");
        EXPECT_EQ(c.Boxes(), std::vector<std::string>{"Error: Error Reading from file\n" +
                                                      c.dir.File("empty.txt") + ": the log is empty"});
        EXPECT_EQ(c.dir.Read("empty.csv"), "old");
    }
}

// A log longer than any bound a whole-file read would set converts, to the bytes its rows give. Its
// first 64 MiB are zero bytes, as a power cut can leave in a file, so the test is quick: they are not
// rows.
TEST(LogToCsvCommand, ALogOfAnyLengthConverts) {
    Command c;
    const std::string rows = *io::ReadFileBytes(kFixture);
    constexpr off_t kZeros = 64 * 1024 * 1024 + 1;
    c.dir.Write("long.txt", "");
    ASSERT_EQ(::truncate(c.dir.File("long.txt").c_str(), kZeros), 0);
    {
        std::ofstream out(c.dir.File("long.txt"), std::ios::binary | std::ios::app);
        out << "\r\n" << rows;
    }
    c.host.ChooseNextFile(c.dir.File("long.txt"));
    logging::ConvertLogFileCommand(c.host, "");
    EXPECT_EQ(c.Boxes(), std::vector<std::string>{"Status: File Converted"});
    auto in = io::TextReader::FromBytes(rows);
    EXPECT_EQ(c.dir.Read("long.csv"), logging::TextModeBytes(*logging::ConvertLogText(in)));
}

// A conversion that fails part way leaves the old csv byte for byte and no temporary file, and its
// box says what failed.
TEST(LogToCsvCommand, AFailurePartWayKeepsTheOldCsv) {
    TempDir dir;
    const std::string old = "old csv\r\n\xE9\r\n";
    const std::string log = *io::ReadFileBytes(kFixture);
    std::string longLog;
    for (int k = 0; k < 500; ++k) longLog += log;
    dir.Write("run.txt", longLog);
    dir.Write("run.csv", old);
    // The disk takes the first 64 KiB only.
    EXPECT_EQ(RunWithFileSizeLimit(64 * 1024,
                                   [&] {
                                       return logging::ConvertLogFile(dir.File("run.txt"),
                                                                      dir.File("run.csv"))
                                           .value_or("converted");
                                   }),
              "Error Writing to file\n" + dir.File("run.csv") +
                  ": cannot write the temporary file: File too large");
    EXPECT_EQ(dir.Read("run.csv"), old);
    // A log that cannot be read: the process's own memory at address 0, a regular file of the kernel's
    // whose reading fails.
    ASSERT_EQ(::symlink("/proc/self/mem", dir.File("mem.txt").c_str()), 0);
    dir.Write("mem.csv", old);
    EXPECT_EQ(
        logging::ConvertLogFile(dir.File("mem.txt"), dir.File("mem.csv")),
        "Error Reading from file\n" + dir.File("mem.txt") + ": cannot read the log: Input/output error");
    EXPECT_EQ(dir.Read("mem.csv"), old);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"mem.csv", "mem.txt", "run.csv", "run.txt"}));
}

// A FIFO, a device or a folder chosen as the log is refused at once: nothing waits for a writer or
// reads without end. Something else than a file where the csv goes is left as it is.
TEST(LogToCsvCommand, WhatIsNotARegularFileIsRefused) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo.txt").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/null", dir.File("null.txt").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.File("folder.txt").c_str(), 0700), 0);
    for (const char* name : {"fifo.txt", "null.txt", "folder.txt"}) {
        SCOPED_TRACE(name);
        std::atomic<bool> done{false};
        std::optional<std::string> failed;
        std::thread convert([&] {
            failed = logging::ConvertLogFile(dir.File(name), logging::CsvPathFor(dir.File(name)));
            done = true;
        });
        const bool atOnce = testsupport::Eventually([&] { return done.load(); });
        if (!atOnce) {
            // The conversion waits for a writer: open and close one so the test ends.
            const int writer = ::open(dir.File(name).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) ::close(writer);
        }
        convert.join();
        EXPECT_TRUE(atOnce) << "the conversion waited";
        EXPECT_EQ(failed, dir.File(name) + "\ncannot open the log: it is not a regular file");
    }
    dir.Write("run.txt", *io::ReadFileBytes(kFixture));
    ASSERT_EQ(::mkdir(dir.File("run.csv").c_str(), 0700), 0);
    EXPECT_EQ(logging::ConvertLogFile(dir.File("run.txt"), dir.File("run.csv")),
              dir.File("run.csv") + "\nit is not a regular file");
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("run.csv")));
}

}  // namespace
