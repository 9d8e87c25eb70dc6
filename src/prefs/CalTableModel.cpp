/*
 * Holds a calibration table of kRows rows, reads and writes it in a fixed-column text format, and
 * computes an N2K byte for each row from its measured value. LoadFromBytes parses the [TABLE]
 * header and one "db '" line per row into the value, n2k, index and comment cells. The commands
 * fill the measured and dial cells, which FileBytes writes in place of the read value and index
 * whenever they are set. CalN2kCode picks a conversion by group and parameter from kCodeRules, and
 * every command that sets measured values recomputes the n2k cells through ComputeN2kValues.
 */
#include "prefs/CalTableModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/io/TextFile.h"

namespace prefs {

// A name's index in this list is the group number that CalParameterNames and kCodeRules use.
const std::vector<std::string>& CalGroupNames() {
    static const std::vector<std::string> names{
        "DISABLED",
        "PGN 127488 - Engine Paramater Rapid",
        "PGN 127489 - Engine Parameter Dynamic",
        "PGN 127508 - Battery Status",
        "PGN 127505 - Fluid Level",
        "PGN 127493 - Transmission Dynamic",
        "PGN 130311 - Environmental Data",
        "PGN 130323 - Meteorological Data",
        "PGN 130306 - Wind Data",
        "PGN 127250 - Vessel Heading",
        "PGN 127257 - Attitude",
        "PGN 127251 - Rate of Turn",
        "PGN 130312 - Temperature",
        "PGN 127245 - Rudder",
        "PGN 127501 - Switch Status",
        "PGN 129026 - COG & SOG",
    };
    return names;
}

// Groups with no case here (6 to 11, and 13 on) have no parameters.
std::vector<std::string> CalParameterNames(int group) {
    switch (group) {
        case 0:
            return {"DISABLED"};
        case 1:
            return {"RPM **", "Boost", "Trim"};
        case 2:
            return {"Engine Temp **", "Oil Pressure", "Oil Temp",         "Alternator Volt",
                    "Fuel Rate",      "Engine Hours", "Coolant Pressure", "Fuel Pressure"};
        case 3:
            return {"Battery Volt **", "Current +/-300A", "Battery Temp", "Current 100A"};
        case 4:
            return {"Fuel", "Water", "Grey Water", "Live Well", "Oil", "Black Water"};
        case 5:
            return {"Tran Pressure **", "Tran Temperature"};
        case 12: {
            std::vector<std::string> names{"Sea Temp",   "Outside Temp", "Inside Temp",  "Engine Room",
                                           "Main Cabin", "Live Well",    "Bait Well",    "Refig Temp",
                                           "Heater",     "Dew Point",    "Wind Chill A", "Wind Chill T",
                                           "Heat Index", "Freezer"};
            // Parameters 14 to 139 are numbered entries padded to three characters (n = 14 gives "
            // 14-278F Max"); 130 to 133 and 134 to 139 match the Temp588 and Temp711 rules.
            for (int n = 14; n < 140; ++n) {
                std::string number = std::to_string(n);
                number.insert(0, 3 - number.size(), ' ');
                names.push_back(number + (n < 130 ? "-278F Max" : n < 134 ? "-588F Max" : "-711F Max"));
            }
            return names;
        }
        default:
            return {};
    }
}

const std::vector<std::string>& CalUnitNames() {
    static const std::vector<std::string> names{"Fahrenheit", "Celsius", "Kelvin",  "PSI",   "KgCm2",
                                                "Volts",      "Amps",    "Gallons", "Liters"};
    return names;
}

const std::vector<std::string>& CalNumberFormatNames() {
    static const std::vector<std::string> names{"0000", "00.0", "0.00"};
    return names;
}

namespace {

// Fahrenheit and Celsius convert to kelvin, and any other unit is taken as kelvin already: 212 F
// gives about 373.15.
double Kelvin(double m, int unit) {
    if (unit == kFahrenheit) return (m - 32) * 0.555555 + 273.15;
    if (unit == kCelsius) return m + 273.15;
    return m;
}

// PSI and kg/cm2 convert to pascals; any other unit is multiplied by 100.
double Pascal(double m, int unit) {
    if (unit == kPsi) return m * 6894.757280343134;
    if (unit == kKgCm2) return m * 98066.5;
    return m * 100;
}

enum class Code {
    Boost,
    Trim,
    Temp245,  // (K x 100 - 24576) / 64
    OilPressure,
    Temp24,  // (K x 100 - 2448) x 0.25
    Volts,
    Pressure128,
    FuelPressure,
    Current300,
    Fuel,
    Temp588,
    Temp711,
};

struct CodeRule {
    int group;
    int firstParameter;
    int lastParameter;
    Code code;
};

// The first matching rule wins; a pair with no rule (group 1 parameter 0, group 2 parameters 4 and
// 5) gives no code, and the n2k cells then stay as they were.
constexpr CodeRule kCodeRules[] = {
    {1, 1, 1, Code::Boost},        {1, 2, 2, Code::Trim},         {2, 0, 0, Code::Temp245},
    {2, 1, 1, Code::OilPressure},  {2, 2, 2, Code::Temp24},       {2, 3, 3, Code::Volts},
    {2, 6, 6, Code::Pressure128},  {2, 7, 7, Code::FuelPressure}, {3, 0, 0, Code::Volts},
    {3, 1, 1, Code::Current300},   {3, 2, 2, Code::Temp245},      {4, 0, 0, Code::Fuel},
    {5, 0, 0, Code::Pressure128},  {5, 1, 1, Code::Temp24},       {12, 0, 129, Code::Temp245},
    {12, 130, 133, Code::Temp588}, {12, 134, 139, Code::Temp711},
};

// Example: Temp245 at 25 C gives (298.15 x 100 - 24576) / 64 = 81.86, byte 81; Current300 at -10 A
// gives -3.125 + 256 = 252.875, byte 252.
double Compute(Code code, double m, int unit) {
    switch (code) {
        case Code::Boost:
            return Pascal(m, unit) * 0.01 * 0.03125;
        case Code::Trim:
            return std::clamp(std::trunc(m), 0.0, 100.0);
        case Code::Temp245:
            return (Kelvin(m, unit) * 100 - 24576) / 64;
        case Code::OilPressure:
            return Pascal(m, unit) * 0.01 / 64;
        case Code::Temp24:
            return (Kelvin(m, unit) * 100 - 2448) * 0.25;
        case Code::Volts:
            return m * 100 * 0.0625;
        case Code::Pressure128:
            return Pascal(m, unit) * 0.01 / 128;
        case Code::FuelPressure:
            return Pascal(m, unit) * 0.001 * 0.5;
        case Code::Current300: {
            const double c = m * 10 * 0.03125;
            return c < 0 ? c + 256 : c;
        }
        case Code::Fuel:
            return m * 250 / 128;
        case Code::Temp588:
            return (Kelvin(m, unit) * 100 - 25500) * 0.0078740157480315;
        case Code::Temp711:
            return Kelvin(m, unit) * 100 / 256;
    }
    return 0;
}

// Truncates toward zero before clamping, so 300 gives 255, -1 gives 0 and 81.9 gives 81.
int ToByte(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(std::trunc(v), 0.0, 255.0));
}

// The mask keeps any int to two hex digits.
std::string Hex2(int v) {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
    return buf;
}

// atof: the leading number of the text, 0 when there is none.
double Number(const std::string& text) {
    return std::atof(text.c_str());
}

// A format outside 0 to 2 uses the nearest one; format 1 turns 3.14159 into " 3.1".
std::string FormatMeasured(double x, int numberFormat) {
    static constexpr const char* kFormats[] = {"%4.0f", "%4.1f", "%4.2f"};
    char buf[64];
    std::snprintf(buf, sizeof buf, kFormats[std::clamp(numberFormat, 0, 2)], x);
    return buf;
}

// Cells written by the commands carry the "0x" prefix, so every dial cell reads back the same way.
std::string DialCell(int v) {
    return "0x" + Hex2(v);
}

// The dial cell a row's own index gives; none for a row the file did not give (read short), which is
// written with the dial 00.
std::string IndexDial(const CalRow& row) {
    return row.index.empty() ? std::string() : "0x" + row.index;
}

// The dial position a row will be written with (callers have refused rows whose dial is no dial).
int DialOf(const CalRow& row) {
    return CalDialValue(row.dial.empty() ? IndexDial(row) : row.dial).value_or(0);
}

// Keeps the first width characters and pads on the left: ("7", 4) gives "   7" and ("12345", 4)
// gives "1234".
std::string RightAligned(std::string_view text, std::size_t width) {
    std::string cut(text.substr(0, width));
    return std::string(width - cut.size(), ' ') + cut;
}

// Returns empty when the line ends before from, and a shorter tail when it ends inside the field.
std::string Field(std::string_view line, std::size_t from, std::size_t count) {
    if (from >= line.size()) return {};
    return std::string(line.substr(from, count));
}

}  // namespace

