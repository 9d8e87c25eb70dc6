#include "decode/N2kFormatters.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <ctime>
#include <iterator>

#include "app/CData_ViewerDlg.h"

namespace decode {
namespace {

using R = ValueRule;
using F = FieldType;
constexpr Codes kCodes = Codes::TopThree;
constexpr Codes kNoCodes = Codes::None;
constexpr Decimal kOne{1, 1};
// 1 psi = 6894.757293168 Pa; 1 US gallon = 3.785411784 L.
constexpr Decimal kPsiPerHundredPa{100'000'000'000, 6'894'757'293'168};
constexpr Decimal kPsiPerKpa{1'000'000'000'000, 6'894'757'293'168};
constexpr Decimal kGallonsPerTenthLitre{100'000'000, 3'785'411'784};
constexpr Gate kNoGate{};
constexpr Gate kByte0Instance{0, 0xFF, 0, Gate::SlotInstance};

// 127488 engine parameters, rapid update.
constexpr FieldRow kEngineRapid[] = {
    {0, R::Integer, 1, F::U16, {25, 100}, {1, 100}, kCodes, "RPM     ", 8, kNoGate},
    {1, R::Whole, 3, F::U16, kPsiPerHundredPa, {92, 1000}, kCodes, "OIL PSI ", 8, kNoGate},
    {2, R::Integer, 5, F::S8, kOne, {256, 100}, kCodes, "TRIM    ", 8, kNoGate},
};

// 127489 engine parameters, dynamic. Selectors 8..11 are the first four bits of discrete status 1.
constexpr FieldRow kEngineDynamic[] = {
    {0, R::KelvinToF, 5, F::U16, {1, 100}, {184, 100}, kCodes, "TEMP    ", 8, kNoGate},
    {1, R::Whole, 1, F::U16, kPsiPerHundredPa, {24, 1000}, kCodes, "OIL PSI ", 8, kNoGate},
    {2, R::KelvinToF, 3, F::U16, {1, 10}, {115, 100}, kCodes, "TEMP    ", 8, kNoGate},
    {3, R::OneDecimal, 7, F::S16, {1, 100}, {106, 1000}, kCodes, "VOLTS   ", 8, kNoGate},
    {4, R::OneDecimal, 9, F::S16, kGallonsPerTenthLitre, {214, 1000}, kCodes, "TEMP    ", 8, kNoGate},
    {6, R::Integer, 15, F::U16, kPsiPerHundredPa, {1, 10}, kCodes, "TEMP    ", 8, kNoGate},
    {7, R::Integer, 17, F::U16, kPsiPerKpa, {2, 10}, kCodes, "TEMP    ", 8, kNoGate},
    {8, R::StatusBit, 20, F::U8, {0, 1}, kOne, kNoCodes, "STATUS 1", 8, kNoGate},
    {9, R::StatusBit, 20, F::U8, {1, 1}, kOne, kNoCodes, "STATUS 1", 8, kNoGate},
    {10, R::StatusBit, 20, F::U8, {2, 1}, kOne, kNoCodes, "STATUS 1", 8, kNoGate},
    {11, R::StatusBit, 20, F::U8, {3, 1}, kOne, kNoCodes, "STATUS 1", 8, kNoGate},
};

// 127508 battery status.
constexpr FieldRow kBatteryStatus[] = {
    {0, R::OneDecimal, 1, F::S16, {1, 100}, {106, 1000}, kCodes, "VOLTS   ", 8, kNoGate},
    {1, R::Integer, 3, F::S16, kOne, kOne, kCodes, "CURRENT ", 8, kNoGate},
    {2, R::KelvinToF, 5, F::U16, {1, 100}, {184, 100}, kCodes, "TEMP    ", 8, kNoGate},
    {3, R::Integer, 3, F::S16, kOne, {2, 1}, kCodes, "CURRENT ", 8, kNoGate},
};

// 127505 fluid level: the slot's selector must be the fluid type (high nibble of byte 0).
constexpr FieldRow kFluidLevel[] = {
    {-1,
     R::Integer,
     1,
     F::S16,
     {4, 1000},
     {25, 10},
     kCodes,
     "Fluid",
     8,
     {0, 0x0F, 4, Gate::SlotSelector},
     true},
};

// 127493 transmission parameters, dynamic.
constexpr FieldRow kTransmission[] = {
    {0, R::Whole, 2, F::U16, kPsiPerHundredPa, {1, 100}, kCodes, "OIL PSI ", 8, kNoGate},
    {1, R::KelvinToF, 4, F::U16, {1, 10}, {184, 100}, kCodes, "TEMP    ", 8, kNoGate},
};

// 130311 environmental parameters.
constexpr FieldRow kEnvironmental[] = {
    {0, R::Temperature, 2, F::U16, kOne, kOne, kCodes, "OUT TEMP", 6, kNoGate},
    {1, R::Humidity, 4, F::S16, kOne, kOne, kCodes, "Humidity", 6, kNoGate},
    {2, R::Pressure, 6, F::U16, kOne, kOne, kCodes, "BARO IHG", 6, kNoGate},
};

// 130312 temperature: the slot's whole selector byte must be the temperature source (byte 2).
constexpr FieldRow kTemperature[] = {
    {-1,
     R::SourceTemperature,
     3,
     F::U16,
     kOne,
     kOne,
     kCodes,
     "TEMP",
     8,
     {2, 0xFF, 0, Gate::SlotSelectorByte}},
};

// 130306 wind data: the wind reference (low 3 bits of byte 5) picks the rows.
constexpr Gate kApparent{5, 0x07, 0, Gate::Constant, 2};
constexpr Gate kTrueNorth{5, 0x07, 0, Gate::Constant, 0};
constexpr FieldRow kWind[] = {
    {0, R::Speed, 1, F::U16, kOne, kOne, kCodes, "WIND SPD", 8, kApparent},
    {1, R::Angle, 3, F::U16, kOne, kOne, kNoCodes, "WIND DIR", 8, kApparent},
    {2, R::Speed, 1, F::U16, kOne, kOne, kCodes, "WIND SPD", 8, kTrueNorth},
    {3, R::Angle, 3, F::U16, kOne, kOne, kNoCodes, "WIND DIR", 8, kTrueNorth},
};

// 130323 meteorological station data: wind rows need the wind reference to be the slot's instance.
constexpr Gate kWindReference{19, 0x07, 0, Gate::SlotInstance};
constexpr FieldRow kMeteorological[] = {
    {0, R::Speed, 15, F::U16, kOne, kOne, kCodes, "WIND SPD", 8, kWindReference},
    {1, R::Angle, 17, F::U16, kOne, kOne, kNoCodes, "WIND DIR", 8, kWindReference},
    {2, R::Pressure, 22, F::U16, kOne, kOne, kCodes, "BARO IHG", 6, kNoGate},
    {3, R::Temperature, 24, F::U16, kOne, kOne, kCodes, "OUT TEMP", 6, kNoGate},
    {4, R::Speed, 20, F::U16, kOne, kOne, kCodes, "WIND GST", 8, kNoGate},
    {5, R::Degrees, 7, F::S32, kOne, kOne, kCodes, "LAT", 8, kNoGate},
    {6, R::Degrees, 11, F::S32, kOne, kOne, kCodes, "LONG", 8, kNoGate},
    {7, R::Date, 1, F::U16, kOne, kOne, kCodes, "Date", 8, kNoGate},
    {8, R::TimeOfDay, 1, F::U16, kOne, kOne, kCodes, "Time", 8, kNoGate},
};

// 127250 vessel heading: no instance test. The deviation is signed, so a negative one shows "----##80".
constexpr FieldRow kVesselHeading[] = {
    {0, R::Angle, 1, F::U16, kOne, kOne, kNoCodes, "HEADING", 8, kNoGate},
    {1, R::Angle, 3, F::S16, kOne, kOne, kCodes, "WIND DIR", 8, kNoGate},
};

// 127257 attitude: signed fields, so any negative pitch or roll shows "----##80".
constexpr FieldRow kAttitude[] = {
    {0, R::Angle, 3, F::S16, kOne, kOne, kCodes, "PITCH", 8, kNoGate},
    {1, R::Angle, 5, F::S16, kOne, kOne, kCodes, "Roll", 8, kNoGate},
};

// 127251 rate of turn: every slot of the type, whatever its instance and selector.
constexpr FieldRow kRateOfTurn[] = {
    {-1, R::WrappedInteger, 1, F::S32, {1, 32000000}, {3, 4}, kCodes, "HEADING", 8, kNoGate},
};

// 127245 rudder.
constexpr FieldRow kRudder[] = {
    {0, R::RudderAngle, 4, F::S16, kOne, kOne, kCodes, "Position", 8, kNoGate},
    {1, R::RudderAngle, 2, F::S16, kOne, kOne, kCodes, "Angle", 8, kNoGate},
};

// 127501 binary switch bank status of another bank: selector s shows indicator s + 1, two bits each
// from byte 1 on (3, what a byte the message did not carry reads as, is "not available" already).
// Selectors above 15 have no row and leave their slot alone.
constexpr std::array<FieldRow, 16> SwitchIndicatorRows() {
    std::array<FieldRow, 16> rows{};
    for (int s = 0; s < 16; ++s)
        rows[s] = FieldRow{s,    R::SwitchIndicator, 1 + s / 4, F::U8, {2 * (s % 4), 1},
                           kOne, kNoCodes,           "SWITCH",  8,     kNoGate};
    return rows;
}
constexpr std::array<FieldRow, 16> kSwitchIndicators = SwitchIndicatorRows();

// 129026 COG and SOG, rapid update: the low two bits of the slot's instance are the COG reference.
constexpr Decimal kKnotsPerCentimetrePerSecond{194384449, 10000000000};
constexpr Decimal kMphPerCentimetrePerSecond{223693629, 10000000000};
constexpr FieldRow kCogSog[] = {
    {0, R::OneDecimal, 4, F::U16, kKnotsPerCentimetrePerSecond, {123, 1000}, kCodes, "WIND SPD", 8, kNoGate},
    {1, R::Angle, 2, F::U16, kOne, kOne, kNoCodes, "WIND DIR", 8, kNoGate},
    {2, R::OneDecimal, 4, F::U16, kMphPerCentimetrePerSecond, {28, 1000}, kCodes, "WIND SPD", 8, kNoGate},
    {3, R::OneDecimal, 4, F::U16, kKnotsPerCentimetrePerSecond, {24, 1000}, kCodes, "WIND SPD", 8, kNoGate},
};

constexpr PgnTable kTables[] = {
    {127488, N2kPgnIndex::EngineRapid, kByte0Instance, kEngineRapid},
    {127489, N2kPgnIndex::EngineDynamic, kByte0Instance, kEngineDynamic},
    {127508, N2kPgnIndex::BatteryStatus, kByte0Instance, kBatteryStatus},
    {127505, N2kPgnIndex::FluidLevel, {0, 0x0F, 0, Gate::SlotInstance}, kFluidLevel},
    {127493, N2kPgnIndex::TransmissionDynamic, kByte0Instance, kTransmission},
    // 130311: the temperature source is the low 6 bits of byte 1 (the humidity source is above it).
    {130311, N2kPgnIndex::EnvironmentalData, {1, 0x3F, 0, Gate::SlotInstance}, kEnvironmental},
    {130323, N2kPgnIndex::MeteorologicalData, kNoGate, kMeteorological},
    {130306, N2kPgnIndex::WindData, kNoGate, kWind},
    {130312, N2kPgnIndex::Temperature, {1, 0xFF, 0, Gate::SlotInstance}, kTemperature},
    {127250, N2kPgnIndex::VesselHeading, kNoGate, kVesselHeading},
    {127257, N2kPgnIndex::Attitude, kNoGate, kAttitude},
    {127251, N2kPgnIndex::RateOfTurn, kNoGate, kRateOfTurn},
    {127245, N2kPgnIndex::Rudder, kByte0Instance, kRudder},
    {127501, N2kPgnIndex::SwitchStatus, kByte0Instance, kSwitchIndicators},
    {129026, N2kPgnIndex::CogSog, {1, 0x03, 0, Gate::SlotInstanceMasked}, kCogSog},
};

std::int64_t RawOf(const FieldRow& row, const N2kMessage& msg) {
    switch (row.field) {
        case F::U8:
            return msg.U8(row.offset);
        case F::S8:
            return static_cast<std::int8_t>(msg.U8(row.offset));
        case F::U16:
            return msg.U16(row.offset);
        case F::S16:
            return msg.S16(row.offset);
        case F::U32:
            return msg.U32(row.offset);
        case F::S32:
            return msg.S32(row.offset);
    }
    return 0;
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
    // As many characters as the old 48-byte text buffer held.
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

// Fahrenheit in thousandths from hundredths of a kelvin, exactly: raw x 0.018 - 459.67.
std::int64_t ThousandthsFahrenheit(std::int64_t centikelvin) {
    return centikelvin * 18 - 459670;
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
struct FieldShape {
    int bytes;
    std::int64_t top;
};
constexpr FieldShape kFieldShapes[] = {{1, 0xFF},   {1, 0x7F},        {2, 0xFFFF},
                                       {2, 0x7FFF}, {4, 0xFFFF'FFFF}, {4, 0x7FFF'FFFF}};
static_assert(std::size(kFieldShapes) == static_cast<std::size_t>(FieldType::S32) + 1);
}  // namespace

int FieldBytes(FieldType type) {
    return kFieldShapes[static_cast<int>(type)].bytes;
}

bool IsFieldCode(FieldType type, std::int64_t raw) {
    const std::int64_t top = kFieldShapes[static_cast<int>(type)].top;
    return raw >= top - 2 && raw <= top;
}

std::string FormatRow(const FieldRow& row, const N2kMessage& msg) {
    const std::int64_t raw = RawOf(row, msg);
    const bool carried = msg.Carries(row.offset, FieldBytes(row.field));
    if (row.codes == Codes::TopThree && (!carried || IsFieldCode(row.field, raw))) return kNotAvailableText;
    switch (row.rule) {
        case R::Integer: {
            const std::int64_t value = row.scale.TruncOf(raw);
            return WholeAndLevel(value, row.level.TruncOf(row.levelOfValue ? value : raw));
        }
        case R::OneDecimal:
            return FixedAndLevel(row.scale.Of(raw), 1, 4, true, ClampLevel(row.level.TruncOf(raw)));
        case R::Whole:
            return FixedAndLevel(row.scale.Of(raw), 0, 4, true, ClampLevel(row.level.TruncOf(raw)));
        case R::KelvinToF: {
            // F = raw x 18 x num / den / 10 - 459.67, truncated toward zero like the whole-degree rows.
            const std::int64_t den = 100 * row.scale.den;
            const std::int64_t fahrenheit = (raw * 180 * row.scale.num - 45967 * row.scale.den) / den;
            return WholeAndLevel(fahrenheit, row.level.TruncOf(row.scale.TruncOf(raw) - 255));
        }
        case R::StatusBit:
            // A bit field has no code, but a status the message did not carry is not "off" or "on".
            if (!carried) return kNotAvailableText;
            return (raw >> row.scale.num) & 1 ? "  ON##FF" : " OFF##00";
        case R::Temperature: {
            const std::int64_t f1000 = ThousandthsFahrenheit(raw);
            const int level = ClampLevel((raw / 100 - 255) * 386 / 100);
            if (f1000 >= 100000) return WholeAndLevel(f1000 / 1000, level);
            return FixedAndLevel(static_cast<double>(f1000) / 1000.0, 3, 6, false, level);
        }
        case R::Pressure: {
            // 1 inHg = 3386.389 Pa.
            const std::int64_t pa = raw * 100;
            return FixedAndLevel(static_cast<double>(pa) / 3386.389, 3, 6, false,
                                 ClampLevel((pa - 90643) / 70));
        }
        case R::Speed:
            return FixedAndLevel(static_cast<double>(raw) * 1.9438444 * 0.01, 1, 4, true,
                                 ClampLevel(raw * 6 / 100));
        case R::Angle: {
            const std::int64_t degrees = raw * 572957795 / 100000000000;
            if (degrees >= 360) return "----##00";
            if (degrees < 0) return "----##80";
            const std::int64_t level =
                degrees <= 180 ? (degrees * 711 + 124000) / 1000 : (degrees * 711 - 124000) / 1000;
            return WholeAndLevel(degrees, level);
        }
        case R::Humidity: {
            const double percent = static_cast<double>(raw * 4) / 1000.0;
            return FixedAndLevel(percent, percent >= 100 ? 2 : 3, 6, false, ClampLevel(raw / 100));
        }
        case R::Degrees:
            return ValueText().Fixed(static_cast<double>(raw) / 10000000.0, 4, 8).Str();
        case R::Date:
        case R::TimeOfDay: {
            // A local date or time needs both the days and the time of day.
            const int timeAt = row.offset + 2;
            const std::uint32_t time = msg.U32(timeAt);
            if (!msg.Carries(timeAt, 4) || IsFieldCode(F::U32, time)) return kNotAvailableText;
            const std::int64_t seconds = raw * 86400 + time / 10000;
            return LocalTimeText(seconds, row.rule == R::Date ? "%m/%d/%y" : "%H:%M:%S");
        }
        case R::SourceTemperature: {
            // Fahrenheit = raw x 0.018 - 459.67, in thousandths; the level from K = raw x 0.01.
            const std::int64_t f1000 = ThousandthsFahrenheit(raw);
            const int source = msg.payload[2];
            std::int64_t level;
            if (source < 128)
                level = (raw - 25500) * 184 / 10000;
            else if (source <= 133)
                level = (raw - 28200) * 77 / 10000;
            else
                level = (raw - 28200) * 34 / 10000;
            return WholeAndLevel(f1000 / 1000, level);
        }
        case R::WrappedInteger: {
            const std::int64_t value = row.scale.TruncOf(raw);
            return ValueText()
                .Integer(value, 4)
                .Marks()
                .Hex(static_cast<int>(row.level.TruncOf(value) & 0xFF))
                .Str();
        }
        case R::RudderAngle: {
            const auto degrees = static_cast<std::int16_t>(raw * 572957795 / 100000000000);
            return WholeAndLevel(degrees, (degrees * 7 + 1280) / 10);
        }
        case R::SwitchIndicator: {
            static constexpr const char* kStates[4] = {" OFF##00", "  ON##FF", " ERR##00", "UNDF##00"};
            return kStates[(raw >> row.scale.num) & 3];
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
    const decode::FieldRow* shown = nullptr;
    for (int slot = 0; slot < 16; ++slot) {
        const decode::N2kSlotSource source{m_tblOptions[decode::kSlotSourceOffset + 2 * slot],
                                           m_tblOptions[decode::kSlotSourceOffset + 2 * slot + 1]};
        if (source.Index() != table->index || !decode::GatePasses(table->instance, msg, source)) continue;
        for (const decode::FieldRow& row : table->rows) {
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
