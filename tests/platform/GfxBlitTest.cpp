// Copies, clipping and the halftone resampler, checked pixel by pixel on synthetic pictures.
#include <gtest/gtest.h>

#include <limits>

#include "platform/gfx/MemDC.h"

namespace {

using gfx::Bitmap;
using gfx::MakePixel;
using gfx::MemDC;
using gfx::Pixel;
using gfx::Rop;

constexpr int kFrameWidth = 4;
constexpr int kFrameHeight = 3;
constexpr int kFrames = 5;

Pixel FrameColour(int frame) {
    return MakePixel(10 * (frame + 1), 100 + frame, 200 - frame);
}

// A strip of kFrames frames side by side, each filled with its own colour.
Bitmap SyntheticStrip() {
    Bitmap strip(kFrameWidth * kFrames, kFrameHeight);
    for (int frame = 0; frame < kFrames; ++frame)
        strip.FillRect(gfx::Rect::FromSize(frame * kFrameWidth, 0, kFrameWidth, kFrameHeight),
                       FrameColour(frame));
    return strip;
}

// Which pixels of `bitmap` hold `colour`, as a picture of '#' and '.' rows.
std::string Mask(const Bitmap& bitmap, Pixel colour) {
    std::string out;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) out += bitmap.At(x, y) == colour ? '#' : '.';
        out += '\n';
    }
    return out;
}

const Pixel kGrey = MakePixel(50, 50, 50);

TEST(GfxBlit, CopiesTheChosenFrameOnly) {
    const Bitmap strip = SyntheticStrip();
    for (int frame = 0; frame < kFrames; ++frame) {
        Bitmap canvas(6, 5, kGrey);
        MemDC dc(&canvas);
        ASSERT_TRUE(dc.BitBlt(1, 1, kFrameWidth, kFrameHeight, &strip, frame * kFrameWidth, 0, Rop::SrcCopy));
        EXPECT_EQ(Mask(canvas, FrameColour(frame)),
                  "......\n"
                  ".####.\n"
                  ".####.\n"
                  ".####.\n"
                  "......\n")
            << "frame " << frame;
    }
}

TEST(GfxBlit, ClipRectangleAndBitmapEdgeLimitTheDestination) {
    const Bitmap strip = SyntheticStrip();
    Bitmap canvas(6, 5, kGrey);
    MemDC dc(&canvas);
    dc.IntersectClipRect(2, 0, 10, 3);  // right and bottom edges are outside
    ASSERT_TRUE(dc.BitBlt(0, 1, kFrameWidth, kFrameHeight, &strip, 0, 0, Rop::SrcCopy));
    EXPECT_EQ(Mask(canvas, FrameColour(0)),
              "......\n"
              "..##..\n"
              "..##..\n"
              "......\n"
              "......\n");
    // A second intersection narrows further; clearing opens the whole bitmap, including past its edge.
    dc.IntersectClipRect(0, 0, 3, 5);
    EXPECT_EQ(dc.DrawableArea(), (gfx::Rect{2, 0, 3, 3}));
    dc.SelectClipRgnNull();
    ASSERT_TRUE(dc.BitBlt(4, 3, kFrameWidth, kFrameHeight, &strip, kFrameWidth, 0, Rop::SrcCopy));
    EXPECT_EQ(Mask(canvas, FrameColour(1)),
              "......\n"
              "......\n"
              "......\n"
              "....##\n"
              "....##\n");
}

TEST(GfxBlit, SourceOutsideItsBitmapLeavesTheDestinationAlone) {
    const Bitmap strip = SyntheticStrip();
    Bitmap canvas(6, 4, kGrey);
    MemDC dc(&canvas);
    // The last frame asked with a frame width one too many, and a frame taller than the strip.
    ASSERT_TRUE(dc.BitBlt(0, 0, 6, 4, &strip, (kFrames - 1) * kFrameWidth, 0, Rop::SrcCopy));
    EXPECT_EQ(Mask(canvas, FrameColour(kFrames - 1)),
              "####..\n"
              "####..\n"
              "####..\n"
              "......\n");
    EXPECT_EQ(Mask(canvas, kGrey),
              "....##\n"
              "....##\n"
              "....##\n"
              "######\n");
    // Entirely past the strip: nothing changes.
    const Bitmap before = canvas;
    EXPECT_TRUE(dc.BitBlt(0, 0, 4, 3, &strip, kFrames * kFrameWidth, 0, Rop::SrcCopy));
    EXPECT_TRUE(dc.BitBlt(0, 0, 4, 3, &strip, -4, 0, Rop::SrcCopy));
    EXPECT_EQ(canvas, before);
}

