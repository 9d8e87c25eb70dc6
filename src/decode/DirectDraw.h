#pragma once
// What the two decoders that write draw-list entries directly share (the colour display records and
// the proprietary direct-gauge message): a position scale per screen layout and the level offset of
// the gauge style that serves a kind.
#include <array>
#include <cstdint>
#include <optional>

#include "app/GaugeStyle.h"

namespace decode {

// Position factors in hundredths; 0: the layout has none and the draw list is not written.
struct PositionScale {
    int xHundredths = 0;
    int yHundredths = 0;
};
using LayoutScales = std::array<PositionScale, 15>;  // by layout 0..14

struct CanvasPoint {
    int x = 0;
    int y = 0;
};

struct KindAndFrame {
    int kind = 0;
    int frame = 0;
};

// x and y scaled and truncated toward zero, in whole-number arithmetic so that 10 x 1.7 is 17; nothing
// for a layout without a scale (the layout comes from a file and may be any number).
inline std::optional<CanvasPoint> ScalePosition(const LayoutScales& scales, int layout, int x, int y) {
    if (layout < 0 || layout >= static_cast<int>(scales.size())) return std::nullopt;
    const PositionScale& s = scales[static_cast<std::size_t>(layout)];
    if (s.xHundredths == 0) return std::nullopt;
    return CanvasPoint{static_cast<int>(std::int64_t{x} * s.xHundredths / 100),
                       static_cast<int>(std::int64_t{y} * s.yHundredths / 100)};
}

// The level offset of the style record drawing `kind` (0 for kinds no record draws).
inline int LevelOffsetOfKind(const std::array<GaugeStyle, kGaugeStyleCount>& styles, int kind) {
    const int record = LookOfKind(kind).record;
    return record < 0 ? 0 : styles[static_cast<std::size_t>(record)].m_nLevelOffset;
}

// Whole-number value of decimal digit characters, each taken as character - "0" without a check.
inline int UncheckedDigits(const char* digits, int count) {
    int value = 0;
    for (int k = 0; k < count; ++k) value = value * 10 + (digits[k] - '0');
    return value;
}

}  // namespace decode
