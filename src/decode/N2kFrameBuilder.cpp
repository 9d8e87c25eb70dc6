/*
 * Builds binary NMEA 2000 frames in two steps: N2kFrameBody lays out the command, the length, the
 * fields, the data and the checksum, and StuffN2kFrame wraps that body for the wire. The checksum
 * is computed on the unstuffed body, so the doubled bytes never enter it.
 */
#include "decode/N2kFrameBuilder.h"

namespace decode {

std::uint8_t N2kByteSum(std::span<const std::uint8_t> bytes) {
    std::uint8_t sum = 0;
    for (std::uint8_t b : bytes) sum = static_cast<std::uint8_t>(sum + b);
    return sum;
}

std::vector<std::uint8_t> N2kFrameBody(std::uint8_t command, const N2kFrameFields& fields) {
    // Only 0x93 adds source and time stamp; any other command gets the shorter layout.
    const bool received = command == kFrameReceived;
    const auto n = static_cast<std::uint8_t>(fields.data.size());
    std::vector<std::uint8_t> body;
    body.reserve(14u + n);
    body.push_back(command);
    body.push_back(
        static_cast<std::uint8_t>((received ? 11 : 6) + n));  // bytes from priority to the data's end
    body.push_back(fields.priority);
    body.push_back(static_cast<std::uint8_t>(fields.pgn));
    body.push_back(static_cast<std::uint8_t>(fields.pgn >> 8));
    body.push_back(static_cast<std::uint8_t>(fields.pgn >> 16));
    body.push_back(fields.destination);
    if (received) {
        body.push_back(fields.source);
        for (int shift = 0; shift < 32; shift += 8)
            body.push_back(static_cast<std::uint8_t>(fields.timestamp >> shift));
    }
    body.push_back(n);
    body.insert(body.end(), fields.data.begin(), fields.data.begin() + n);
    // The negated sum closes the body: a body summing to 0x37 gets 0xC9, and 0x37 + 0xC9 = 0x100,
    // which is 0 modulo 256.
    body.push_back(static_cast<std::uint8_t>(-N2kByteSum(body)));
    return body;
}

std::vector<std::uint8_t> StuffN2kFrame(std::span<const std::uint8_t> body) {
    std::vector<std::uint8_t> frame{kDle, kStx};
    // Worst case: every body byte is DLE and doubles, plus the four framing bytes.
    frame.reserve(body.size() * 2 + 4);
    for (std::uint8_t b : body) {
        frame.push_back(b);
        if (b == kDle) frame.push_back(kDle);
    }
    frame.push_back(kDle);
    frame.push_back(kEtx);
    return frame;
}

}  // namespace decode
