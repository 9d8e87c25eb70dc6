/*
 * Checks the calibration table model without any dialog. It loads from bytes or a path, saves back
 * byte for byte and builds the messages for load and save failures. It also covers reading dials,
 * the COPY, scale, offset and interpolate commands, the N2k codes per group, parameter and unit,
 * and the name lists. Most checks load one fixture file, so the expected rows come from that file.
 * SavedLine reads single rows back out of the bytes that FileBytes produces.
 */
#include <gtest/gtest.h>

#include "platform/io/TextFile.h"
#include "prefs/CalTableModel.h"
#include "support/TempDir.h"

namespace {

using prefs::CalTableModel;
using Status = prefs::CalLoadResult::Status;

// Reads the fixture whole, from the folder named by the TAVIX_FIXTURES macro, on every call.
std::string Sample() {
    return *io::ReadFileBytes(std::string(TAVIX_FIXTURES) + "/cal_sample.txt");
}

// The data line of row n in saved bytes (without its line end).
std::string SavedLine(const std::string& bytes, int n) {
    const std::string text = io::TextModeDecode(bytes);
    std::size_t at = 0;
    for (int i = 0; i <= n; ++i) at = text.find('\n', at) + 1;
    return text.substr(at, text.find('\n', at) - at);
}

// Row 5 as the fixture gives it: leading blanks in the value and in the comment are kept. Measured
// and dial stay empty until a command or an edit sets them.
TEST(CalTable, LoadsTheFieldsOfEveryRow) {
    CalTableModel model;
    const auto result = model.LoadFromBytes(Sample());
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.rowsRead, 256);
    EXPECT_EQ(model.address, "0800");
    const auto& row = model.Rows()[5];
    EXPECT_EQ(row.location, "005");
    EXPECT_EQ(row.value, "  10");
    EXPECT_EQ(row.n2k, "0F");
    EXPECT_EQ(row.index, "FA");
    EXPECT_EQ(row.comment, "  two leading blanks");
    EXPECT_TRUE(row.measured.empty());
    EXPECT_TRUE(row.dial.empty());
    EXPECT_EQ(model.Rows()[255].location, "255");
    EXPECT_EQ(model.Rows()[4].comment, "");
}

TEST(CalTable, LoadAndSaveGiveTheFileBackByteForByte) {
    TempDir dir;
    CalTableModel model;
    ASSERT_TRUE(model.LoadFromBytes(Sample()).ok());
    ASSERT_EQ(model.Save(dir.File("cal.txt")), app::CommitResult::Written);
    EXPECT_EQ(dir.Read("cal.txt"), Sample());
    // A file that cannot be made is told apart from a write that failed.
    const std::string nowhere = dir.File("missing/cal.txt");
    // A path inside a missing folder gives the "Could not Open" text. A failed write has a message
    // of its own.
    EXPECT_EQ(CalTableModel::SaveMessage(model.Save(nowhere), nowhere), "Could not Open " + nowhere);
    EXPECT_EQ(CalTableModel::SaveMessage(app::CommitResult::WriteFailed, "c.txt"),
              "Error writing to file c.txt");
    // Comments do not grow from one save to the next.
    CalTableModel again;
    // Saving what was loaded, then loading that again, gives the same bytes, so no save adds to a
    // comment.
    ASSERT_TRUE(again.Load(dir.File("cal.txt")).ok());
    EXPECT_EQ(again.FileBytes(), Sample());
    // The same file with LF line ends loads alike.
    CalTableModel lf;
    ASSERT_TRUE(lf.LoadFromBytes(io::TextModeDecode(Sample())).ok());
    EXPECT_EQ(lf.FileBytes(), Sample());
}

TEST(CalTable, LoadErrorsKeepTheRowsRead) {
    CalTableModel model;
    const std::string sample = Sample();
    // The fixture is cut just before row 10, whose value is "  20". The load reports TooShort with
    // the ten rows it read. Row 10 keeps its location but no value.
    const std::string tenRows = sample.substr(0, sample.find("db '  20"));
    auto result = model.LoadFromBytes(tenRows);
    EXPECT_EQ(result.status, Status::TooShort);
    EXPECT_EQ(result.rowsRead, 10);
    EXPECT_EQ(model.Rows()[9].value, "  18");
    EXPECT_EQ(model.Rows()[10].value, "");  // never a copy of the last line
    EXPECT_EQ(model.Rows()[10].location, "010");
    EXPECT_EQ(CalTableModel::LoadMessage(result, "cal.txt"), "Error Reading from file cal.txt");

    // A line after the rows that is not of the form db '...' gives BadLine. A misspelled header
    // gives the wrong-format text. Empty bytes give a message with no file name.
    result = model.LoadFromBytes(tenRows + "db %00;\r\n");
    EXPECT_EQ(result.status, Status::BadLine);
    EXPECT_EQ(CalTableModel::LoadMessage(result, "cal.txt"), "Error Format must be db '########' cal.txt");
    result = model.LoadFromBytes("[TABL][0800][8][256]\r\n");
    EXPECT_EQ(CalTableModel::LoadMessage(result, "cal.txt"), "Wrong File Format - [TABLE] cal.txt");
    EXPECT_EQ(CalTableModel::LoadMessage(model.LoadFromBytes(""), "cal.txt"), "Error Reading from file");
    EXPECT_EQ(CalTableModel::LoadMessage(model.Load("/nonexistent/cal.txt"), "cal.txt"),
              "Could not Open cal.txt");
}

