#pragma once
// Plain geometry and colour types shared by the drawing classes.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace gfx {

// A colour as the dashboard's files and styles hold it: 0x00BBGGRR (red in the low byte).
using ColourRef = std::uint32_t;

constexpr ColourRef Rgb(int red, int green, int blue) {
    return static_cast<ColourRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int RedOf(ColourRef colour) {
    return colour & 0xFF;
}
constexpr int GreenOf(ColourRef colour) {
    return (colour >> 8) & 0xFF;
}
constexpr int BlueOf(ColourRef colour) {
    return (colour >> 16) & 0xFF;
}

// A pixel as a Bitmap stores it: 0xFFRRGGBB (the top byte is always 0xFF).
using Pixel = std::uint32_t;

constexpr Pixel MakePixel(int red, int green, int blue) {
    return 0xFF000000u | (static_cast<Pixel>(red & 0xFF) << 16) | (static_cast<Pixel>(green & 0xFF) << 8) |
           static_cast<Pixel>(blue & 0xFF);
}
constexpr int PixelRed(Pixel pixel) {
    return (pixel >> 16) & 0xFF;
}
constexpr int PixelGreen(Pixel pixel) {
    return (pixel >> 8) & 0xFF;
}
constexpr int PixelBlue(Pixel pixel) {
    return pixel & 0xFF;
}
constexpr ColourRef ColourRefFromPixel(Pixel pixel) {
    return Rgb(PixelRed(pixel), PixelGreen(pixel), PixelBlue(pixel));
}

constexpr Pixel kBlack = MakePixel(0, 0, 0);

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// A rectangle whose right and bottom edges are outside it (left <= x < right, top <= y < bottom).
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    // The common part; an empty rectangle when they do not meet.
    constexpr Rect Intersect(const Rect& other) const {
        Rect common{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                    std::min(bottom, other.bottom)};
        if (common.IsEmpty()) return Rect{};
        return common;
    }
    // Sizes that would run past the largest int stop there.
    static constexpr Rect FromSize(int x, int y, int width, int height) {
        constexpr std::int64_t kLargest = std::numeric_limits<int>::max();
        return Rect{x, y, static_cast<int>(std::min<std::int64_t>(std::int64_t{x} + width, kLargest)),
                    static_cast<int>(std::min<std::int64_t>(std::int64_t{y} + height, kLargest))};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace gfx