std::optional<int> CalN2kCode(int group, int parameter, int unit, double measured) {
    for (const auto& rule : kCodeRules) {
        if (rule.group == group && parameter >= rule.firstParameter && parameter <= rule.lastParameter)
            return ToByte(Compute(rule.code, measured, unit));
    }
    return std::nullopt;
}

// Blanks and tabs around the text are trimmed; a 0x or 0X prefix counts only with text after it
// and then allows one or two hex digits, otherwise up to three decimal digits. "0xFF" gives 255
// and " 12 " gives 12, while "256", "-1" and "0x" give none.
std::optional<int> CalDialValue(std::string_view cell) {
    const auto first = cell.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    std::string_view text = cell.substr(first, cell.find_last_not_of(" \t") + 1 - first);
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (hex) text.remove_prefix(2);
    if (text.empty() || text.size() > (hex ? 2u : 3u)) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, hex ? 16 : 10);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 255)
        return std::nullopt;
    return value;
}

// Locations run from 000 to kRows - 1 in three digits; every other cell starts empty.
CalTableModel::CalTableModel() : rows_(kRows) {
    for (int n = 0; n < kRows; ++n) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%03d", n);
        rows_[static_cast<std::size_t>(n)].location = buf;
    }
}

// The model is reset first, so a failed load never mixes old rows with new ones; the address is
// the 4 characters after the 8-character "[TABLE][" prefix.
CalLoadResult CalTableModel::LoadFromBytes(std::string_view fileBytes) {
    using Status = CalLoadResult::Status;
    *this = CalTableModel();
    CalLoadResult result;
    auto reader = io::TextReader::FromBytes(fileBytes);
    std::string line;
    if (!reader.Fgets(line, 80)) {
        result.status = Status::NothingRead;
        return result;
    }
    if (line.find("[TABLE]") == std::string::npos) {
        result.status = Status::NoTableTag;
        return result;
    }
    std::string_view header(line);
    if (!header.empty() && header.back() == '\n') header.remove_suffix(1);
    address = Field(header, 8, 4);

    for (auto& row : rows_) {
        if (!reader.Fgets(line, 80)) {
            // Rows past the end of a short file stay empty rather than repeating the last line.
            result.status = Status::TooShort;
            return result;
        }
        std::string_view data(line);
        if (!data.empty() && data.back() == '\n') data.remove_suffix(1);
        // Row columns match FileBytes: value 4 to 7, n2k 8 to 9, index 10 to 11, then "'; " and
        // the comment.
        if (data.substr(0, 4) != "db '") {
            result.status = Status::BadLine;
            return result;
        }
        row.value = Field(data, 4, 4);
        row.n2k = Field(data, 8, 2);
        row.index = Field(data, 10, 2);
        // The blank the writer puts after ";" is not part of the comment, so comments do not grow.
        row.comment = Field(data, data.size() > 14 && data[14] == ' ' ? 15 : 14, std::string::npos);
        // rowsRead counts only complete row lines, so on failure it is the index of the line that
        // failed.
        ++result.rowsRead;
    }
    return result;
}

