#pragma once
// Points, sizes and rectangles of windows and controls, in pixels. A rectangle's right and bottom
// edges are outside it.
namespace ui {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static constexpr Rect FromSize(int x, int y, int width, int height) {
        return Rect{x, y, x + width, y + height};
    }
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool Contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The widths of the frame (title bar and borders) a window manager puts around a window's client area.
struct FrameMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const FrameMargins&, const FrameMargins&) = default;
};

// A screen as a window sees it: the part windows may use (panels and docks left out), in screen pixels,
// and the frame a window on it gets.
struct ScreenArea {
    Rect available;
    FrameMargins frame;
    friend bool operator==(const ScreenArea&, const ScreenArea&) = default;
};

}  // namespace ui
