#pragma once
// The proprietary direct-gauge message (PGN 130960, binary frames only): a sensor unit names the gauge
// kind, position, value, label and display characters of draw-list entry 0 in ASCII.
#include <array>
#include <cstdint>
#include <string>

#include "decode/DirectDraw.h"
#include "decode/N2kMessage.h"

namespace decode {

constexpr std::uint32_t kPgnSensorUnitData = 130960;

// The message's fields. Digits are taken as character - "0" unchecked: other characters give
// arbitrary numbers, and nothing is rejected.
struct DirectGauge {
    int mode = 0;                      // bytes 4..6
    int x = 0;                         // bytes 9..11
    int y = 0;                         // bytes 13..15
    int value = 0;                     // bytes 18..19
    std::array<char, 4> characters{};  // bytes 22..25
    std::string label;                 // bytes 29..36; a NUL ends it early
};
DirectGauge ReadDirectGauge(const N2kMessage& msg);

// Mode 3 is a dial, mode 2 a large ramp (each framed by its style's level offset, 255 meaning the
// unit's own scale); any other mode is the kind itself with the value as the frame.
KindAndFrame DirectGaugeKindAndFrame(int mode, int value, int dialOffset, int rampOffset);

// Canvas position factors of the direct-gauge message by layout.
extern const LayoutScales kDirectGaugeScales;

}  // namespace decode
