/*
 * Builds command bytes and texts as functions of plain arguments, with no link access; the front
 * panel, switch and adapter code send what comes back. The switch states are packed into one word
 * of two bits per switch, then shaped as a hex sentence, a transducer sentence or a binary frame
 * to suit the open link. Adapter programming returns a list of steps whose 25-byte commands are
 * copies of one buffer edited step by step.
 */
#include "unit/UnitCommandText.h"

#include <algorithm>
#include <cstdio>

#include "decode/N2kFrameBuilder.h"

namespace unit {

namespace {

// Only the low byte is printed, as two upper-case digits: 0x1A3 gives "A3"; the buffer holds two
// digits and the NUL.
std::string Hex2(unsigned value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
    return text;
}

}  // namespace

std::string SendFailureText(int code) {
    return "Unable to write to serial port: code =" + std::to_string(code);
}

int NextPage(int page, int pageCount) {
    // A count of 0 or below gives a limit of 1, so the page stays 0; a count of 20 is taken as 16.
    const int limit = std::clamp(pageCount, 1, 16);
    const int next = page + 1;
    // Page 15 of 16 wraps to 0; a page below -1 also returns 0.
    return next >= limit || next < 0 ? 0 : next;
}

std::string PageStatusText(int page, bool displaySync) {
    // Page 11 with synchronised displays reads " Display 1 Page 3".
    if (displaySync) return " Display " + std::to_string(page / 8) + " Page " + std::to_string(page % 8);
    return " Page " + std::to_string(page);
}

int TachCounterUp(int counter) {
    return std::min(counter + 1, 255);
}

int TachCounterDown(int counter) {
    // Any counter of 1 or below, negatives included, gives 0.
    return counter < 2 ? 0 : counter - 1;
}

std::uint32_t SwitchStateWord(std::span<const std::uint8_t, 16> states, int pressed) {
    // Starting from all ones leaves the pairs of switches 12 to 15 at 11.
    std::uint32_t word = 0xFFFFFFFFu;
    for (int k = 0; k < kSwitchCount; ++k) {
        const bool on = k == pressed ? states[static_cast<std::size_t>(k)] == 0
                                     : states[static_cast<std::size_t>(k)] == 1;
        // The pair is cleared and then only its low bit set: with every switch off and switch 0
        // pressed, the word is 0xFF000001.
        word &= ~(3u << (2 * k));
        if (on) word |= 1u << (2 * k);
    }
    return word;
}

std::string SwitchHexSentence(int bank, std::uint32_t word) {
    std::string text = "$PZRQN,01F20E,00000000,FF,";
    text += Hex2(static_cast<unsigned>(bank));
    // The word goes out low byte first, so 0xFF000001 becomes "010000FF" after the bank digits.
    for (int shift = 0; shift < 32; shift += 8) text += Hex2(word >> shift);
    text += "FFFFFF*22\r\n";
    return text;
}

std::string SwitchXdrSentence(int k, bool isOn) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string name = "SW" + std::to_string(k);
    name.resize(8, ' ');
    // The name is padded to eight characters and then gets k's hex digit: k = 10 gives "SW10
    // A".
    name += kHex[k & 15];
    return std::string("\r$IIXDR,S,") + (isOn ? "OFF " : " ON ") + ",R," + name + ",*66\r";
}

std::vector<std::uint8_t> SwitchControlFrame(int bank, std::uint32_t word) {
    // Only the word's three low bytes are carried, which hold the pairs of switches 0 to 11.
    const std::array<std::uint8_t, 8> data = {static_cast<std::uint8_t>(bank),
                                              static_cast<std::uint8_t>(word),
                                              static_cast<std::uint8_t>(word >> 8),
                                              static_cast<std::uint8_t>(word >> 16),
                                              0xFF,
                                              0xFF,
                                              0xFF,
                                              0xFF};
    decode::N2kFrameFields fields;
    fields.priority = 7;
    fields.pgn = 127502;
    fields.destination = 0xFF;
    fields.data = data;
    return decode::BuildN2kFrame(decode::kFrameToSend, fields);
}

std::array<int, kSwitchCount> ApplySwitchText(const std::string& status, std::span<std::uint8_t, 16> states) {
    std::array<int, kSwitchCount> changed;
    changed.fill(-1);
    // Characters past the twelfth are ignored and a shorter text leaves the remaining switches
    // untouched; a stored value other than 0 or 1 never changes.
    const std::size_t n = std::min<std::size_t>(status.size(), kSwitchCount);
    for (std::size_t k = 0; k < n; ++k) {
        if (status[k] == '0' && states[k] == 1) {
            states[k] = 0;
            changed[k] = 0;
        } else if (status[k] == '1' && states[k] == 0) {
            states[k] = 1;
            changed[k] = 1;
        }
    }
    return changed;
}

const std::array<const char*, kAdapterPgnRows> kAdapterPgns = {
    "01F200", "01F201", "01F214", "01F211", "01F205", "01FD08", "01FD13", "01FD02", "01F112", "01F119",
    "01F113", "01F10D", "01FD07", "01F20D", "01F20E", "01F801", "01F802", "01F503", "01F50B", "01FD06",
    "01F010", "01F208", "01F209", "01F212", "01F219", "01F80E", "01F80F", "01F810", "01FB11", "01FB12",
};

std::vector<AdapterStep> AdapterProgramSteps(std::span<const std::uint8_t, 32> enableList) {
    // One command text that every step edits in place: what a step does not set stays as the step
    // before left it, which the unit expects (the receive-all step carries the last PGN).
    std::string command("\r$PZRQC,K,0,0,01F200*\r\n\0\0", 25);
    // Offsets in the command: the step digit at 10, the flag at 12 and the six PGN digits at 14 to
    // 19.
    constexpr std::size_t kStepAt = 10, kFlagAt = 12, kPgnAt = 14;
    std::vector<AdapterStep> steps;
    const auto step = [&](char digit, AdapterStep::Way way, int pauseMs = 0, bool ask = false) {
        command[kStepAt] = digit;
        steps.push_back({command, way, pauseMs, ask});
    };
    const auto pgnStep = [&](char digit, int row) {
        // The flag stays '1' for every later step once any PGN step has run, so steps 5, 6 and 2
        // carry it as well.
        command[kFlagAt] = '1';
        command.replace(kPgnAt, 6, kAdapterPgns[static_cast<std::size_t>(row)]);
        step(digit, AdapterStep::Way::Direct, 50);
    };
    using Way = AdapterStep::Way;
    step('4', Way::Unit);
    step('3', Way::Unit, 100);
    // Rows 0 to 23 can transmit: a 0 high nibble adds a step '1' with that row's PGN.
    for (int row = 0; row < kAdapterTransmitRows; ++row)
        if ((enableList[static_cast<std::size_t>(row)] >> 4) == 0) pgnStep('1', row);
    // With byte 30's low nibble not 0, every one of rows 0 to 29 whose low nibble is 0 gets a step
    // '0'; otherwise a single step '2' stands for all.
    if ((enableList[30] & 0x0F) != 0) {
        for (int row = 0; row < kAdapterPgnRows; ++row)
            if ((enableList[static_cast<std::size_t>(row)] & 0x0F) == 0) pgnStep('0', row);
    } else {
        step('2', Way::Unit);
    }
    step('5', Way::Direct);
    // With no PGN enabled and byte 30's low nibble 0, the steps are 4, 3, 2, 5 and 6: five in all.
    step('6', Way::Unit, 0, true);
    return steps;
}

}  // namespace unit
