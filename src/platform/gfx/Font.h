#pragma once
// A font as the dashboard asks for it. A positive height is the height of the character cell
// (ascent + descent) in pixels; a negative one is the height of the characters themselves (the em
// size); 0 gives a default of 16. The weight runs 100..900 (400 normal, 700 bold).
// "Arial" resolves to a face with the same metrics through the system's font configuration.
#include <string>

namespace gfx {

struct Font {
    int height = 0;
    int weight = 400;
    bool italic = false;
    std::string face = "Arial";

    friend bool operator==(const Font&, const Font&) = default;
};

// The same arguments as the dashboard's font creation, in its order (width, escapement,
// orientation, underline, strike-out, character set, precisions, quality and pitch are not used).
inline Font CreateFont(int height, int weight, bool italic, const std::string& face) {
    return Font{height, weight, italic, face};
}

}  // namespace gfx