// A saved row is "db '" followed by four characters of Measured (or of the value when Measured is
// empty), two for the code and two for the dial (or the index), then "'; " and the comment. Row
// 4's "7" becomes "   7", and its empty comment leaves "'; " at the end of the line.
TEST(CalTable, SavedEntriesFollowTheCellsThatWereSet) {
    CalTableModel model;
    ASSERT_TRUE(model.LoadFromBytes(Sample()).ok());
    auto& rows = model.Rows();
    rows[1].measured = "12345";  // cut to four characters
    rows[1].dial = "0x1F";
    rows[2].dial = "31";   // typed as a decimal number
    rows[3].dial = "0xf";  // one hexadecimal digit
    rows[4].measured = "7";
    rows[4].dial = " 1 ";  // blanks around it
    const std::string bytes = model.FileBytes();
    EXPECT_EQ(SavedLine(bytes, 0), "db '   000FF'; L000");  // untouched row: as read
    EXPECT_EQ(SavedLine(bytes, 1), "db '1234031F'; L001");
    EXPECT_EQ(SavedLine(bytes, 2), "db '   4061F'; L002");
    EXPECT_EQ(SavedLine(bytes, 3), "db '   6090F'; blank  runs and # kept");
    EXPECT_EQ(SavedLine(bytes, 4), "db '   70C01'; ");
}

