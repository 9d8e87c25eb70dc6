#pragma once
// The PGN formatters. Two layers: the fields as the bus defines them (place, width, signedness,
// resolution, codes, unit), and one table per PGN of display rows on top (selector -> field, rule, unit,
// level, name, width, gate); one loop applies a table to every gauge slot whose slot source names the PGN.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "decode/N2kMessage.h"

namespace decode {

// An exact decimal factor num / den, so that scalings of whole values stay whole (a raw 30815 in
// 0.01 K is 95 degrees Fahrenheit, not 94.99999). Unit conversions that do not terminate (psi, gallons)
// are written as the exact quotient, so the one rounding is that of the final division.
struct Decimal {
    std::int64_t num = 1;
    std::int64_t den = 1;
    std::int64_t TruncOf(std::int64_t raw) const { return raw * num / den; }
    constexpr Decimal operator*(Decimal other) const { return {num * other.num, den * other.den}; }
    double Of(std::int64_t raw) const { return static_cast<double>(raw * num) / static_cast<double>(den); }
};

// The field's width and signedness as NMEA 2000 defines it.
enum class FieldType : std::uint8_t { U8, S8, U16, S16, U32, S32 };
// Bytes of a field type.
int FieldBytes(FieldType type);

// Whether the field's three highest raw values (not available, out of range, reserved) are codes rather
// than data. Bit fields have none.
enum class Codes : std::uint8_t { TopThree, None };

// Units of the fields as the bus sends them, and of the values the slots show.
enum class Unit : std::uint8_t {
    AsField,  // (display rows) the field's own unit
    Count,
    Rpm,
    Pascal,
    Percent,
    Kelvin,
    Volt,
    Ampere,
    LitrePerHour,
    MetrePerSecond,
    Radian,
    RadianPerSecond,
    Degree,
    Day,
    Second,
    // Shown only.
    Psi,
    GallonPerHour,
    InchMercury,
    Knot,
    Mph,
    TenthAmpere,
};

// A field type as the bus defines it: width and signedness, what one raw count is worth, and which
// raw values are codes. Bit fields are `bits` wide within their byte.
struct FieldShape {
    FieldType type = FieldType::U8;
    Decimal resolution{};  // of one raw count, in `unit`
    Unit unit = Unit::Count;
    Codes codes = Codes::TopThree;
    int bits = 0;  // 0: the whole type
};

// One field of a PGN: its shape at its place in the message.
struct Field {
    int offset = 0;  // first byte
    FieldShape shape{};
    int bit = 0;  // bit fields: the lowest bit within the byte
};

// How a row turns its field into a value text and a level. A value is the field's raw value times its
// resolution, converted to the row's unit; "level" is the row's level factor.
enum class ValueRule : std::uint8_t {
    Integer,            // "%4d##%02X" with the value truncated; level trunc(raw x level)
    OneDecimal,         // "%4.1f##%02X"; level trunc(raw x level)
    Whole,              // "%4.0f##%02X" (rounded); level trunc(raw x level)
    KelvinToF,          // "%4d##%02X" with trunc(exact F); level (trunc(K) - 255) x level
    StatusBit,          // "  ON##FF" or " OFF##00"
    Temperature,        // exact F below 100 as "%6.3f%02X", else "%4d##%02X"; level (trunc(K) - 255) x level
    Pressure,           // inches of mercury "%6.3f%02X"; level (Pa - 90643) / 70
    Angle,              // whole degrees "%4d##%02X", "----##00" at 360 and up, "----##80" below 0
    Humidity,           // "%6.3f%02X" ("%6.2f%02X" from 100); level raw x level
    Degrees,            // "%8.4f", no level digits
    Date,               // days + the time of day after them: "%m/%d/%y" local time, no level digits
    TimeOfDay,          // the same fields: "%H:%M:%S" local time, no level digits
    SourceTemperature,  // 130312: "%4d##%02X" Fahrenheit; level by the temperature source (byte 2)
    WrappedInteger,     // "%4d##%02X" with the value truncated; level trunc(value x level), low 8 bits only
    RudderAngle,        // whole degrees "%4d##%02X"; level degrees x 0.7 + 128
    SwitchIndicator     // " OFF##00", "  ON##FF", " ERR##00", "UNDF##00"
};

// A test on the message that a slot must pass: ((byte >> shift) & mask) == what `equals` names.
struct Gate {
    // SlotInstanceMasked: the slot's instance cut by the same mask.
    enum Equals : std::int8_t { Constant, SlotInstance, SlotInstanceMasked, SlotSelector, SlotSelectorByte };
    std::int8_t byte = -1;  // -1: no test
    std::uint8_t mask = 0xFF;
    std::uint8_t shift = 0;
    Equals equals = Constant;
    std::uint8_t value = 0;
};

// What one slot selector shows of a PGN: which field, by which rule, in which unit, with which name.
struct DisplayRow {
    int selector = -1;  // -1: any selector (the row's gate decides)
    Field field{};
    ValueRule rule = ValueRule::Integer;
    Unit unit = Unit::AsField;
    Decimal level{};
    std::string_view name;
    int width = 8;
    Gate gate{};
    bool levelOfValue = false;  // Integer: the level scales the value instead of the raw field
    // Codes, and fields the message did not carry, show " NA ##00"; true: the rule shows them its own way
    // (an unsigned angle's codes are 360 degrees and up: "----##00").
    bool ruleShowsCodes = false;
};

struct PgnTable {
    std::uint32_t pgn;
    N2kPgnIndex index;
    Gate instance;
    std::span<const DisplayRow> rows;
};

// The tables of the engine, transmission, battery, tank, wind, temperature, weather, heading,
// attitude, rate of turn, rudder, switch bank and course/speed PGNs.
const PgnTable* FindPgnTable(std::uint32_t pgn);

bool GatePasses(const Gate& gate, const N2kMessage& msg, const N2kSlotSource& slot);

// Indicator 1..28 of a switch bank status message: 0 off, 1 on, 2 error, 3 not available.
int SwitchIndicatorState(const N2kMessage& msg, int indicator);

// The text a field code, or a field the message did not carry, shows.
inline constexpr const char* kNotAvailableText = " NA ##00";

// True when the raw value is one of the top three codes of a field of this type.
bool IsFieldCode(FieldType type, std::int64_t raw);

// The value text of one row for one message ("%4d##%02X" and the like).
std::string FormatRow(const DisplayRow& row, const N2kMessage& msg);

}  // namespace decode