TEST(GfxBlit, FarOffPositionsAndSizesDrawNothingWrong) {
    const Bitmap strip = SyntheticStrip();
    Bitmap canvas(6, 4, kGrey);
    MemDC dc(&canvas);
    const int big = std::numeric_limits<int>::max();
    const int small = std::numeric_limits<int>::min();
    EXPECT_TRUE(dc.BitBlt(0, 0, big, big, &strip, small, 0, Rop::SrcCopy));
    EXPECT_TRUE(dc.BitBlt(big - 1, 0, big, 4, &strip, 0, 0, Rop::SrcCopy));
    EXPECT_TRUE(dc.BitBlt(0, 0, 4, 4, &strip, big, big, Rop::SrcCopy));
    EXPECT_TRUE(dc.StretchBlt(small, 0, big, 4, &strip, big - 2, 0, big, 4, Rop::SrcCopy));
    EXPECT_EQ(Mask(canvas, kGrey),
              "######\n"
              "######\n"
              "######\n"
              "######\n");
    EXPECT_TRUE(dc.StretchBlt(small, 0, big, 8, &strip, 0, 0, 8, 4, Rop::SrcCopy));
    EXPECT_TRUE(dc.StretchBlt(0, 0, 3, 2, &strip, small, small, big, big, Rop::SrcCopy));
    EXPECT_EQ(Mask(canvas, kGrey),
              "######\n"
              "######\n"
              "######\n"
              "######\n");
    // A source left of the strip copies the part that exists, from the destination's matching column.
    ASSERT_TRUE(dc.BitBlt(-10, 0, big, 1, &strip, -12, 0, Rop::SrcCopy));
    EXPECT_EQ(canvas.At(1, 0), kGrey);
    EXPECT_EQ(canvas.At(2, 0), FrameColour(0));
}

TEST(GfxBlit, OrCopyAndBlackness) {
    Bitmap source(2, 1);
    source.Set(0, 0, MakePixel(0x0F, 0x30, 0x81));
    source.Set(1, 0, MakePixel(0x00, 0x00, 0x00));
    Bitmap canvas(3, 1, MakePixel(0xF0, 0x0C, 0x01));
    MemDC dc(&canvas);
    ASSERT_TRUE(dc.BitBlt(0, 0, 2, 1, &source, 0, 0, Rop::SrcPaint));
    EXPECT_EQ(canvas.At(0, 0), MakePixel(0xFF, 0x3C, 0x81));
    EXPECT_EQ(canvas.At(1, 0), MakePixel(0xF0, 0x0C, 0x01));
    EXPECT_EQ(canvas.At(2, 0), MakePixel(0xF0, 0x0C, 0x01));

    dc.IntersectClipRect(1, 0, 3, 1);
    ASSERT_TRUE(dc.BitBlt(0, 0, 2, 1, static_cast<const Bitmap*>(nullptr), 0, 0, Rop::Blackness));
    EXPECT_EQ(canvas.At(0, 0), MakePixel(0xFF, 0x3C, 0x81));
    EXPECT_EQ(canvas.At(1, 0), gfx::kBlack);
    EXPECT_EQ(canvas.At(2, 0), MakePixel(0xF0, 0x0C, 0x01));
}

TEST(GfxBlit, NoBitmapSelectedDrawsNothing) {
    const Bitmap strip = SyntheticStrip();
    MemDC dc;
    EXPECT_FALSE(dc.BitBlt(0, 0, 4, 3, &strip, 0, 0, Rop::SrcCopy));
    EXPECT_FALSE(dc.StretchBlt(0, 0, 8, 6, &strip, 0, 0, 4, 3, Rop::SrcCopy));
    Bitmap canvas(4, 3);
    Bitmap other(2, 2);
    EXPECT_EQ(dc.SelectBitmap(&canvas), nullptr);
    EXPECT_EQ(dc.SelectBitmap(&other), &canvas);
}

TEST(GfxBlit, CopyWithinOneBitmapOverlapping) {
    Bitmap canvas(4, 1);
    for (int x = 0; x < 4; ++x) canvas.Set(x, 0, MakePixel(x, 0, 0));
    MemDC dc(&canvas);
    ASSERT_TRUE(dc.BitBlt(1, 0, 3, 1, &canvas, 0, 0, Rop::SrcCopy));
    EXPECT_EQ(canvas.At(1, 0), MakePixel(0, 0, 0));
    EXPECT_EQ(canvas.At(2, 0), MakePixel(1, 0, 0));
    EXPECT_EQ(canvas.At(3, 0), MakePixel(2, 0, 0));
}

