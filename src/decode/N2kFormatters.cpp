#include "decode/N2kFormatters.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <ctime>
#include <iterator>
#include <optional>

#include "app/CData_ViewerDlg.h"

namespace decode {
namespace {

using R = ValueRule;
using F = FieldType;
using U = Unit;

// The field types of the PGNs below, as the bus defines them.
constexpr FieldShape kEngineSpeed{.type = F::U16, .resolution = {1, 4}, .unit = U::Rpm};
constexpr FieldShape kPressure{.type = F::U16, .resolution = {100, 1}, .unit = U::Pascal};
constexpr FieldShape kPressureKpa{.type = F::U16, .resolution = {1000, 1}, .unit = U::Pascal};
constexpr FieldShape kPercentage{.type = F::S8, .unit = U::Percent};
constexpr FieldShape kPercentageFine{.type = F::S16, .resolution = {4, 1000}, .unit = U::Percent};
constexpr FieldShape kTemperature{.type = F::U16, .resolution = {1, 100}, .unit = U::Kelvin};
constexpr FieldShape kTemperatureHigh{.type = F::U16, .resolution = {1, 10}, .unit = U::Kelvin};
constexpr FieldShape kVoltage{.type = F::S16, .resolution = {1, 100}, .unit = U::Volt};
constexpr FieldShape kCurrent{.type = F::S16, .resolution = {1, 10}, .unit = U::Ampere};
constexpr FieldShape kFluidRate{.type = F::S16, .resolution = {1, 10}, .unit = U::LitrePerHour};
constexpr FieldShape kSpeed{.type = F::U16, .resolution = {1, 100}, .unit = U::MetrePerSecond};
constexpr FieldShape kAngle{.type = F::U16, .resolution = {1, 10000}, .unit = U::Radian};
constexpr FieldShape kAngleSigned{.type = F::S16, .resolution = {1, 10000}, .unit = U::Radian};
constexpr FieldShape kRotationRate{.type = F::S32, .resolution = {1, 32000000}, .unit = U::RadianPerSecond};
constexpr FieldShape kGeoPosition{.type = F::S32, .resolution = {1, 10000000}, .unit = U::Degree};
constexpr FieldShape kDate{.type = F::U16, .unit = U::Day};
constexpr FieldShape kTimeOfDay{.type = F::U32, .resolution = {1, 10000}, .unit = U::Second};
constexpr FieldShape kFlag{.type = F::U8, .codes = Codes::None, .bits = 1};
// 0 off, 1 on, 2 error, 3 not available.
constexpr FieldShape kIndicatorState{.type = F::U8, .codes = Codes::None, .bits = 2};

// Conversions from a field's unit to a shown one: 1 psi = 6894.757293168 Pa, 1 US gallon = 3.785411784 L,
// 1 inHg = 3386.389 Pa. Knots, miles per hour and degrees keep the dashboard's 9-digit factors: they give
// the texts of the exact factors for every raw value, except that the exact halfway values of miles per
// hour keep the rounding these factors give them.
struct Conversion {
    Unit from, to;
    Decimal factor;
};
constexpr Conversion kConversions[] = {
    {U::Pascal, U::Psi, {1'000'000'000, 6'894'757'293'168}},
    {U::Pascal, U::InchMercury, {1'000, 3'386'389}},
    {U::LitrePerHour, U::GallonPerHour, {1'000'000'000, 3'785'411'784}},
    {U::MetrePerSecond, U::Knot, {194'384'449, 100'000'000}},
    {U::MetrePerSecond, U::Mph, {223'693'629, 100'000'000}},
    {U::Radian, U::Degree, {572'957'795, 10'000'000}},
    {U::Ampere, U::TenthAmpere, {10, 1}},
};

// The tables keep one field or display row a line.
// clang-format off

// 127488 engine parameters, rapid update.
constexpr Field kRapidSpeed{.offset = 1, .shape = kEngineSpeed};
constexpr Field kRapidBoost{.offset = 3, .shape = kPressure};
constexpr Field kRapidTrim{.offset = 5, .shape = kPercentage};
constexpr DisplayRow kEngineRapid[] = {
    {.selector = 0, .field = kRapidSpeed, .rule = R::Integer, .level = {1, 100}, .name = "RPM     "},
    {.selector = 1, .field = kRapidBoost, .rule = R::Whole, .unit = U::Psi, .level = {92, 1000}, .name = "OIL PSI "},
    {.selector = 2, .field = kRapidTrim, .rule = R::Integer, .level = {256, 100}, .name = "TRIM    "},
};

// 127489 engine parameters, dynamic. Selectors 8..11 are the first four bits of discrete status 1.
constexpr Field kDynamicOilPressure{.offset = 1, .shape = kPressure};
constexpr Field kDynamicOilTemperature{.offset = 3, .shape = kTemperatureHigh};
constexpr Field kDynamicCoolantTemperature{.offset = 5, .shape = kTemperature};
constexpr Field kDynamicAlternator{.offset = 7, .shape = kVoltage};
constexpr Field kDynamicFuelRate{.offset = 9, .shape = kFluidRate};
constexpr Field kDynamicCoolantPressure{.offset = 15, .shape = kPressure};
constexpr Field kDynamicFuelPressure{.offset = 17, .shape = kPressureKpa};
constexpr Field StatusBit1(int bit) {
    return {.offset = 20, .shape = kFlag, .bit = bit};
}
constexpr DisplayRow kEngineDynamic[] = {
    {.selector = 0, .field = kDynamicCoolantTemperature, .rule = R::KelvinToF, .level = {184, 100}, .name = "TEMP    "},
    {.selector = 1, .field = kDynamicOilPressure, .rule = R::Whole, .unit = U::Psi, .level = {24, 1000}, .name = "OIL PSI "},
    {.selector = 2, .field = kDynamicOilTemperature, .rule = R::KelvinToF, .level = {115, 100}, .name = "TEMP    "},
    {.selector = 3, .field = kDynamicAlternator, .rule = R::OneDecimal, .level = {106, 1000}, .name = "VOLTS   "},
    {.selector = 4, .field = kDynamicFuelRate, .rule = R::OneDecimal, .unit = U::GallonPerHour, .level = {214, 1000}, .name = "TEMP    "},
    {.selector = 6, .field = kDynamicCoolantPressure, .rule = R::Integer, .unit = U::Psi, .level = {1, 10}, .name = "TEMP    "},
    {.selector = 7, .field = kDynamicFuelPressure, .rule = R::Integer, .unit = U::Psi, .level = {2, 10}, .name = "TEMP    "},
    {.selector = 8, .field = StatusBit1(0), .rule = R::StatusBit, .name = "STATUS 1"},
    {.selector = 9, .field = StatusBit1(1), .rule = R::StatusBit, .name = "STATUS 1"},
    {.selector = 10, .field = StatusBit1(2), .rule = R::StatusBit, .name = "STATUS 1"},
    {.selector = 11, .field = StatusBit1(3), .rule = R::StatusBit, .name = "STATUS 1"},
};

// 127508 battery status. The current is shown in tenths of an ampere, as the unit has always shown it.
constexpr Field kBatteryVoltage{.offset = 1, .shape = kVoltage};
constexpr Field kBatteryCurrent{.offset = 3, .shape = kCurrent};
constexpr Field kBatteryTemperature{.offset = 5, .shape = kTemperature};
constexpr DisplayRow kBatteryStatus[] = {
    {.selector = 0, .field = kBatteryVoltage, .rule = R::OneDecimal, .level = {106, 1000}, .name = "VOLTS   "},
    {.selector = 1, .field = kBatteryCurrent, .rule = R::Integer, .unit = U::TenthAmpere, .name = "CURRENT "},
    {.selector = 2, .field = kBatteryTemperature, .rule = R::KelvinToF, .level = {184, 100}, .name = "TEMP    "},
    {.selector = 3, .field = kBatteryCurrent, .rule = R::Integer, .unit = U::TenthAmpere, .level = {2, 1}, .name = "CURRENT "},
};

// 127505 fluid level: the slot's selector must be the fluid type (high nibble of byte 0).
constexpr Field kFluidLevelPercent{.offset = 1, .shape = kPercentageFine};
constexpr DisplayRow kFluidLevel[] = {
    {.field = kFluidLevelPercent, .rule = R::Integer, .level = {25, 10}, .name = "Fluid", .gate = {0, 0x0F, 4, Gate::SlotSelector}, .levelOfValue = true},
};

// 127493 transmission parameters, dynamic.
constexpr Field kTransmissionOilPressure{.offset = 2, .shape = kPressure};
constexpr Field kTransmissionOilTemperature{.offset = 4, .shape = kTemperatureHigh};
constexpr DisplayRow kTransmission[] = {
    {.selector = 0, .field = kTransmissionOilPressure, .rule = R::Whole, .unit = U::Psi, .level = {1, 100}, .name = "OIL PSI "},
    {.selector = 1, .field = kTransmissionOilTemperature, .rule = R::KelvinToF, .level = {184, 100}, .name = "TEMP    "},
};

// 130311 environmental parameters.
constexpr Field kEnvironmentTemperature{.offset = 2, .shape = kTemperature};
constexpr Field kEnvironmentHumidity{.offset = 4, .shape = kPercentageFine};
constexpr Field kEnvironmentPressure{.offset = 6, .shape = kPressure};
constexpr DisplayRow kEnvironmental[] = {
    {.selector = 0, .field = kEnvironmentTemperature, .rule = R::Temperature, .level = {386, 100}, .name = "OUT TEMP", .width = 6},
    {.selector = 1, .field = kEnvironmentHumidity, .rule = R::Humidity, .level = {1, 100}, .name = "Humidity", .width = 6},
    {.selector = 2, .field = kEnvironmentPressure, .rule = R::Pressure, .unit = U::InchMercury, .name = "BARO IHG", .width = 6},
};

// 130312 temperature: the slot's whole selector byte must be the temperature source (byte 2).
constexpr Field kActualTemperature{.offset = 3, .shape = kTemperature};
constexpr DisplayRow kTemperatures[] = {
    {.field = kActualTemperature, .rule = R::SourceTemperature, .name = "TEMP", .gate = {2, 0xFF, 0, Gate::SlotSelectorByte}},
};

// 130306 wind data: the wind reference (low 3 bits of byte 5) picks the rows.
constexpr Field kWindSpeed{.offset = 1, .shape = kSpeed};
constexpr Field kWindAngle{.offset = 3, .shape = kAngle};
constexpr Gate kApparent{5, 0x07, 0, Gate::Constant, 2};
constexpr Gate kTrueNorth{5, 0x07, 0, Gate::Constant, 0};
constexpr DisplayRow kWind[] = {
    {.selector = 0, .field = kWindSpeed, .rule = R::OneDecimal, .unit = U::Knot, .level = {6, 100}, .name = "WIND SPD", .gate = kApparent},
    {.selector = 1, .field = kWindAngle, .rule = R::Angle, .unit = U::Degree, .name = "WIND DIR", .gate = kApparent, .ruleShowsCodes = true},
    {.selector = 2, .field = kWindSpeed, .rule = R::OneDecimal, .unit = U::Knot, .level = {6, 100}, .name = "WIND SPD", .gate = kTrueNorth},
    {.selector = 3, .field = kWindAngle, .rule = R::Angle, .unit = U::Degree, .name = "WIND DIR", .gate = kTrueNorth, .ruleShowsCodes = true},
};

// 130323 meteorological station data: wind rows need the wind reference to be the slot's instance.
constexpr Field kStationDate{.offset = 1, .shape = kDate};  // the time of day follows
constexpr Field kStationLatitude{.offset = 7, .shape = kGeoPosition};
constexpr Field kStationLongitude{.offset = 11, .shape = kGeoPosition};
constexpr Field kStationWindSpeed{.offset = 15, .shape = kSpeed};
constexpr Field kStationWindDirection{.offset = 17, .shape = kAngle};
constexpr Field kStationWindGusts{.offset = 20, .shape = kSpeed};
constexpr Field kStationPressure{.offset = 22, .shape = kPressure};
constexpr Field kStationTemperature{.offset = 24, .shape = kTemperature};
constexpr Gate kWindReference{19, 0x07, 0, Gate::SlotInstance};
constexpr DisplayRow kMeteorological[] = {
    {.selector = 0, .field = kStationWindSpeed, .rule = R::OneDecimal, .unit = U::Knot, .level = {6, 100}, .name = "WIND SPD", .gate = kWindReference},
    {.selector = 1, .field = kStationWindDirection, .rule = R::Angle, .unit = U::Degree, .name = "WIND DIR", .gate = kWindReference, .ruleShowsCodes = true},
    {.selector = 2, .field = kStationPressure, .rule = R::Pressure, .unit = U::InchMercury, .name = "BARO IHG", .width = 6},
    {.selector = 3, .field = kStationTemperature, .rule = R::Temperature, .level = {386, 100}, .name = "OUT TEMP", .width = 6},
    {.selector = 4, .field = kStationWindGusts, .rule = R::OneDecimal, .unit = U::Knot, .level = {6, 100}, .name = "WIND GST"},
    {.selector = 5, .field = kStationLatitude, .rule = R::Degrees, .name = "LAT"},
    {.selector = 6, .field = kStationLongitude, .rule = R::Degrees, .name = "LONG"},
    {.selector = 7, .field = kStationDate, .rule = R::Date, .name = "Date"},
    {.selector = 8, .field = kStationDate, .rule = R::TimeOfDay, .name = "Time"},
};

// 127250 vessel heading: no instance test. The deviation is signed, so a negative one shows "----##80".
constexpr Field kHeading{.offset = 1, .shape = kAngle};
constexpr Field kDeviation{.offset = 3, .shape = kAngleSigned};
constexpr DisplayRow kVesselHeading[] = {
    {.selector = 0, .field = kHeading, .rule = R::Angle, .unit = U::Degree, .name = "HEADING", .ruleShowsCodes = true},
    {.selector = 1, .field = kDeviation, .rule = R::Angle, .unit = U::Degree, .name = "WIND DIR"},
};

// 127257 attitude: signed fields, so any negative pitch or roll shows "----##80".
constexpr Field kPitch{.offset = 3, .shape = kAngleSigned};
constexpr Field kRoll{.offset = 5, .shape = kAngleSigned};
constexpr DisplayRow kAttitude[] = {
    {.selector = 0, .field = kPitch, .rule = R::Angle, .unit = U::Degree, .name = "PITCH"},
    {.selector = 1, .field = kRoll, .rule = R::Angle, .unit = U::Degree, .name = "Roll"},
};

// 127251 rate of turn: every slot of the type, whatever its instance and selector.
constexpr Field kRate{.offset = 1, .shape = kRotationRate};
constexpr DisplayRow kRateOfTurn[] = {
    {.field = kRate, .rule = R::WrappedInteger, .level = {3, 4}, .name = "HEADING"},
};

// 127245 rudder.
constexpr Field kRudderAngleOrder{.offset = 2, .shape = kAngleSigned};
constexpr Field kRudderPosition{.offset = 4, .shape = kAngleSigned};
constexpr DisplayRow kRudder[] = {
    {.selector = 0, .field = kRudderPosition, .rule = R::RudderAngle, .unit = U::Degree, .name = "Position"},
    {.selector = 1, .field = kRudderAngleOrder, .rule = R::RudderAngle, .unit = U::Degree, .name = "Angle"},
};

// 127501 binary switch bank status of another bank: selector s shows indicator s + 1, two bits each
// from byte 1 on (3, what a byte the message did not carry reads as, is "not available" already).
// Selectors above 15 have no row and leave their slot alone.
constexpr std::array<DisplayRow, 16> SwitchIndicatorRows() {
    std::array<DisplayRow, 16> rows{};
    for (int s = 0; s < 16; ++s) {
        const Field indicator{.offset = 1 + s / 4, .shape = kIndicatorState, .bit = 2 * (s % 4)};
        rows[s] = {.selector = s, .field = indicator, .rule = R::SwitchIndicator, .name = "SWITCH"};
    }
    return rows;
}
constexpr std::array<DisplayRow, 16> kSwitchIndicators = SwitchIndicatorRows();

// 129026 COG and SOG, rapid update: the low two bits of the slot's instance are the COG reference.
constexpr Field kCog{.offset = 2, .shape = kAngle};
constexpr Field kSog{.offset = 4, .shape = kSpeed};
constexpr DisplayRow kCogSog[] = {
    {.selector = 0, .field = kSog, .rule = R::OneDecimal, .unit = U::Knot, .level = {123, 1000}, .name = "WIND SPD"},
    {.selector = 1, .field = kCog, .rule = R::Angle, .unit = U::Degree, .name = "WIND DIR", .ruleShowsCodes = true},
    {.selector = 2, .field = kSog, .rule = R::OneDecimal, .unit = U::Mph, .level = {28, 1000}, .name = "WIND SPD"},
    {.selector = 3, .field = kSog, .rule = R::OneDecimal, .unit = U::Knot, .level = {24, 1000}, .name = "WIND SPD"},
};

// clang-format on

constexpr Gate kByte0Instance{0, 0xFF, 0, Gate::SlotInstance};
constexpr PgnTable kTables[] = {
    {127488, N2kPgnIndex::EngineRapid, kByte0Instance, kEngineRapid},
    {127489, N2kPgnIndex::EngineDynamic, kByte0Instance, kEngineDynamic},
    {127508, N2kPgnIndex::BatteryStatus, kByte0Instance, kBatteryStatus},
    {127505, N2kPgnIndex::FluidLevel, {0, 0x0F, 0, Gate::SlotInstance}, kFluidLevel},
    {127493, N2kPgnIndex::TransmissionDynamic, kByte0Instance, kTransmission},
    // 130311: the temperature source is the low 6 bits of byte 1 (the humidity source is above it).
    {130311, N2kPgnIndex::EnvironmentalData, {1, 0x3F, 0, Gate::SlotInstance}, kEnvironmental},
    {130323, N2kPgnIndex::MeteorologicalData, {}, kMeteorological},
    {130306, N2kPgnIndex::WindData, {}, kWind},
    {130312, N2kPgnIndex::Temperature, {1, 0xFF, 0, Gate::SlotInstance}, kTemperatures},
    {127250, N2kPgnIndex::VesselHeading, {}, kVesselHeading},
    {127257, N2kPgnIndex::Attitude, {}, kAttitude},
    {127251, N2kPgnIndex::RateOfTurn, {}, kRateOfTurn},
    {127245, N2kPgnIndex::Rudder, kByte0Instance, kRudder},
    {127501, N2kPgnIndex::SwitchStatus, kByte0Instance, kSwitchIndicators},
    {129026, N2kPgnIndex::CogSog, {1, 0x03, 0, Gate::SlotInstanceMasked}, kCogSog},
};

// What one raw count of the row's field is worth in the row's unit; nothing when no conversion leads there.
constexpr std::optional<Decimal> ScaleOf(const DisplayRow& row) {
    const FieldShape& shape = row.field.shape;
    if (row.unit == U::AsField || row.unit == shape.unit) return shape.resolution;
    for (const Conversion& c : kConversions)
        if (c.from == shape.unit && c.to == row.unit) return shape.resolution * c.factor;
    return std::nullopt;
}

// The rules that compute in one unit find their fields in it.
constexpr bool RowIsSound(const DisplayRow& row) {
    const std::optional<Decimal> scale = ScaleOf(row);
    if (!scale) return false;
    switch (row.rule) {
        case R::KelvinToF:
        case R::Temperature:
        case R::SourceTemperature:
            // Exact thousandths of a degree Fahrenheit need whole multiples of 1/1800 K.
            return row.field.shape.unit == U::Kelvin &&
                   1800 * row.field.shape.resolution.num % row.field.shape.resolution.den == 0;
        case R::Pressure:
            // The level needs whole pascals.
            return row.field.shape.unit == U::Pascal && row.field.shape.resolution.den == 1 &&
                   row.unit == U::InchMercury;
        case R::Angle:
        case R::RudderAngle:
            return row.unit == U::Degree;
        case R::Date:
        case R::TimeOfDay:
            return row.field.shape.unit == U::Day;
        case R::StatusBit:
            return row.field.shape.bits == 1;
        case R::SwitchIndicator:
            return row.field.shape.bits == 2;
        default:
            return true;
    }
}
constexpr bool TablesAreSound() {
    for (const PgnTable& table : kTables)
        for (const DisplayRow& row : table.rows)
            if (!RowIsSound(row)) return false;
    return true;
}
static_assert(TablesAreSound());

std::int64_t RawOf(const Field& field, const N2kMessage& msg) {
    std::int64_t raw = 0;
    switch (field.shape.type) {
        case F::U8:
            raw = msg.U8(field.offset);
            break;
        case F::S8:
            raw = static_cast<std::int8_t>(msg.U8(field.offset));
            break;
        case F::U16:
            raw = msg.U16(field.offset);
            break;
        case F::S16:
            raw = msg.S16(field.offset);
            break;
        case F::U32:
            raw = msg.U32(field.offset);
            break;
        case F::S32:
            raw = msg.S32(field.offset);
            break;
    }
    if (field.shape.bits > 0) raw = (raw >> field.bit) & ((1 << field.shape.bits) - 1);
    return raw;
}

int ClampLevel(std::int64_t level) {
    return static_cast<int>(std::clamp<std::int64_t>(level, 0, 255));
}

// Value texts are built the way the C formats "%4d##%02X", "%6.3f%02X" and the like print them, byte
// for byte, without the format parser: a message can feed all 16 slots, and the parsing dominated.
class ValueText {
  public:
    // printf's "%*lld": the integer right-aligned in `width` columns.
    ValueText& Integer(std::int64_t value, int width) {
        char digits[24];
        return Padded(digits, std::to_chars(std::begin(digits), std::end(digits), value).ptr, width);
    }
    // printf's "%*.*f": fixed notation with `precision` decimals (rounded as printf rounds the double),
    // right-aligned in `width` columns.
    ValueText& Fixed(double value, int precision, int width) {
        char digits[40];
        const std::to_chars_result r =
            std::to_chars(std::begin(digits), std::end(digits), value, std::chars_format::fixed, precision);
        return Padded(digits, r.ec == std::errc{} ? r.ptr : digits, width);
    }
    // printf's "%02X" of a level 0..255.
    ValueText& Hex(int level) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        return Put(kHex[(level >> 4) & 15]).Put(kHex[level & 15]);
    }
    ValueText& Marks() { return Put('#').Put('#'); }
    std::string Str() const { return std::string(text_, static_cast<std::size_t>(size_)); }

  private:
    ValueText& Put(char c) {
        if (size_ < kCapacity) text_[size_++] = c;
        return *this;
    }
    ValueText& Padded(const char* first, const char* last, int width) {
        for (auto n = last - first; n < width; ++n) Put(' ');
        while (first != last) Put(*first++);
        return *this;
    }
    // A value text keeps at most 47 characters (a 48-byte text and its end mark); more are dropped.
    static constexpr int kCapacity = 47;
    char text_[kCapacity];
    int size_ = 0;
};

std::string WholeAndLevel(std::int64_t value, std::int64_t level) {
    return ValueText().Integer(value, 4).Marks().Hex(ClampLevel(level)).Str();
}

// "%*.*f##%02X" and "%*.*f%02X": a fixed-point value and its level.
std::string FixedAndLevel(double value, int precision, int width, bool marks, int level) {
    ValueText text;
    text.Fixed(value, precision, width);
    if (marks) text.Marks();
    return text.Hex(level).Str();
}

// Fahrenheit in thousandths from a kelvin field, exactly: F = K x 1.8 - 459.67 (the tables check that
// the field's resolution keeps this whole).
std::int64_t ThousandthsFahrenheit(std::int64_t raw, Decimal resolution) {
    return raw * 1800 * resolution.num / resolution.den - 459670;
}

std::string LocalTimeText(std::int64_t seconds, const char* format) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, format, &tm);
    return std::string(text, n);
}

}  // namespace

const PgnTable* FindPgnTable(std::uint32_t pgn) {
    for (const PgnTable& table : kTables)
        if (table.pgn == pgn) return &table;
    return nullptr;
}

bool GatePasses(const Gate& gate, const N2kMessage& msg, const N2kSlotSource& slot) {
    if (gate.byte < 0) return true;
    const int field = (msg.payload[gate.byte] >> gate.shift) & gate.mask;
    switch (gate.equals) {
        case Gate::Constant:
            return field == gate.value;
        case Gate::SlotInstance:
            return field == slot.Instance();
        case Gate::SlotInstanceMasked:
            return field == (slot.Instance() & gate.mask);
        case Gate::SlotSelector:
            return field == slot.Selector();
        case Gate::SlotSelectorByte:
            return field == slot.selector;
    }
    return false;
}

int SwitchIndicatorState(const N2kMessage& msg, int indicator) {
    const int k = indicator - 1;
    return msg.payload[1 + k / 4] >> (2 * (k % 4)) & 3;
}

namespace {
// Width and highest raw value of each field type, in the order of FieldType.
struct TypeRange {
    int bytes;
    std::int64_t top;
};
constexpr TypeRange kTypeRanges[] = {{1, 0xFF},   {1, 0x7F},        {2, 0xFFFF},
                                     {2, 0x7FFF}, {4, 0xFFFF'FFFF}, {4, 0x7FFF'FFFF}};
static_assert(std::size(kTypeRanges) == static_cast<std::size_t>(FieldType::S32) + 1);
}  // namespace

int FieldBytes(FieldType type) {
    return kTypeRanges[static_cast<int>(type)].bytes;
}

bool IsFieldCode(FieldType type, std::int64_t raw) {
    const std::int64_t top = kTypeRanges[static_cast<int>(type)].top;
    return raw >= top - 2 && raw <= top;
}

std::string FormatRow(const DisplayRow& row, const N2kMessage& msg) {
    const FieldShape& shape = row.field.shape;
    const std::int64_t raw = RawOf(row.field, msg);
    const bool carried = msg.Carries(row.field.offset, FieldBytes(shape.type));
    if (!row.ruleShowsCodes && shape.codes == Codes::TopThree && (!carried || IsFieldCode(shape.type, raw)))
        return kNotAvailableText;
    const Decimal scale = *ScaleOf(row);
    switch (row.rule) {
        case R::Integer: {
            const std::int64_t value = scale.TruncOf(raw);
            return WholeAndLevel(value, row.level.TruncOf(row.levelOfValue ? value : raw));
        }
        case R::OneDecimal:
            return FixedAndLevel(scale.Of(raw), 1, 4, true, ClampLevel(row.level.TruncOf(raw)));
        case R::Whole:
            return FixedAndLevel(scale.Of(raw), 0, 4, true, ClampLevel(row.level.TruncOf(raw)));
        case R::KelvinToF: {
            // Whole degrees truncated toward zero, like the other whole-degree rows.
            const std::int64_t f1000 = ThousandthsFahrenheit(raw, shape.resolution);
            return WholeAndLevel(f1000 / 1000, row.level.TruncOf(shape.resolution.TruncOf(raw) - 255));
        }
        case R::StatusBit:
            // A bit field has no code, but a status the message did not carry is not "off" or "on".
            if (!carried) return kNotAvailableText;
            return raw != 0 ? "  ON##FF" : " OFF##00";
        case R::Temperature: {
            const std::int64_t f1000 = ThousandthsFahrenheit(raw, shape.resolution);
            const int level = ClampLevel(row.level.TruncOf(shape.resolution.TruncOf(raw) - 255));
            if (f1000 >= 100000) return WholeAndLevel(f1000 / 1000, level);
            return FixedAndLevel(static_cast<double>(f1000) / 1000.0, 3, 6, false, level);
        }
        case R::Pressure: {
            const std::int64_t pa = shape.resolution.TruncOf(raw);
            return FixedAndLevel(scale.Of(raw), 3, 6, false, ClampLevel((pa - 90643) / 70));
        }
        case R::Angle: {
            const std::int64_t degrees = scale.TruncOf(raw);
            if (degrees >= 360) return "----##00";
            if (degrees < 0) return "----##80";
            const std::int64_t level =
                degrees <= 180 ? (degrees * 711 + 124000) / 1000 : (degrees * 711 - 124000) / 1000;
            return WholeAndLevel(degrees, level);
        }
        case R::Humidity: {
            const double percent = scale.Of(raw);
            return FixedAndLevel(percent, percent >= 100 ? 2 : 3, 6, false,
                                 ClampLevel(row.level.TruncOf(raw)));
        }
        case R::Degrees:
            return ValueText().Fixed(scale.Of(raw), 4, 8).Str();
        case R::Date:
        case R::TimeOfDay: {
            // A local date or time needs both the days and the time of day that follows them.
            const Field time{.offset = row.field.offset + FieldBytes(shape.type), .shape = kTimeOfDay};
            const std::int64_t ticks = RawOf(time, msg);
            if (!msg.Carries(time.offset, FieldBytes(time.shape.type)) || IsFieldCode(time.shape.type, ticks))
                return kNotAvailableText;
            const std::int64_t seconds = raw * 86400 + time.shape.resolution.TruncOf(ticks);
            return LocalTimeText(seconds, row.rule == R::Date ? "%m/%d/%y" : "%H:%M:%S");
        }
        case R::SourceTemperature: {
            // The level from the exact kelvin, in hundredths, by the temperature source.
            const std::int64_t f1000 = ThousandthsFahrenheit(raw, shape.resolution);
            const std::int64_t k100 = raw * 100 * shape.resolution.num / shape.resolution.den;
            const int source = msg.payload[2];
            std::int64_t level;
            if (source < 128)
                level = (k100 - 25500) * 184 / 10000;
            else if (source <= 133)
                level = (k100 - 28200) * 77 / 10000;
            else
                level = (k100 - 28200) * 34 / 10000;
            return WholeAndLevel(f1000 / 1000, level);
        }
        case R::WrappedInteger: {
            const std::int64_t value = scale.TruncOf(raw);
            return ValueText()
                .Integer(value, 4)
                .Marks()
                .Hex(static_cast<int>(row.level.TruncOf(value) & 0xFF))
                .Str();
        }
        case R::RudderAngle: {
            const auto degrees = static_cast<std::int16_t>(scale.TruncOf(raw));
            return WholeAndLevel(degrees, (degrees * 7 + 1280) / 10);
        }
        case R::SwitchIndicator: {
            static constexpr const char* kStates[4] = {" OFF##00", "  ON##FF", " ERR##00", "UNDF##00"};
            return kStates[raw];
        }
    }
    return {};
}

}  // namespace decode

int CData_ViewerDlg::FormatByTable(const decode::N2kMessage& msg, std::uint32_t pgn) {
    const decode::PgnTable* table = decode::FindPgnTable(pgn);
    if (table == nullptr || msg.pgn != pgn) return 0;
    // Slots showing the same row of one message show the same text and name, so they are set once (the
    // channel update reads both and changes neither).
    const decode::DisplayRow* shown = nullptr;
    for (int slot = 0; slot < 16; ++slot) {
        const decode::N2kSlotSource source{m_tblOptions[decode::kSlotSourceOffset + 2 * slot],
                                           m_tblOptions[decode::kSlotSourceOffset + 2 * slot + 1]};
        if (source.Index() != table->index || !decode::GatePasses(table->instance, msg, source)) continue;
        for (const decode::DisplayRow& row : table->rows) {
            if (row.selector >= 0 && row.selector != source.Selector()) continue;
            if (!decode::GatePasses(row.gate, msg, source)) continue;
            if (&row != shown) {
                m_strChanValue = decode::FormatRow(row, msg);
                m_strChanName = row.name;
                shown = &row;
            }
            UpdateChannelValue(slot, row.width);
            break;
        }
    }
    return 0;
}

int CData_ViewerDlg::FormatEngineRapid(const decode::N2kMessage& msg) {
    return FormatByTable(msg, 127488);
}
int CData_ViewerDlg::FormatEngineDynamic(const decode::N2kMessage& msg) {
    return FormatByTable(msg, 127489);
}
int CData_ViewerDlg::FormatBatteryStatus(const decode::N2kMessage& msg) {
    return FormatByTable(msg, 127508);
}
int CData_ViewerDlg::FormatFluidLevel(const decode::N2kMessage& msg) {
    return FormatByTable(msg, 127505);
}
int CData_ViewerDlg::FormatTransmission(const decode::N2kMessage& msg) {
    return FormatByTable(msg, 127493);
}
int CData_ViewerDlg::FormatEnvironmentalParameters(const decode::N2kMessage& msg) {
    return FormatByTable(msg, 130311);
}
int CData_ViewerDlg::FormatMeteorologicalStation(const decode::N2kMessage& msg) {
    return FormatByTable(msg, 130323);
}
int CData_ViewerDlg::FormatWindData(const decode::N2kMessage& msg) {
    return FormatByTable(msg, 130306);
}
int CData_ViewerDlg::FormatTemperature(const decode::N2kMessage& msg) {
    return FormatByTable(msg, 130312);
}

int CData_ViewerDlg::FormatVesselHeading(const decode::N2kMessage& msg) {
    return FormatByTable(msg, 127250);
}
int CData_ViewerDlg::FormatAttitude(const decode::N2kMessage& msg) {
    return FormatByTable(msg, 127257);
}
int CData_ViewerDlg::FormatRateOfTurn(const decode::N2kMessage& msg) {
    return FormatByTable(msg, 127251);
}
int CData_ViewerDlg::FormatRudder(const decode::N2kMessage& msg) {
    return FormatByTable(msg, 127245);
}
int CData_ViewerDlg::FormatCogSog(const decode::N2kMessage& msg) {
    return FormatByTable(msg, 129026);
}

void CData_ViewerDlg::FormatN2kMessage(const decode::N2kMessage& msg) {
    using Formatter = int (CData_ViewerDlg::*)(const decode::N2kMessage&);
    struct Route {
        std::uint32_t pgn;
        Formatter format;
    };
    static constexpr Route kRoutes[] = {
        {126992, &CData_ViewerDlg::FormatSystemTime},
        {127245, &CData_ViewerDlg::FormatRudder},
        {127250, &CData_ViewerDlg::FormatVesselHeading},
        {127251, &CData_ViewerDlg::FormatRateOfTurn},
        {127257, &CData_ViewerDlg::FormatAttitude},
        {127488, &CData_ViewerDlg::FormatEngineRapid},
        {127489, &CData_ViewerDlg::FormatEngineDynamic},
        {127493, &CData_ViewerDlg::FormatTransmission},
        {127501, &CData_ViewerDlg::FormatSwitchBankStatus},
        {127505, &CData_ViewerDlg::FormatFluidLevel},
        {127508, &CData_ViewerDlg::FormatBatteryStatus},
        {129026, &CData_ViewerDlg::FormatCogSog},
        {130306, &CData_ViewerDlg::FormatWindData},
        {130311, &CData_ViewerDlg::FormatEnvironmentalParameters},
        {130312, &CData_ViewerDlg::FormatTemperature},
        {130323, &CData_ViewerDlg::FormatMeteorologicalStation},
        {130960, &CData_ViewerDlg::FormatSensorUnitData},
    };
    for (const Route& route : kRoutes)
        if (route.pgn == msg.pgn) {
            (this->*route.format)(msg);
            return;
        }
}