CalLoadResult CalTableModel::Load(const std::string& path) {
    auto bytes = io::ReadFileBytes(path);
    if (!bytes) {
        *this = CalTableModel();
        CalLoadResult result;
        result.status = CalLoadResult::Status::CannotOpen;
        return result;
    }
    return LoadFromBytes(*bytes);
}

std::string CalTableModel::LoadMessage(const CalLoadResult& result, std::string_view name) {
    return app::TableReadMessage(result.status, name, "Error Format must be db '########' ");
}

// Value and n2k are right-aligned to 4 and 2 columns; the dial goes out as two hex digits when a
// dial cell is set, and otherwise as the read index.
std::string CalTableModel::FileBytes() const {
    io::TextWriter writer;
    writer.Line("[TABLE][" + address + "][8][256]");
    for (const auto& row : rows_) {
        // An entry not computed by a command is written as it was read.
        const std::string& value = row.measured.empty() ? row.value : row.measured;
        const std::string dial = row.dial.empty() ? RightAligned(row.index, 2) : Hex2(DialOf(row));
        writer.Line("db '" + RightAligned(value, 4) + RightAligned(row.n2k, 2) + dial + "'; " + row.comment);
    }
    return writer.Bytes();
}

// CommitFileBytes reports Written, CannotOpen or WriteFailed, which SaveMessage turns into text.
app::CommitResult CalTableModel::Save(const std::string& path) const {
    return app::CommitFileBytes(FileBytes(), path);
}

std::string CalTableModel::SaveMessage(app::CommitResult result, std::string_view name) {
    switch (result) {
        case app::CommitResult::Written:
            return {};
        case app::CommitResult::CannotOpen:
            return "Could not Open " + std::string(name);
        case app::CommitResult::WriteFailed:
            return "Error writing to file " + std::string(name);
    }
    return {};
}

