/*
 * Draws the gauge sprite strips and the single pictures used around them. Strip paints each frame
 * on its own bitmap through a per-frame lambda and copies the frames side by side. In the dial,
 * half-dial, ramp and bar strips, frame k lights k segments out of frames-1, so frame 0 is empty
 * and the last frame is full. Panels, the histogram plate, the indicator strip, backgrounds and
 * placeholders are built from the same ArtCanvas primitives and colours.
 */
#include "resources/GaugeArt.h"

#include <algorithm>

#include "resources/ArtCanvas.h"

namespace resources::art {
namespace {

const gfx::Pixel kFace = gfx::MakePixel(18, 24, 34);
const gfx::Pixel kFaceEdge = gfx::MakePixel(70, 90, 110);
const gfx::Pixel kUnlit = gfx::MakePixel(40, 48, 60);
const gfx::Pixel kTick = gfx::MakePixel(170, 180, 190);
const gfx::Pixel kNeedle = gfx::MakePixel(255, 140, 30);
// Where a small dial's hub sits, as a part of the frame's height from the top.
constexpr double kDialHubHeight = 0.39;
// A half dial's scale and pointer start this far out, as parts of the radius.
constexpr double kHalfDialScaleInner = 0.87;
constexpr double kHalfDialPointerInner = 0.9;

// Green at the low end through yellow to red at the top: the colour of lit segment i of `count`.
gfx::Pixel LevelColour(int index, int count) {
    // Uses integer percent, index*100/(count-1). With count 13: index 7 is 58 (green), 8 is 66
    // (yellow), 11 is 91 (red). A count of 1 or less is always green.
    const int percent = count > 1 ? index * 100 / (count - 1) : 0;
    if (percent < 60) return gfx::MakePixel(70, 199, 131);
    if (percent < 85) return gfx::MakePixel(230, 200, 40);
    return gfx::MakePixel(230, 60, 40);
}

// The frame's own picture, copied into place frames times.
template <typename DrawFrame>
gfx::Bitmap Strip(int frameWidth, int frames, int width, int height, DrawFrame draw) {
    gfx::Bitmap strip(width, height);
    for (int frame = 0; frame < frames && frame * frameWidth < width; ++frame) {
        gfx::Bitmap picture(frameWidth, height);
        draw(picture, frame);
        for (int y = 0; y < height; ++y) {
            // For width 1792 and frame width 128, frame 13 gets 1792 - 1664 = 128 columns, the
            // whole frame.
            const int columns = std::min(frameWidth, width - frame * frameWidth);
            std::copy(picture.Row(y), picture.Row(y) + columns, strip.Row(y) + frame * frameWidth);
        }
    }
    return strip;
}

}  // namespace

// For number 226 (128x128 frames), the radius is 62 and the hub sits at y 49.92. The scale is
// min(49.6, 43.92) = 43.92, so the room above the hub limits it.
gfx::Bitmap DialStrip(int frameWidth, int frames, int width, int height) {
    return Strip(frameWidth, frames, width, height, [&](gfx::Bitmap& picture, int frame) {
        const double cx = frameWidth / 2.0;
        const double cy = height / 2.0;
        const double radius = std::min(frameWidth, height) / 2.0 - 2;
        FillCircle(picture, cx, cy, radius, kFaceEdge);
        FillCircle(picture, cx, cy, radius - 2, kFace);
        // The needle pivots above the middle of the face and sweeps over the upper half only, so the
        // reading written below the hub (the style's value place) is never crossed.
        const double hubY = height * kDialHubHeight;
        const double scale = std::min(radius * 0.8, hubY - 6);
        // Level 0 is at 180 degrees (left) and level frames-1 is at 0 (right). With 14 frames,
        // each step is 180/13, about 13.8 degrees.
        const auto angleOf = [&](int level) { return 180.0 - 180.0 * level / std::max(1, frames - 1); };
        FillArc(picture, cx, hubY, scale * 0.8, scale, 0.0, 180.0, kUnlit);
        for (int level = 0; level < frame; ++level)
            FillArc(picture, cx, hubY, scale * 0.8, scale, angleOf(level + 1), angleOf(level),
                    LevelColour(level, frames - 1));
        for (int level = 0; level < frames; ++level)
            ThickLine(picture, OnCircle(cx, hubY, scale, angleOf(level)),
                      OnCircle(cx, hubY, scale * 1.08, angleOf(level)), 2, kTick);
        // The needle reaches 78% of the scale, inside the coloured band, at the angle of this
        // frame's level.
        ThickLine(picture, {cx, hubY}, OnCircle(cx, hubY, scale * 0.78, angleOf(frame)),
                  std::max(2.0, radius / 20), kNeedle);
        FillCircle(picture, cx, hubY, std::max(2.0, radius / 16), kTick);
    });
}

// For number 418 (256x128 frames) the pivot is at y 124 and the radius is min(128, 124) - 4 = 120.
// The face is a half disk, since its inner radius is 0.
gfx::Bitmap HalfDialStrip(int frameWidth, int frames, int width, int height) {
    return Strip(frameWidth, frames, width, height, [&](gfx::Bitmap& picture, int frame) {
        const double cx = frameWidth / 2.0;
        const double cy = height - 4.0;
        const double radius = std::min(frameWidth / 2.0, cy) - 4;
        FillArc(picture, cx, cy, 0, radius + 3, 0.0, 180.0, kFaceEdge);
        FillArc(picture, cx, cy, 0, radius, 0.0, 180.0, kFace);
        // The reading and the label fill the middle of the face, down to the pivot: the scale keeps to
        // the rim and the needle is a pointer over it, so neither text is ever crossed.
        const double inner = radius * kHalfDialScaleInner;
        const auto angleOf = [&](int level) { return 180.0 - 180.0 * level / std::max(1, frames - 1); };
        FillArc(picture, cx, cy, inner, radius * 0.95, 0.0, 180.0, kUnlit);
        for (int level = 0; level < frame; ++level)
            FillArc(picture, cx, cy, inner, radius * 0.95, angleOf(level + 1), angleOf(level),
                    LevelColour(level, frames - 1));
        for (int level = 0; level < frames; ++level)
            ThickLine(picture, OnCircle(cx, cy, radius * 0.95, angleOf(level)),
                      OnCircle(cx, cy, radius, angleOf(level)), 2, kTick);
        const PointF from = OnCircle(cx, cy, radius * kHalfDialPointerInner, angleOf(frame));
        const PointF to = OnCircle(cx, cy, radius + 2, angleOf(frame));
        // The 9 px dark stroke is painted first and the 6 px needle over it, so 1.5 px of dark
        // shows on each side.
        ThickLine(picture, from, to, 9, kFace);  // a dark edge keeps it apart from a lit scale
        ThickLine(picture, from, to, 6, kNeedle);
    });
}

// The bars use fixed rows 8..92 whatever the frame height, and there are frames-1 of them across
// the width with a 12 px margin on each side.
gfx::Bitmap RampStrip(int frameWidth, int frames, int width, int height) {
    return Strip(frameWidth, frames, width, height, [&](gfx::Bitmap& picture, int frame) {
        VerticalGradient(picture, picture.Bounds(), kFace, gfx::kBlack);
        Frame(picture, picture.Bounds(), kFaceEdge);
        const int bars = std::max(1, frames - 1);
        const int top = 8;
        const int bottom = 92;
        const double pitch = (frameWidth - 24.0) / bars;
        for (int bar = 0; bar < bars; ++bar) {
            const int left = 12 + static_cast<int>(bar * pitch);
            const int right = 12 + static_cast<int>((bar + 1) * pitch) - 3;
            // Bars rise from left to right. With 14 bars, bar 0 tops at 92 - 84*2/15 = 81 and bar
            // 13 at 92 - 84 = 8.
            const int barTop = bottom - (bottom - top) * (bar + 2) / (bars + 1);
            picture.FillRect(gfx::Rect{left, barTop, right, bottom},
                             bar < frame ? LevelColour(bar, bars) : kUnlit);
        }
    });
}

// The bar is split into frames-1 equal steps. Frame k fills steps 0..k-1 in level colours over the
// unlit bar, and steps+1 ticks are drawn below it.
gfx::Bitmap BarStrip(int frameWidth, int frames, int width, int height, const gfx::Rect& bar) {
    return Strip(frameWidth, frames, width, height, [&](gfx::Bitmap& picture, int frame) {
        VerticalGradient(picture, picture.Bounds(), kFace, gfx::kBlack);
        Frame(picture, picture.Bounds(), kFaceEdge);
        picture.FillRect(bar, kUnlit);
        const int steps = std::max(1, frames - 1);
        for (int step = 0; step < frame; ++step) {
            const int left = bar.left + bar.Width() * step / steps;
            const int right = bar.left + bar.Width() * (step + 1) / steps;
            picture.FillRect(gfx::Rect{left, bar.top, right, bar.bottom}, LevelColour(step, steps));
        }
        for (int step = 0; step <= steps; ++step) {
            // The tick x uses Width()-1 so the last tick stays inside the bar's span.
            const int x = bar.left + (bar.Width() - 1) * step / steps;
            picture.FillRect(gfx::Rect{x, bar.bottom + 1, x + 1, bar.bottom + 4}, kTick);
        }
    });
}

// Eight bars across `bars` with 2 px gaps, their heights taken from a fixed table of percentages,
// then a baseline one row high along the bottom.
gfx::Bitmap HistogramPanel(int width, int height, const gfx::Rect& bars) {
    gfx::Bitmap panel = Panel(width, height);
    const int count = 8;
    const double pitch = static_cast<double>(bars.Width()) / count;
    for (int bar = 0; bar < count; ++bar) {
        const int left = bars.left + static_cast<int>(bar * pitch);
        const int right = bars.left + static_cast<int>((bar + 1) * pitch) - 2;
        // A fixed, uneven profile: the picture of a distribution, not a level.
        static constexpr int kHeights[count] = {30, 55, 80, 100, 85, 60, 40, 25};
        const int top = bars.bottom - bars.Height() * kHeights[bar] / 100;
        // The colour index is height*7/100 out of 8. 100% gives 7 (red), 80% gives 5 (yellow), 55%
        // gives 3 (green).
        panel.FillRect(gfx::Rect{left, top, right, bars.bottom}, LevelColour(kHeights[bar] * 7 / 100, 8));
    }
    panel.FillRect(gfx::Rect{bars.left, bars.bottom, bars.right - 2, bars.bottom + 1}, kTick);
    return panel;
}

// Frame 0 is a plain Panel, drawn once before the strip and assigned into place. Every other frame
// is drawn the same way: an amber face, a double frame and a lamp.
gfx::Bitmap IndicatorStrip(int frameWidth, int height) {
    const gfx::Bitmap off = Panel(frameWidth, height);
    return Strip(frameWidth, kIndicatorStripFrames, frameWidth * kIndicatorStripFrames, height,
                 [&](gfx::Bitmap& picture, int frame) {
                     if (frame == 0) {
                         picture = off;
                         return;
                     }
                     const gfx::Pixel lit = gfx::MakePixel(255, 200, 60);
                     VerticalGradient(picture, picture.Bounds(), gfx::MakePixel(90, 64, 20),
                                      gfx::MakePixel(30, 20, 6));
                     Frame(picture, picture.Bounds(), lit);
                     Frame(picture, gfx::Rect{2, 2, frameWidth - 2, height - 2}, Mix(lit, kFace, 50));
                     // The lamp radius is a quarter of the height, at least 3. At height 32 it is
                     // 8, centred at x 22.
                     const double r = std::max(3.0, height / 4.0);
                     FillCircle(picture, 6 + 2 * r, height / 2.0, r + 2, Mix(lit, kFace, 60));
                     FillCircle(picture, 6 + 2 * r, height / 2.0, r, lit);
                 });
}

// An inner frame, inset 2 px and a shade lighter than the fill, sits inside the outer edge.
gfx::Bitmap Panel(int width, int height) {
    gfx::Bitmap panel(width, height);
    VerticalGradient(panel, panel.Bounds(), gfx::MakePixel(28, 36, 50), gfx::MakePixel(8, 10, 16));
    Frame(panel, panel.Bounds(), kFaceEdge);
    Frame(panel, gfx::Rect{2, 2, width - 2, height - 2}, gfx::MakePixel(36, 46, 60));
    return panel;
}

gfx::Bitmap Background(int width, int height, int variant) {
    gfx::Bitmap background(width, height);
    // The variant is taken modulo 3, 4 and 5, giving each of the 12 variants its own tint: variant
    // 0 is (12, 16, 30) and variant 5 is (24, 21, 30).
    const gfx::Pixel tint =
        gfx::MakePixel(12 + 6 * (variant % 3), 16 + 5 * (variant % 4), 30 + 4 * (variant % 5));
    VerticalGradient(background, background.Bounds(), tint, gfx::MakePixel(2, 3, 6));
    const gfx::Pixel grid = Mix(tint, gfx::MakePixel(90, 110, 140), 25);
    // Grid lines are 1 px every 40 px, starting at 40, so none falls on the top or left edge. The
    // frame is drawn last, over any grid line at the far edges.
    for (int x = 40; x < width; x += 40) background.FillRect(gfx::Rect{x, 0, x + 1, height}, grid);
    for (int y = 40; y < height; y += 40) background.FillRect(gfx::Rect{0, y, width, y + 1}, grid);
    Frame(background, background.Bounds(), kFaceEdge);
    return background;
}

gfx::Bitmap Placeholder(int width, int height) {
    gfx::Bitmap strip(width, height);
    VerticalGradient(strip, strip.Bounds(), kFace, gfx::kBlack);
    // Ticks every 25 px from x 0, each a third of the height tall and at least 1 px.
    for (int x = 0; x < width; x += 25)
        strip.FillRect(gfx::Rect{x, 0, x + 1, std::max(1, height / 3)}, kTick);
    return strip;
}

}  // namespace resources::art
