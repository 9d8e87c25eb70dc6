#pragma once
// Binary NMEA 2000 frames as the gateways send and take them: DLE STX, the body with every 0x10 byte
// doubled (length and checksum included), DLE ETX. Command 0x93 carries a message received from the
// bus, 0x94 a message to send to it.
#include <cstdint>
#include <span>
#include <vector>

namespace decode {

constexpr std::uint8_t kDle = 0x10;
constexpr std::uint8_t kStx = 0x02;
constexpr std::uint8_t kEtx = 0x03;
constexpr std::uint8_t kFrameReceived = 0x93;
constexpr std::uint8_t kFrameToSend = 0x94;

struct N2kFrameFields {
    std::uint8_t priority = 6;
    std::uint32_t pgn = 0;
    std::uint8_t destination = 0xFF;
    std::uint8_t source = 0;      // 0x93 only
    std::uint32_t timestamp = 0;  // 0x93 only, milliseconds
    std::span<const std::uint8_t> data;
};

// The sum of bytes modulo 256. A frame's checksum makes that of its body, from the command through
// the checksum, 0.
std::uint8_t N2kByteSum(std::span<const std::uint8_t> bytes);

// The unstuffed body of a frame, checksum included: the checksum makes the byte sum 0 modulo 256.
std::vector<std::uint8_t> N2kFrameBody(std::uint8_t command, const N2kFrameFields& fields);

// Frames a body for the wire: DLE STX, the body with each 0x10 doubled, DLE ETX.
std::vector<std::uint8_t> StuffN2kFrame(std::span<const std::uint8_t> body);

// Both steps.
inline std::vector<std::uint8_t> BuildN2kFrame(std::uint8_t command, const N2kFrameFields& fields) {
    return StuffN2kFrame(N2kFrameBody(command, fields));
}

}  // namespace decode
