#include <gtest/gtest.h>

#include <random>

#include "display/HalftoneScaler.h"
#include "platform/gfx/MemDC.h"

using display::HalftoneScaler;

namespace {

gfx::Bitmap Noise(int w, int h, unsigned seed) {
    std::mt19937 random(seed);
    gfx::Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.Set(x, y, gfx::MakePixel(random() & 0xFF, random() & 0xFF, random() & 0xFF));
    return b;
}

// What the drawing layer's halftone copy gives for the same call.
gfx::Bitmap Reference(const gfx::Bitmap& source, int srcW, int srcH, int targetW, int targetH, int w, int h) {
    gfx::Bitmap target(targetW, targetH);
    gfx::MemDC dc(&target);
    dc.StretchBlt(0, 0, w, h, &source, 0, 0, srcW, srcH, gfx::Rop::SrcCopy);
    return target;
}

}  // namespace

TEST(HalftoneScaler, SamePixelsAsTheDrawingLayer) {
    struct Case {
        int srcW, srcH, w, h;
    };
    // Zoom 50, 75, 150, 200, odd factors, one axis only, the 850 x 1100 -> 640 x 840 shrink, lines
    // longer than the scaler's runs of gathered inputs, a factor whose weights need 64-bit sums.
    const Case cases[] = {{60, 40, 30, 20}, {64, 48, 48, 36},  {40, 30, 60, 45},  {33, 17, 66, 34},
                          {37, 23, 50, 11}, {50, 20, 50, 37},  {45, 30, 29, 30},  {85, 110, 64, 84},
                          {70, 20, 90, 20}, {131, 9, 197, 13}, {200, 7, 151, 10}, {997, 3, 1499, 5}};
    HalftoneScaler scaler;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.srcW << "x" << c.srcH << " -> " << c.w << "x" << c.h);
        const gfx::Bitmap source = Noise(c.srcW + 5, c.srcH + 3, c.w * 7 + c.h);
        gfx::Bitmap target(c.w + 4, c.h + 2);
        scaler.Scale(source, c.srcW, c.srcH, target, c.w, c.h);
        EXPECT_EQ(target, Reference(source, c.srcW, c.srcH, c.w + 4, c.h + 2, c.w, c.h));
    }
    // A source area past the bitmap is cut, and a target smaller than the output keeps its size.
    const gfx::Bitmap small = Noise(30, 20, 1);
    gfx::Bitmap target(40, 25);
    scaler.Scale(small, 40, 30, target, 60, 45);
    EXPECT_EQ(target, Reference(small, 40, 30, 40, 25, 60, 45));
}

TEST(HalftoneScaler, RedoingOnlyTheChangedPartsGivesTheWholeResult) {
    for (auto [w, h] : {std::pair{90, 60}, std::pair{45, 30}, std::pair{63, 41}, std::pair{150, 60}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        gfx::Bitmap source = Noise(60, 40, 5);
        gfx::Bitmap target(w, h);
        HalftoneScaler scaler;
        scaler.Scale(source, 60, 40, target, w, h);
        std::vector<gfx::Rect> changed = {{10, 5, 17, 12}, {0, 0, 1, 1}, {55, 30, 60, 40}, {30, 39, 31, 40}};
        const gfx::Bitmap patch = Noise(60, 40, 9);
        for (const gfx::Rect& r : changed)
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) source.Set(x, y, patch.At(x, y));
        scaler.Scale(source, 60, 40, target, w, h, &changed);
        EXPECT_EQ(target, Reference(source, 60, 40, w, h, w, h));
    }
}
