#pragma once
// What the page tests share: an options file on disk with known bytes, and the file a section
// rewrite must leave (the whole-file writer's text with the section's bytes replaced).
#include <algorithm>
#include <span>
#include <string>

#include "prefs/OptionsTable.h"
#include "support/TempDir.h"

inline prefs::OptionsImage PatternImage() {
    prefs::OptionsImage image{};
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>((i * 7 + 3) & 0xFF);
    return image;
}

inline prefs::OptionsImage WithSection(prefs::OptionsImage image, prefs::OptionsSection section,
                                       std::span<const std::uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), image.begin() + section.first);
    return image;
}

// An options file cut after `lines` lines (header included).
inline std::string CutFile(const std::string& bytes, int lines) {
    std::size_t at = 0;
    for (int i = 0; i < lines; ++i) at = bytes.find('\n', at) + 1;
    return bytes.substr(0, at);
}
