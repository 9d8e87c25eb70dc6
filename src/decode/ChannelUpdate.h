#pragma once
// The channel value update: a value text becomes a slot's display characters, its draw-list entry
// and its alarm state. These are the pure parts the update is made of.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace decode {

// "0".."9" and "A".."F"; anything else, lower-case letters too, counts as 0.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Code of a text's first character as the capture files print it.
int CharToCode(std::string_view text);

// The leading decimal integer of a text, as the C library's string-to-integer reads it (blanks, sign,
// digits), saturated instead of overflowing.
long long LeadingInteger(std::string_view text);

// How a page's gauge kind stores a slot: the text length and the style whose frame count scales the
// level (-1: frame 0). stores false: the kind stores nothing (0, 3, 7, 14, 15).
struct KindRule {
    bool stores = false;
    int textLength = 0;  // 0: the caller's width (Histogram)
    int styleRecord = -1;
};
KindRule RuleOfKind(int kind);

// Level 0..255 from the display characters 6 and 7.
inline int LevelOfDisplay(const std::array<char, 8>& display) {
    return HexDigitValue(display[6]) * 16 + HexDigitValue(display[7]);
}

// The display characters of an uncalibrated value text: "FF" in 6..7, then the text's first 8
// characters, or all of it padded with blanks to 6.
std::array<char, 8> UncalibratedDisplay(std::string_view value, const std::array<char, 8>& previous);

// Alarm window of one channel as the options table holds it.
struct AlarmWindow {
    int low = 0, high = 0, mode = 0, enable = 0;
};
// True when the level is inside the window (mode 1 inverts the window).
bool LevelInWindow(const AlarmWindow& window, int level);

}  // namespace decode
