#pragma once
// One NMEA 2000 message as the decoders hand it to the PGN formatters, and the per-slot choice of
// what NMEA 2000 value a gauge slot shows.
#include <array>
#include <cstddef>
#include <cstdint>

namespace decode {

struct N2kMessage {
    std::uint32_t pgn = 0;
    // Data bytes in wire order; bytes a message did not carry read as 0xFF ("not available").
    std::array<std::uint8_t, 1788> payload;
    // How many of them the message carried: a field beyond them has no value, whatever the filler reads.
    std::size_t carried = payload.size();
    N2kMessage() { payload.fill(0xFF); }

    bool Carries(int at, int bytes) const { return static_cast<std::size_t>(at + bytes) <= carried; }

    unsigned U8(int at) const { return payload[at]; }
    unsigned U16(int at) const { return payload[at] | payload[at + 1] << 8; }
    int S16(int at) const { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(int at) const { return U16(at) | static_cast<std::uint32_t>(U16(at + 2)) << 16; }
    std::int32_t S32(int at) const { return static_cast<std::int32_t>(U32(at)); }
};

// What a gauge slot can show, in the order the options table numbers them.
enum class N2kPgnIndex : int {
    Disabled = 0,
    EngineRapid = 1,          // 127488
    EngineDynamic = 2,        // 127489
    BatteryStatus = 3,        // 127508
    FluidLevel = 4,           // 127505
    TransmissionDynamic = 5,  // 127493
    EnvironmentalData = 6,    // 130311
    MeteorologicalData = 7,   // 130323
    WindData = 8,             // 130306
    VesselHeading = 9,        // 127250
    Attitude = 10,            // 127257
    RateOfTurn = 11,          // 127251
    Temperature = 12,         // 130312
    Rudder = 13,              // 127245
    SwitchStatus = 14,        // 127501
    CogSog = 15,              // 129026
};

// One slot's entry of the slot-source table (options bytes 256 + 2 slot and 257 + 2 slot).
struct N2kSlotSource {
    std::uint8_t source = 0;    // high nibble: N2kPgnIndex; low nibble: instance
    std::uint8_t selector = 0;  // low 7 bits: the value within the PGN (130312 compares all 8)

    N2kPgnIndex Index() const { return static_cast<N2kPgnIndex>(source >> 4); }
    int Instance() const { return source & 15; }
    int Selector() const { return selector & 0x7F; }
};

constexpr int kSlotSourceOffset = 256;  // in the options table

}  // namespace decode
