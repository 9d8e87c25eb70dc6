#pragma once
// The display label table: 8-character rows holding the channel labels, switch names, NMEA 0183 output
// tags, settings coded as digits, switch icons and the unit's network address.
#include <array>
#include <cstdint>
#include <string>

namespace app {

inline constexpr int kLabelRows = 88;
inline constexpr int kNameChars = 8;  // a channel label or a switch name as the pages show it
using LabelImage = std::array<std::uint8_t, 740>;

// What start-up decodes from the label image.
struct DecodedLabels {
    std::array<std::string, 64> labels;  // record k, cut at its first NUL
    std::array<std::uint8_t, 30> settings{};
    std::array<int, 16> switchIcon{};
    std::array<std::uint8_t, 13> flags{};
};
DecodedLabels DecodeLabelImage(const LabelImage& image);

// What the writer builds the coded rows from.
struct LabelSource {
    std::array<std::string, 12> switchNames;
    std::array<std::uint8_t, 30> settings{};
    std::array<std::uint8_t, 13> flags{};
    std::array<int, 16> switchIcon{};
};
// Rebuilds rows 16..27 and 32..79 of rows from source.
void RebuildLabelRows(std::array<std::string, kLabelRows>& rows, const LabelSource& source);
// Rows 80..87: the address and ":80" padded with '#' to 64 characters (the address cut to 61).
std::array<std::string, 8> AddressRows(const std::string& ipAddress);
// The file text (lines end in '\n'): the header and rows 0..79 of rows, then the address rows.
std::string FormatLabelTable(const std::array<std::string, kLabelRows>& rows, const std::string& ipAddress);

// A row as the file holds it: cut at a NUL, then cut or padded with blanks to 8 characters.
std::string FileRow(std::string text);

}  // namespace app
