/*
 * Builds the demo's text stream from a simulated boat whose values are sine waves of time. Each
 * value is encoded into an NMEA 2000 payload wrapped in a hex "$PZRQN" sentence, into a "$IIXDR"
 * transducer sentence carrying display text and a raw level, or into a "$PZRQS" status line.
 * DemoStreamText steps through 50 ms ticks, builds a Boat for each tick's time and appends one of
 * three sentence groups chosen by the tick's position in a cycle of four. Every sentence ends with
 * NmeaChecksum's XOR checksum and CRLF; the sentence builders are also used on their own, for
 * example by link-lag.
 */
#include "DemoStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace demo {

namespace {

std::string Hex2(unsigned value) {
    char text[3];
    // Only the low byte is printed, so the result is always two uppercase hex digits and fits the
    // three-byte buffer.
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

// Little-endian fields of an NMEA 2000 payload.
struct Payload {
    std::vector<std::uint8_t> bytes;
    // Bytes no field writes keep 0xFF, which the stream uses as "not available".
    explicit Payload(std::size_t size) : bytes(size, 0xFF) {}
    void U8(std::size_t at, long value) { bytes[at] = static_cast<std::uint8_t>(value); }
    void U16(std::size_t at, long value) {
        // Clamping keeps a computed value off 0xFFFF: a negative value becomes 0 and 70000 becomes
        // 0xFFFE. Bytes go low first, so 0x1234 is stored as 34 12.
        const auto v = static_cast<std::uint32_t>(std::clamp<long>(value, 0, 0xFFFE));
        bytes[at] = static_cast<std::uint8_t>(v);
        bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    void U32(std::size_t at, long value) {
        // No clamp here: the value is cut to 32 bits.
        const auto v = static_cast<std::uint32_t>(value);
        for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
};

constexpr double kTwoPi = 2 * std::numbers::pi;

double Wave(double t, double period, double phase = 0) {
    // `period` is in seconds and `phase` in radians.
    return std::sin(kTwoPi * t / period + phase);
}

double KelvinOfFahrenheit(double f) {
    return (f + 459.67) / 1.8;
}

// The boat as the stream tells it, at t seconds into the stream. Every movement repeats within the
// stream's 150 seconds (periods that divide it), so the simulator's loop joins without a jump.
struct Boat {
    double t;
    // RPM stays within about 1540..3260.
    double Rpm() const { return 2400 + 800 * Wave(t, 75) + 60 * Wave(t, 3); }
    double OilPsi() const { return 18 + Rpm() / 200 + 0.6 * Wave(t, 5); }
    double EngineF() const { return 181 + 6 * Wave(t, 50) + 2 * Wave(t, 6); }
    double OilF() const { return 200 + 8 * Wave(t, 75, 1); }
    double EngineRoomF() const { return 100 + 6 * Wave(t, 50, 1); }
    double AlternatorV() const { return 14.1 + 0.2 * Wave(t, 15); }
    double BatteryV() const { return 13.2 + 0.15 * Wave(t, 30); }
    double BatteryA() const { return 14 + 9 * Wave(t, 25); }
    double FuelPct() const { return 75 + 3 * Wave(t, 150) + 0.8 * Wave(t, 2.5); }
    double WaterPct() const { return 45 + 10 * Wave(t, 75); }
    double WindKnots() const { return 12 + 6 * Wave(t, 30) + 1.5 * Wave(t, 5); }
    double WindDegrees() const { return std::fmod(360 + 20 + 2.4 * t + 15 * Wave(t, 10), 360); }
    double AirF() const { return 71 + 3 * Wave(t, 150); }
    double Humidity() const { return 62 + 5 * Wave(t, 50, 2); }
    double BaroHpa() const { return 1013 + 3 * Wave(t, 150); }
    double SeaF() const { return 68 + 1.5 * Wave(t, 75, 1); }
    double DepthFeet() const { return 32 + 8 * Wave(t, 30) + 1.2 * Wave(t, 6); }
    double SpeedKnots() const { return std::max(0.0, Rpm() / 100 - 4); }
    bool CheckEngine() const { return (t >= 40 && t < 52) || (t >= 110 && t < 118); }
};

// The first stamp is 08:15:00 of link time; the stream runs from there.
constexpr std::uint32_t kFirstStampMs = 8 * 3600000 + 15 * 60000;
constexpr int kSource = 0x23;

std::string EngineRapid(const Boat& b, std::uint32_t ms) {
    Payload p(8);
    p.U8(0, 0);
    // RPM goes in quarter steps (2400 becomes 9600); dividing psi by 0.01450377 gives hPa, so 20
    // psi becomes about 1379.
    p.U16(1, std::lround(b.Rpm() * 4));
    p.U16(3, std::lround(b.OilPsi() / 0.01450377));
    p.U8(5, std::lround(10 + 5 * Wave(b.t, 19)));
    return PzrqnSentence(127488, ms, kSource, p.bytes);
}

std::string EngineDynamic(const Boat& b, std::uint32_t ms) {
    Payload p(26);
    p.U8(0, 0);
    p.U16(1, std::lround(b.OilPsi() / 0.01450377));
    // Oil temperature is in 0.1 K, engine temperature in 0.01 K: 181 F is 355.93 K, so 35593.
    p.U16(3, std::lround(KelvinOfFahrenheit(b.OilF()) * 10));
    p.U16(5, std::lround(KelvinOfFahrenheit(b.EngineF()) * 100));
    p.U16(7, std::lround(b.AlternatorV() * 100));
    p.U16(9, std::lround(b.Rpm() / 25));          // 0.1 L/h
    p.U32(11, 4444200 + std::lround(b.t));        // engine hours in seconds
    p.U16(15, std::lround(1200 + b.Rpm() / 10));  // coolant pressure, 100 Pa
    p.U16(17, 280);                               // fuel pressure, kPa
    p.U8(19, 0xFF);
    p.U16(20, b.CheckEngine() ? 0x0001 : 0x0000);  // discrete status 1: check engine
    p.U16(22, 0x0000);
    p.U8(24, std::lround(30 + b.Rpm() / 80));  // load, %
    p.U8(25, std::lround(25 + b.Rpm() / 90));  // torque, %
    return PzrqnSentence(127489, ms, kSource, p.bytes);
}

std::string BatteryStatus(const Boat& b, std::uint32_t ms) {
    Payload p(8);
    p.U8(0, 0);
    p.U16(1, std::lround(b.BatteryV() * 100));
    p.U16(3, std::lround(b.BatteryA() * 10));
    p.U16(5, std::lround(KelvinOfFahrenheit(77) * 100));
    p.U8(7, 0);
    return PzrqnSentence(127508, ms, kSource, p.bytes);
}

std::string FluidLevel(int type, double percent, long capacityTenthsL, std::uint32_t ms) {
    Payload p(8);
    // The fluid type sits in the high nibble over instance 0. Percent goes in 0.004 % steps (75 %
    // becomes 18750), and capacity is in 0.1 L, so 3000 is 300 L.
    p.U8(0, (type << 4) | 0);
    p.U16(1, std::lround(percent * 250));
    p.U32(3, capacityTenthsL);
    p.U8(7, 0xFF);
    return PzrqnSentence(127505, ms, kSource, p.bytes);
}

std::string WindData(const Boat& b, std::uint32_t ms) {
    Payload p(8);
    p.U8(0, 0);
    // Knots become m/s in 0.01 steps (12 kn becomes 617), and degrees become radians in 0.0001
    // steps (90 degrees becomes 15708).
    p.U16(1, std::lround(b.WindKnots() / 1.9438444 * 100));
    p.U16(3, std::lround(b.WindDegrees() * std::numbers::pi / 180 * 10000));
    p.U8(5, 0xF8 | 2);  // apparent
    return PzrqnSentence(130306, ms, kSource, p.bytes);
}

std::string Environmental(const Boat& b, std::uint32_t ms) {
    Payload p(8);
    p.U8(0, 0);
    p.U8(1, 1 | (1 << 6));  // outside temperature, outside humidity
    p.U16(2, std::lround(KelvinOfFahrenheit(b.AirF()) * 100));
    p.U16(4, std::lround(b.Humidity() * 250));
    p.U16(6, std::lround(b.BaroHpa()));
    return PzrqnSentence(130311, ms, kSource, p.bytes);
}

std::string SeaTemperature(const Boat& b, std::uint32_t ms) {
    Payload p(8);
    p.U8(0, 0);
    p.U8(1, 0);  // instance
    p.U8(2, 0);  // sea temperature
    p.U16(3, std::lround(KelvinOfFahrenheit(b.SeaF()) * 100));
    // bytes 5..6, the set temperature, stay "not available"
    return PzrqnSentence(130312, ms, kSource, p.bytes);
}

// A raw sender level 0..255 for the calibrated channels, as the unit reads its analog inputs.
std::string RawLevelXdr(int raw, const std::string& name, int channel) {
    char display[8];
    // The level is left-aligned in six characters, then padded with '#': 87 becomes "87####".
    std::snprintf(display, sizeof display, "%-6d", std::clamp(raw, 0, 255));
    std::string text = display;
    std::replace(text.begin(), text.end(), ' ', '#');
    return XdrSentence(text, raw, name, channel);
}

std::string Depth(const Boat& b) {
    // Table 10 maps levels 0..255 onto 0.0..60.0 feet.
    return RawLevelXdr(static_cast<int>(std::lround(b.DepthFeet() / 60 * 255)), "DEPTH", 10);
}

// The engine room sender's curve (level for degrees Fahrenheit), the inverse of table 11.
std::string EngineRoom(const Boat& b) {
    static const double kLevel[] = {0, 40, 90, 150, 210, 255};
    static const double kFahrenheit[] = {160, 140, 120, 100, 80, 60};
    const double f = b.EngineRoomF();
    // 255 stays for a temperature outside 60..160 F.
    double raw = 255;
    for (int i = 0; i + 1 < 6; ++i) {
        if (f <= kFahrenheit[i] && f >= kFahrenheit[i + 1]) {
            // Interpolates within the matching segment. Example: 110 F falls between 120 and 100,
            // so share is 0.5 and the level is 90 + 0.5 * 60 = 120.
            const double share = (kFahrenheit[i] - f) / (kFahrenheit[i] - kFahrenheit[i + 1]);
            raw = kLevel[i] + share * (kLevel[i + 1] - kLevel[i]);
            break;
        }
    }
    return RawLevelXdr(static_cast<int>(std::lround(raw)), "ENG ROOM", 11);
}

std::string Speed(const Boat& b) {
    const double knots = b.SpeedKnots();
    char display[16];
    // The text is always six characters: 20.0 knots gives "20.0##", and below ten knots a leading
    // space gives " 8.0##".
    std::snprintf(display, sizeof display, "%4.1f##", knots);
    // The level is capped at 40 knots: 20 knots gives 127.5, which rounds to 128.
    return XdrSentence(display, static_cast<int>(std::lround(std::min(knots / 40, 1.0) * 255)), "SPEED", 13);
}

std::string Status(const Boat& b, int which) {
    const int seconds = static_cast<int>(b.t);
    char text[40];
    // The three status kinds take turns: version, clock, engine hours.
    switch (which % 3) {
        case 0:
            return PzrqsSentence('V', "TVX 3.04,DEMO UNIT 01");
        case 1:
            // The clock starts at 08:15:00 and follows t: at t = 125 it reads 08:17:05.
            std::snprintf(text, sizeof text, "12/12/26 %02d:%02d:%02d", 8 + (15 + seconds / 60) / 60,
                          (15 + seconds / 60) % 60, seconds % 60);
            return PzrqsSentence('D', text);
        default:
            std::snprintf(text, sizeof text, "ENG HRS %6.1f", 1234.5 + b.t / 3600);
            return PzrqsSentence('H', text);
    }
}

}  // namespace

std::string NmeaChecksum(const std::string& sentence) {
    unsigned sum = 0;
    // XORs every character after the leading '$' up to the end of the body, before '*' is added:
    // "$AB" gives 0x41 ^ 0x42, so "*03".
    for (std::size_t i = 1; i < sentence.size(); ++i) sum ^= static_cast<unsigned char>(sentence[i]);
    std::string checksum = "*";  // appended: "*" + a temporary trips a false GCC 12 -Wrestrict warning
    checksum += Hex2(sum);
    return checksum;
}

std::string XdrSentence(const std::string& display6, int level, const std::string& name, int channel) {
    // The display text is cut to six characters, or padded with '#' to six: "20.0" becomes
    // "20.0##".
    std::string body =
        "$IIXDR,G," + display6.substr(0, 6) + std::string(6 - std::min<std::size_t>(6, display6.size()), '#');
    // The level is clamped to 0..255 and written as two hex digits.
    body += Hex2(static_cast<unsigned>(std::clamp(level, 0, 255)));
    std::string name8 = name.substr(0, 8);
    // The name is cut or padded with spaces to exactly eight characters.
    name8.resize(8, ' ');
    body += ",G," + name8;
    // The channel becomes one hex digit of its low four bits, so 13 gives 'D'.
    body += "0123456789ABCDEF"[channel & 0x0F];
    return body + NmeaChecksum(body) + "\r\n";
}

std::string PzrqnSentence(std::uint32_t pgn, std::uint32_t stampMs, int source,
                          const std::vector<std::uint8_t>& payload) {
    char head[40];
    // The fields are fixed width: PGN six hex digits, stamp eight, source two. The longest head,
    // 26 characters, fits the buffer.
    std::snprintf(head, sizeof head, "$PZRQN,%06X,%08X,%02X,", pgn, stampMs, source & 0xFF);
    std::string body = head;
    // The payload follows as two hex digits per byte, in stored order.
    for (std::uint8_t byte : payload) body += Hex2(byte);
    return body + NmeaChecksum(body) + "\r\n";
}

std::string PzrqsSentence(char kind, const std::string& text) {
    const std::string body = std::string("$PZRQS,") + kind + "," + text;
    return body + NmeaChecksum(body) + "\r\n";
}

std::string DemoStreamText(int seconds) {
    std::string out;
    int statusTurn = 0;
    // Four sentences every 50 ms (80 lines a second). Every value comes at least every 0.2 s, so that
    // a page turned to shows all its gauges at once; the engine, wind, depth and speed every 0.1 s.
    for (int tick = 0; tick < seconds * 20; ++tick) {
        const Boat b{tick / 20.0};
        const std::uint32_t ms = kFirstStampMs + static_cast<std::uint32_t>(tick) * 50;
        // The three status sentences before the first group advance statusTurn to 3, so tick 3's
        // status line starts the cycle again with the version.
        if (tick == 0) {
            // A unit announces itself first.
            for (int i = 0; i < 3; ++i) out += Status(b, statusTurn++);
        }
        // Ticks 0 and 2 of every four repeat the engine, wind, depth and speed group, giving those
        // values every 0.1 s. Ticks 1 and 3 give each other value once every 0.2 s.
        switch (tick % 4) {
            case 0:
            case 2:
                out += EngineRapid(b, ms) + WindData(b, ms) + Depth(b) + Speed(b);
                break;
            case 1:
                out += EngineDynamic(b, ms) + FluidLevel(0, b.FuelPct(), 3000, ms) + EngineRoom(b) +
                       Environmental(b, ms);
                break;
            default:
                // The status sentences take turns, one every 0.2 s.
                out += BatteryStatus(b, ms) + SeaTemperature(b, ms) + FluidLevel(1, b.WaterPct(), 1500, ms) +
                       Status(b, statusTurn++);
                break;
        }
    }
    return out;
}

}  // namespace demo
