#include "sim/SwitchModule.h"

#include <cstdio>
#include <span>

#include "decode/BinaryN2kFrames.h"
#include "decode/N2kFrameBuilder.h"

namespace sim {
namespace {

constexpr std::uint32_t kControlPgn = 127502;
constexpr std::uint32_t kStatusPgn = 127501;
constexpr std::uint8_t kModuleAddress = 0x40;  // the module's source address on the bus
constexpr std::string_view kHexCommand = "$PZRQN,01F20E,";
constexpr std::string_view kXdrCommand = "$IIXDR,S,";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The pair at `at` as a byte; -1 when it is not two upper-case hexadecimal digits.
int HexByte(std::string_view text, std::size_t at) {
    if (at + 2 > text.size()) return -1;
    const int high = HexDigit(text[at]), low = HexDigit(text[at + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// "$" + body + "*" + the XOR of the body's characters + CR LF.
std::string Sentence(const std::string& body) {
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char star[8];
    std::snprintf(star, sizeof star, "*%02X\r\n", sum);
    return "$" + body + star;
}

// The payload of PGN 127501: the bank, then two bits per indicator (01 on, 00 off), indicators 13..16
// and the bytes after them not available (all ones).
std::array<std::uint8_t, 8> StatusPayload(int bank, const std::array<bool, SwitchModule::kSwitches>& on) {
    std::array<std::uint8_t, 8> payload;
    payload.fill(0xFF);
    payload[0] = static_cast<std::uint8_t>(bank);
    for (int k = 0; k < SwitchModule::kSwitches; ++k) {
        std::uint8_t& byte = payload[static_cast<std::size_t>(1 + k / 4)];
        const int shift = 2 * (k % 4);
        byte = static_cast<std::uint8_t>((byte & ~(3 << shift)) |
                                         (on[static_cast<std::size_t>(k)] ? 1 << shift : 0));
    }
    return payload;
}

}  // namespace

std::string SwitchModule::HexStatus(int bank, const std::array<bool, kSwitches>& on) {
    // Time stamp 0: the status leaves the link time the stream shows as it is.
    char head[40];
    std::snprintf(head, sizeof head, "PZRQN,%06X,00000000,%02X,", kStatusPgn, kModuleAddress);
    std::string body = head;
    for (std::uint8_t b : StatusPayload(bank, on)) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", b);
        body += pair;
    }
    return Sentence(body);
}

std::string SwitchModule::FrameStatus(int bank, const std::array<bool, kSwitches>& on) {
    const std::array<std::uint8_t, 8> payload = StatusPayload(bank, on);
    decode::N2kFrameFields fields;
    fields.priority = 3;
    fields.pgn = kStatusPgn;
    fields.source = kModuleAddress;
    fields.data = payload;
    const std::vector<std::uint8_t> frame = decode::BuildN2kFrame(decode::kFrameReceived, fields);
    return std::string(frame.begin(), frame.end());
}

std::string SwitchModule::UnitStatus(const std::array<bool, kSwitches>& on) {
    // Sixteen characters, "1" for a switch that is on; the text after them makes the sentence long
    // enough for the readers to take it on its own.
    std::string states(16, '0');
    for (int k = 0; k < kSwitches; ++k)
        if (on[static_cast<std::size_t>(k)]) states[static_cast<std::size_t>(k)] = '1';
    return Sentence("PZRQS,S," + states + ",SWITCH MODULE STATUS");
}

std::string SwitchModule::StatusOf(int bank) const {
    const auto found = banks_.find(bank);
    if (found == banks_.end()) return {};
    switch (found->second.form) {
        case Form::Hex:
            return HexStatus(bank, found->second.on);
        case Form::Frame:
            return FrameStatus(bank, found->second.on);
        case Form::Unit:
            return UnitStatus(found->second.on);
    }
    return {};
}

std::string SwitchModule::Command(int bank, Form form, const std::uint8_t* states) {
    Bank& b = banks_[bank];
    b.form = form;
    for (int k = 0; k < kSwitches; ++k) {
        const int bits = (states[k / 4] >> (2 * (k % 4))) & 3;
        if (bits == 1 || bits == 0) b.on[static_cast<std::size_t>(k)] = bits == 1;
    }
    return StatusOf(bank);
}

std::string SwitchModule::TakeLine(std::string_view line) {
    if (line.starts_with(kHexCommand)) {
        // "$PZRQN,01F20E,<time>,<source>," then the bank and the state bytes.
        const std::size_t payload = line.find(',', line.find(',', kHexCommand.size()) + 1);
        if (payload == std::string_view::npos) return {};
        std::uint8_t bytes[4];
        for (std::size_t i = 0; i < 4; ++i) {
            const int b = HexByte(line, payload + 1 + 2 * i);
            if (b < 0) return {};
            bytes[i] = static_cast<std::uint8_t>(b);
        }
        return Command(bytes[0], Form::Hex, bytes + 1);
    }
    if (line.starts_with(kXdrCommand)) {
        // "$IIXDR,S," + " ON " or "OFF " + ",R," + an eight-character name + the switch as one hex digit.
        const std::size_t digitAt = kXdrCommand.size() + 4 + 3 + 8;
        if (line.size() <= digitAt) return {};
        const std::string_view state = line.substr(kXdrCommand.size(), 4);
        const int k = HexDigit(line[digitAt]);
        if (k < 0 || k >= kSwitches || (state != " ON " && state != "OFF ")) return {};
        // Switch k to its new state, the others left alone.
        std::uint8_t bytes[3] = {0xFF, 0xFF, 0xFF};
        bytes[k / 4] = static_cast<std::uint8_t>(bytes[k / 4] & ~(3 << (2 * (k % 4))));
        if (state == " ON ") bytes[k / 4] = static_cast<std::uint8_t>(bytes[k / 4] | 1 << (2 * (k % 4)));
        return Command(kUnitModule, Form::Unit, bytes);
    }
    return {};
}

std::string SwitchModule::TakeBytes(std::string_view bytes) {
    std::string replies;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    decode::N2kFrameReader::Walk(
        carry_, std::span<const std::uint8_t>(data, bytes.size()), [&](const decode::N2kFrame& frame) {
            if (frame.command != decode::kFrameToSend || frame.pgn != kControlPgn || frame.data.size() < 4)
                return;
            replies += Command(frame.data[0], Form::Frame, frame.data.data() + 1);
        });
    return replies;
}

std::string SwitchModule::Statuses() const {
    std::string all;
    for (const auto& [bank, state] : banks_) all += StatusOf(bank);
    return all;
}

}  // namespace sim
