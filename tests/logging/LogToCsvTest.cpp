// The text-log-to-csv converter: rows of a small text capture, odd lines among them, and the command
// with its dialog and boxes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "logging/LogToCsv.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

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
        EXPECT_EQ(c.Boxes(), std::vector<std::string>{"Error: " + c.dir.File("run.csv")});
        EXPECT_EQ(c.dir.Read("run.csv"), "20240131235959,000042,\r\n");
    }
    {
        Command c;
        c.host.ChooseNextFile(c.dir.File("missing.txt"));
        logging::ConvertLogFileCommand(c.host, "");
        EXPECT_EQ(c.Boxes(), std::vector<std::string>{"Error: " + c.dir.File("missing.txt")});
    }
    {
        Command c;  // a read-only csv (a capture kept for playback) is not replaced
        c.dir.Write("run.txt", *io::ReadFileBytes(kFixture));
        c.dir.Write("run.csv", "kept");
        ASSERT_EQ(::chmod(c.dir.File("run.csv").c_str(), 0444), 0);
        c.host.ChooseNextFile(c.dir.File("run.txt"));
        logging::ConvertLogFileCommand(c.host, "");
        EXPECT_EQ(c.Boxes(), std::vector<std::string>{"Error: " + c.dir.File("run.csv")});
        EXPECT_EQ(c.dir.Read("run.csv"), "kept");
    }
    {
        Command c;
        c.dir.Write("empty.txt", "");
        c.dir.Write("empty.csv", "old");
        c.host.ChooseNextFile(c.dir.File("empty.txt"));
        logging::ConvertLogFileCommand(c.host, "");
        EXPECT_EQ(c.Boxes(), std::vector<std::string>{"Error: Error Reading from file"});
        EXPECT_EQ(c.dir.Read("empty.csv"), "old");
    }
}

}  // namespace