// Only empty cells are filled, from the read value and the index, so cells set by a command or a
// row edit remain.
void CalTableModel::Copy() {
    for (auto& row : rows_) {
        if (row.measured.empty()) row.measured = row.value;
        if (row.dial.empty()) row.dial = IndexDial(row);
    }
}

void CalTableModel::Interpolate(int group, int parameter, int unit, int numberFormat) {
    // The first row is seeded as Copy does, so when the file gave it a value the interpolation has
    // a known start.
    auto& first = rows_.front();
    if (first.measured.empty()) first.measured = first.value;
    if (first.dial.empty()) first.dial = IndexDial(first);

    struct Known {
        int row;
        double x;
        double y;
    };
    std::vector<Known> known;
    // A known row is any with measured text; x is that text's leading number and y is the dial it
    // would be written with.
    for (int n = 0; n < kRows; ++n) {
        const auto& row = rows_[static_cast<std::size_t>(n)];
        if (!row.measured.empty())
            known.push_back({n, Number(row.measured), static_cast<double>(DialOf(row))});
    }
    auto write = [&](int n, double x, double y) {
        auto& row = rows_[static_cast<std::size_t>(n)];
        row.measured = FormatMeasured(x, numberFormat);
        row.dial = DialCell(ToByte(y));
    };
    // Each row between two known rows lies on the line through them (computed from the segment start,
    // so whole steps stay whole); rows before the first and after the last known row keep their cells.
    for (std::size_t k = 0; k + 1 < known.size(); ++k) {
        const Known& a = known[k];
        const Known& b = known[k + 1];
        const double span = b.row - a.row;
        for (int n = a.row; n < b.row; ++n) {
            const double t = (n - a.row) / span;
            write(n, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
        }
    }
    if (!known.empty()) write(known.back().row, known.back().x, known.back().y);
    // Every row is recomputed, and an empty measured cell counts as 0.
    ComputeN2kValues(group, parameter, unit);
}

// Every row is rebuilt from its read value: dials go back to the read index, and rows with no
// value keep their measured cell.
template <typename F>
void CalTableModel::Rescale(F compute, int group, int parameter, int unit, int numberFormat) {
    for (auto& row : rows_) {
        row.dial = IndexDial(row);
        if (!row.value.empty()) row.measured = FormatMeasured(compute(Number(row.value)), numberFormat);
    }
    ComputeN2kValues(group, parameter, unit);
}

void CalTableModel::Scale(double factor, int group, int parameter, int unit, int numberFormat) {
    Rescale([factor](double v) { return v * factor; }, group, parameter, unit, numberFormat);
}

void CalTableModel::Offset(double offset, int group, int parameter, int unit, int numberFormat) {
    Rescale([offset](double v) { return v + offset; }, group, parameter, unit, numberFormat);
}

void CalTableModel::ComputeN2kValues(int group, int parameter, int unit) {
    for (auto& row : rows_) {
        // With no rule for the group and parameter, the n2k cells stay as they were.
        if (auto code = CalN2kCode(group, parameter, unit, Number(row.measured))) row.n2k = Hex2(*code);
    }
}

// The new value starts as the read value and the new dial as the read index with 0x, not as any
// measured or dial cell already set.
CalRowEdit CalTableModel::EditFieldsFor(int row) const {
    const auto& r = rows_.at(static_cast<std::size_t>(row));
    return {r.location, r.value, r.n2k, r.index, r.value, IndexDial(r), r.comment};
}

// An empty dial never counts as bad, since the writer then uses the read index.
std::optional<int> CalTableModel::FirstBadDial() const {
    for (int n = 0; n < kRows; ++n) {
        const std::string& dial = rows_[static_cast<std::size_t>(n)].dial;
        if (!dial.empty() && !CalDialValue(dial)) return n;
    }
    return std::nullopt;
}

std::string CalTableModel::DialMessage(std::string_view location, std::string_view dial) {
    return "Row " + std::string(location) + ": the dial \"" + std::string(dial) +
           "\" is not a number from 0 to 255 or 0x with one or two hexadecimal digits.";
}

// Every editable cell is replaced, empty ones included; an empty new dial makes FileBytes fall
// back to the index.
void CalTableModel::ApplyRowEdit(int row, const CalRowEdit& edit) {
    auto& r = rows_.at(static_cast<std::size_t>(row));
    r.value = edit.value;
    r.n2k = edit.n2k;
    r.index = edit.dialIndex;
    r.measured = edit.newValue;
    r.dial = edit.newDial;
    r.comment = edit.comment;
}

}  // namespace prefs