// A row of grey levels, stretched horizontally by the halftone rule (one row high, so only one axis acts).
std::vector<int> StretchRow(const std::vector<int>& levels, int width) {
    Bitmap source(static_cast<int>(levels.size()), 1);
    for (std::size_t x = 0; x < levels.size(); ++x)
        source.Set(static_cast<int>(x), 0, MakePixel(levels[x], levels[x], levels[x]));
    Bitmap canvas(width, 1, MakePixel(1, 2, 3));
    MemDC dc(&canvas);
    dc.SetStretchBltMode(gfx::StretchMode::Halftone);
    EXPECT_TRUE(dc.StretchBlt(0, 0, width, 1, &source, 0, 0, source.Width(), 1, Rop::SrcCopy));
    std::vector<int> out;
    for (int x = 0; x < width; ++x) {
        EXPECT_EQ(gfx::PixelRed(canvas.At(x, 0)), gfx::PixelBlue(canvas.At(x, 0)));
        out.push_back(gfx::PixelRed(canvas.At(x, 0)));
    }
    return out;
}

TEST(GfxStretch, HalftoneFactors) {
    struct Case {
        const char* factor;
        std::vector<int> source;
        int width;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        // Shrinking averages the covered area.
        {"0.5", {0, 100, 200, 40}, 2, {50, 120}},
        {"0.75", {0, 100, 200, 40}, 3, {25, 150, 80}},  // (3*0+1*100)/4, (2*100+2*200)/4, (1*200+3*40)/4
        // Growing interpolates between pixel centres and holds the edge pixels.
        {"1.5", {0, 120}, 3, {0, 60, 120}},
        {"2.0", {0, 200}, 4, {0, 50, 150, 200}},
        // Equal size is an exact copy.
        {"1.0", {7, 250, 3}, 3, {7, 250, 3}},
    };
    for (const Case& c : cases) EXPECT_EQ(StretchRow(c.source, c.width), c.expected) << "factor " << c.factor;
}

TEST(GfxStretch, BothAxesAndExactCopyOfFrames) {
    // 2 x 2 checkerboard grown to 4 x 4 and shrunk back to 1 x 1.
    Bitmap board(2, 2);
    board.Set(0, 0, MakePixel(200, 0, 0));
    board.Set(1, 1, MakePixel(200, 0, 0));
    const Bitmap grown = gfx::ResampleHalftone(board, 4, 4);
    EXPECT_EQ(grown.At(0, 0), MakePixel(200, 0, 0));
    EXPECT_EQ(grown.At(3, 0), gfx::kBlack);
    EXPECT_EQ(grown.At(1, 1),
              MakePixel(125, 0, 0));  // 0.75 * (0.75 * 200) + 0.25 * (0.25 * 200), rounded per pass
    EXPECT_EQ(gfx::ResampleHalftone(board, 1, 1).At(0, 0), MakePixel(100, 0, 0));

    // An equal-size stretch of one frame is the same as a plain copy.
    const Bitmap strip = SyntheticStrip();
    Bitmap copied(8, 8, kGrey), stretched(8, 8, kGrey);
    MemDC copyDc(&copied), stretchDc(&stretched);
    copyDc.BitBlt(2, 2, kFrameWidth, kFrameHeight, &strip, 2 * kFrameWidth, 0, Rop::SrcCopy);
    stretchDc.StretchBlt(2, 2, kFrameWidth, kFrameHeight, &strip, 2 * kFrameWidth, 0, kFrameWidth,
                         kFrameHeight, Rop::SrcCopy);
    EXPECT_EQ(stretched, copied);
}

TEST(GfxStretch, ClipsDestinationAndSource) {
    const Bitmap strip = SyntheticStrip();
    Bitmap canvas(10, 8, kGrey);
    MemDC dc(&canvas);
    dc.IntersectClipRect(0, 0, 5, 8);
    // Frame 0 doubled to 8 x 6 at (1, 1): only columns 1..4 are inside the clip.
    ASSERT_TRUE(dc.StretchBlt(1, 1, 8, 6, &strip, 0, 0, kFrameWidth, kFrameHeight, Rop::SrcCopy));
    EXPECT_EQ(Mask(canvas, FrameColour(0)),
              "..........\n"
              ".####.....\n"
              ".####.....\n"
              ".####.....\n"
              ".####.....\n"
              ".####.....\n"
              ".####.....\n"
              "..........\n");
    // A source area half past the strip's end fills only the first half of the destination.
    Bitmap second(8, 2, kGrey);
    MemDC secondDc(&second);
    ASSERT_TRUE(secondDc.StretchBlt(0, 0, 8, 2, &strip, (kFrames - 1) * kFrameWidth, 0, 2 * kFrameWidth, 1,
                                    Rop::SrcCopy));
    EXPECT_EQ(Mask(second, FrameColour(kFrames - 1)),
              "####....\n"
              "####....\n");
}

}  // namespace