// A dial is either a decimal number from 0 to 255, where leading zeros and surrounding blanks are
// allowed, or "0x" or "0X" with one or two hex digits in either case. Bare hex, signs, inner
// blanks, empty text and three hex digits are all refused.
TEST(CalTable, ADialIsADecimalByteOrHexWithOneOrTwoDigits) {
    struct Case {
        const char* cell;
        int value;  // -1: no dial
    };
    const Case cases[] = {
        {"0", 0},      {"255", 255}, {"007", 7},    {" 200 ", 200}, {"0x1F", 31}, {"0X1f", 31},
        {"0xA", 10},   {"0x00", 0},  {"0xFF", 255}, {"C8", -1},     {"1F", -1},   {"300", -1},
        {"256", -1},   {"-1", -1},   {"+5", -1},    {"", -1},       {"  ", -1},   {"0x", -1},
        {"0x1FF", -1}, {"0x1G", -1}, {"0x-1", -1},  {"0x 5", -1},   {"2 5", -1},  {"1000", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const auto value = prefs::CalDialValue(c.cell);
        EXPECT_EQ(value.value_or(-1), c.value);
    }
    CalTableModel model;
    ASSERT_TRUE(model.LoadFromBytes(Sample()).ok());
    // After loading, every dial is empty and none counts as bad. FirstBadDial gives the first set
    // dial that is refused: row 4's "0x0C" passes, row 9's "C8" does not.
    EXPECT_EQ(model.FirstBadDial(), std::nullopt);
    model.Rows()[9].dial = "C8";
    model.Rows()[4].dial = "0x0C";
    EXPECT_EQ(model.FirstBadDial(), 9);
    EXPECT_EQ(
        CalTableModel::DialMessage("009", "C8"),
        "Row 009: the dial \"C8\" is not a number from 0 to 255 or 0x with one or two hexadecimal digits.");
}

TEST(CalTable, CopyScaleAndOffset) {
    CalTableModel model;
    ASSERT_TRUE(model.LoadFromBytes(Sample()).ok());
    model.Copy();
    EXPECT_EQ(model.Rows()[6].measured, "  12");
    EXPECT_EQ(model.Rows()[6].dial, "0xF9");
    EXPECT_EQ(model.FileBytes(), Sample());  // COPY alone changes nothing in the file

    // The arguments are the factor, group 0, parameter 0, volts and number format 1. Row 6's value
    // 12 gives 24.0.
    model.Scale(2.0, 0, 0, prefs::kVolts, 1);
    EXPECT_EQ(model.Rows()[6].measured, "24.0");
    EXPECT_EQ(model.Rows()[7].measured, "25.0");  // 12.5 x 2
    EXPECT_EQ(model.Rows()[6].dial, "0xF9");
    // Offset starts from the row's value, not from the scaled Measured: 12 + 1.5 = 13.50. Group 3
    // computes the code. Only four characters of "13.50" are saved.
    model.Offset(1.5, 3, 0, prefs::kVolts, 2);
    EXPECT_EQ(model.Rows()[6].measured, "13.50");
    EXPECT_EQ(model.Rows()[6].n2k, "54");  // 13.5 V: 1350 x 0.0625 = 84.375
    EXPECT_EQ(SavedLine(model.FileBytes(), 6), "db '13.554F9'; L006");
}

// Rows are known when they have a value and an index, or a Measured. Between two known rows,
// Measured and the dial are spread in a straight line. A dial typed as decimal, such as row 200's
// "221", comes out as "0xDD".
TEST(CalTable, InterpolateBetweenKnownRows) {
    CalTableModel model;
    ASSERT_TRUE(model.LoadFromBytes(Sample()).ok());
    auto& rows = model.Rows();
    // Row 0 is known from its value and index (0, 0xFF); rows 10 and 200 are set.
    rows[10].measured = "100";
    rows[10].dial = "0x1F";
    rows[200].measured = "290";
    rows[200].dial = "221";
    rows[230].comment = "after";
    model.Interpolate(0, 0, prefs::kVolts, 0);
    EXPECT_EQ(rows[0].measured, "   0");
    EXPECT_EQ(rows[0].dial, "0xFF");
    EXPECT_EQ(rows[5].measured, "  50");
    EXPECT_EQ(rows[5].dial, "0x8F");  // 255 + (31 - 255) / 2 = 143
    EXPECT_EQ(rows[10].measured, " 100");
    EXPECT_EQ(rows[10].dial, "0x1F");
    EXPECT_EQ(rows[105].measured, " 195");  // half way: (100 + 290) / 2
    EXPECT_EQ(rows[105].dial, "0x7E");      // (31 + 221) / 2 = 126
    EXPECT_EQ(rows[200].dial, "0xDD");
    // Rows after the last known row keep their cells.
    EXPECT_EQ(rows[201].measured, "");
    EXPECT_EQ(rows[201].dial, "");
    // Group 0 computes no codes, so rows 10 and 201 keep the code read from the file. Row 201 is
    // saved from its own value and index.
    EXPECT_EQ(SavedLine(model.FileBytes(), 10), "db ' 1001E1F'; L010");  // group 0: no codes computed
    EXPECT_EQ(SavedLine(model.FileBytes(), 201), "db ' 4025B36'; L201");

    // A first row without a value is not known: the rows before the first known row keep their cells.
    CalTableModel blank;
    ASSERT_TRUE(blank.LoadFromBytes(Sample()).ok());
    blank.Rows()[0].value = "";
    // Row 4 has a Measured but no dial, so it counts as known and its index stands as the dial,
    // 255 - 4 = 251 = 0xFB. Row 6 lies half way between rows 4 and 8: (8 + 16) / 2 = 12.
    blank.Rows()[4].measured = "8";
    blank.Rows()[8].measured = "16";
    blank.Rows()[8].dial = "0x10";
    blank.Interpolate(0, 0, prefs::kVolts, 0);
    EXPECT_EQ(blank.Rows()[0].measured, "");
    EXPECT_EQ(blank.Rows()[3].measured, "");
    EXPECT_EQ(blank.Rows()[4].dial, "0xFB");  // its index read as the dial
    EXPECT_EQ(blank.Rows()[6].measured, "  12");
}

TEST(CalTable, N2kCodesPerUnit) {
    struct Case {
        int group, parameter, unit;
        double measured;
        int code;
    };
    const Case cases[] = {
        {2, 0, prefs::kFahrenheit, 32, 0x2A},  // 273.15 K: (27315 - 24576) / 64 = 42.8
        {2, 0, prefs::kCelsius, 0, 0x2A},
        {2, 0, prefs::kKelvin, 273.15, 0x2A},
        {2, 0, prefs::kFahrenheit, 1000, 0xFF},  // clamped
        {2, 0, prefs::kKelvin, 0, 0x00},         // clamped
        {3, 1, prefs::kAmps, -10, 0xFC},         // -3.125 + 256
        {3, 1, prefs::kAmps, 10, 0x03},
        {1, 1, prefs::kPsi, 10, 0x15},       // 68947.6 Pa x 0.01 x 0.03125 = 21.5
        {2, 1, prefs::kPsi, 100, 0x6B},      // 689475.7 x 0.01 / 64 = 107.7
        {2, 1, prefs::kKgCm2, 1, 0x0F},      // 98066.5 x 0.01 / 64 = 15.3
        {2, 1, prefs::kVolts, 1000, 0x0F},   // other units: m x 100 Pa
        {2, 2, prefs::kCelsius, 100, 0xFF},  // (37315 - 2448) x 0.25
        {2, 6, prefs::kPsi, 50, 0x1A},       // 344737.9 x 0.01 / 128 = 26.9
        {2, 7, prefs::kPsi, 50, 0xAC},       // 344737.9 x 0.001 x 0.5 = 172.4
        {1, 2, prefs::kVolts, 150, 100},     // trim clamped to 100
        {1, 2, prefs::kVolts, -5, 0},
        {3, 0, prefs::kVolts, 12.5, 0x4E},  // 78.125
        {4, 0, prefs::kGallons, 50, 0x61},  // 97.7
        {5, 0, prefs::kKgCm2, 1, 0x07},     // 7.66
        {5, 1, prefs::kCelsius, 20, 0xFF},
        {12, 129, prefs::kCelsius, 0, 0x2A},
        {12, 130, prefs::kCelsius, 100, 0x5D},  // (37315 - 25500) x 0.007874 = 93.0
        {12, 139, prefs::kCelsius, 100, 0x91},  // 37315 / 256 = 145.8
    };
    for (const auto& c : cases) {
        EXPECT_EQ(prefs::CalN2kCode(c.group, c.parameter, c.unit, c.measured), c.code)
            << c.group << "/" << c.parameter << " unit " << c.unit << " m " << c.measured;
    }
    // Pairs of group and parameter that have no code give an empty result.
    for (auto [group, parameter] : {std::pair{0, 0}, {1, 0}, {2, 4}, {3, 3}, {4, 1}, {6, 0}, {12, 140}})
        EXPECT_FALSE(prefs::CalN2kCode(group, parameter, prefs::kCelsius, 10).has_value());

    // Groups without a code leave the column as it is; the others write every row from Measured.
    CalTableModel model;
    ASSERT_TRUE(model.LoadFromBytes(Sample()).ok());
    model.ComputeN2kValues(1, 0, prefs::kVolts);
    EXPECT_EQ(model.Rows()[5].n2k, "0F");
    // Group 1, parameter 0 has no code, so row 5 kept "0F". Group 3, parameter 1 rewrites every
    // row from Measured, and an empty Measured counts as 0.
    model.Rows()[5].measured = "-10";
    model.ComputeN2kValues(3, 1, prefs::kAmps);
    EXPECT_EQ(model.Rows()[5].n2k, "FC");
    EXPECT_EQ(model.Rows()[6].n2k, "00");  // empty Measured counts 0
}

// Names are indexed from 0. Parameter numbers from 14 onward are padded to three characters, so 14
// reads " 14" and 129 reads "129".
TEST(CalTable, Lists) {
    EXPECT_EQ(prefs::CalGroupNames().size(), 16u);
    EXPECT_EQ(prefs::CalGroupNames()[15], "PGN 129026 - COG & SOG");
    const auto temps = prefs::CalParameterNames(12);
    ASSERT_EQ(temps.size(), 140u);
    EXPECT_EQ(temps[13], "Freezer");
    EXPECT_EQ(temps[14], " 14-278F Max");
    EXPECT_EQ(temps[129], "129-278F Max");
    EXPECT_EQ(temps[130], "130-588F Max");
    EXPECT_EQ(temps[139], "139-711F Max");
    EXPECT_EQ(prefs::CalParameterNames(2).size(), 8u);
    EXPECT_TRUE(prefs::CalParameterNames(7).empty());
    EXPECT_EQ(prefs::CalUnitNames()[4], "KgCm2");
    EXPECT_EQ(prefs::CalNumberFormatNames()[2], "0.00");
}

TEST(CalTable, RowEditorFields) {
    CalTableModel model;
    ASSERT_TRUE(model.LoadFromBytes(Sample()).ok());
    // Before any COPY, the editor's fields fall back to the row's value and to "0x" followed by
    // its index.
    auto edit = model.EditFieldsFor(6);
    EXPECT_EQ(edit.location, "006");
    EXPECT_EQ(edit.newValue, "  12");
    EXPECT_EQ(edit.newDial, "0xF9");
    edit.newValue = "13";
    edit.newDial = "200";
    edit.comment = "set by hand";
    // The value "13" is saved as "  13", the decimal dial 200 as C8, and the code read from the
    // file is kept.
    model.ApplyRowEdit(6, edit);
    EXPECT_EQ(SavedLine(model.FileBytes(), 6), "db '  1312C8'; set by hand");
}

}  // namespace
