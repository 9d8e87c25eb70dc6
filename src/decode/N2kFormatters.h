#pragma once
// The PGN formatters: one table per PGN (selector -> field, scaling, text, level, name, width) and one
// loop that applies a table to every gauge slot whose slot source names the PGN.
#include <cstdint>
#include <span>
#include <string>

#include "decode/N2kMessage.h"

namespace decode {

// An exact decimal factor num / den, so that scalings of whole values stay whole (a raw 30815 in
// 0.01 K is 95 degrees Fahrenheit, not 94.99999). Unit conversions that do not terminate (psi, gallons)
// are written as the exact quotient, so the one rounding is that of the final division.
struct Decimal {
    std::int64_t num = 1;
    std::int64_t den = 1;
    std::int64_t TruncOf(std::int64_t raw) const { return raw * num / den; }
    double Of(std::int64_t raw) const { return static_cast<double>(raw * num) / static_cast<double>(den); }
};

// The field's width and signedness as NMEA 2000 defines it.
enum class FieldType : std::uint8_t { U8, S8, U16, S16, U32, S32 };
// Bytes of a field type.
int FieldBytes(FieldType type);

// Whether the field's three highest raw values (not available, out of range, reserved) are codes rather
// than data. Bit fields have none; the unsigned angles show their codes as "----##00" through the angle
// rule already, so they keep that text.
enum class Codes : std::uint8_t { TopThree, None };

// How a row turns its raw field into a value text and a level.
enum class ValueRule : std::uint8_t {
    Integer,      // "%4d##%02X" with trunc(raw x scale)
    OneDecimal,   // "%4.1f##%02X" with raw x scale
    Whole,        // "%4.0f##%02X" with raw x scale (rounded)
    KelvinToF,    // kelvin = raw x scale: "%4d##%02X" with trunc(exact F); level (trunc(K) - 255) x level
    StatusBit,    // bit `scale.num` of the byte: "  ON##FF" or " OFF##00"
    Temperature,  // 0.01 K: exact F below 100 as "%6.3f%02X", else "%4d##%02X"; level (K - 255) x 3.86
    Pressure,     // hPa: inches of mercury "%6.3f%02X"; level (Pa - 90643) / 70
    Speed,        // 0.01 m/s: knots "%4.1f##%02X"; level raw x 0.06
    Angle,        // 0.0001 rad: whole degrees "%4d##%02X", "----##00" at 360 and up, "----##80" below 0
    Humidity,     // 0.004 %: "%6.3f%02X" ("%6.2f%02X" from 100); level raw / 100
    Degrees,      // 1e-7 degree: "%8.4f", no level digits
    Date,         // days (u16 at offset) + time of day (u32 after it): "%m/%d/%y" local time, no level digits
    TimeOfDay,    // the same fields: "%H:%M:%S" local time, no level digits
    SourceTemperature,  // 130312: "%4d##%02X" Fahrenheit; level by the temperature source (byte 2)
    WrappedInteger,     // "%4d##%02X" with trunc(raw x scale); level trunc(value x level), low 8 bits only
    RudderAngle,        // 0.0001 rad: whole degrees "%4d##%02X"; level degrees x 0.7 + 128
    SwitchIndicator     // the two bits at bit `scale.num`: " OFF##00", "  ON##FF", " ERR##00", "UNDF##00"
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

struct FieldRow {
    int selector;  // -1: any selector (the row's gate decides)
    ValueRule rule;
    int offset;
    FieldType field;
    Decimal scale;
    Decimal level;
    Codes codes;  // codes and fields the message did not carry show " NA ##00"
    const char* name;
    int width;
    Gate gate;
    bool levelOfValue = false;  // Integer: the level scales the value instead of the raw field
};

struct PgnTable {
    std::uint32_t pgn;
    N2kPgnIndex index;
    Gate instance;
    std::span<const FieldRow> rows;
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
std::string FormatRow(const FieldRow& row, const N2kMessage& msg);

}  // namespace decode
