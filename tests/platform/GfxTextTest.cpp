// Text and wide lines go through Qt; their glyph pixels are never compared, only where they land.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/MemDC.h"
#include "platform/gfx/Rgn.h"

namespace {

using gfx::Bitmap;
using gfx::kBlack;
using gfx::MemDC;
using gfx::Rect;

// The smallest rectangle holding every pixel that is not black (empty when all are black).
Rect InkBox(const Bitmap& bitmap) {
    Rect box{bitmap.Width(), bitmap.Height(), 0, 0};
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.At(x, y) != kBlack)
                box = Rect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                           std::max(box.bottom, y + 1)};
    return box.IsEmpty() ? Rect{} : box;
}

TEST(GfxText, PositiveHeightIsTheCellHeight) {
    for (int height : {12, 24, 36, 64, 136}) {
        const auto extent = gfx::MeasureText(gfx::CreateFont(height, 700, false, "Arial"), "88");
        EXPECT_EQ(extent.height, height);
        EXPECT_GT(extent.width, 0);
    }
}

TEST(GfxText, DrawsInsideItsCellFromTheTopLeft) {
    const gfx::Font font = gfx::CreateFont(40, 600, false, "Arial");
    const auto extent = gfx::MeasureText(font, "123");
    Bitmap canvas(300, 120);
    MemDC dc(&canvas);
    dc.SelectFont(&font);
    dc.SetTextColor(gfx::Rgb(70, 199, 131));
    dc.SetBkMode(gfx::BkMode::Transparent);
    ASSERT_TRUE(dc.TextOut(50, 30, "123"));
    const Rect ink = InkBox(canvas);
    ASSERT_FALSE(ink.IsEmpty());
    const Rect cell = Rect::FromSize(50, 30, extent.width, extent.height);
    EXPECT_EQ(ink.Intersect(cell), ink) << "ink outside the cell";
    // Digits fill most of the cell's height above the baseline.
    EXPECT_LT(ink.top, 30 + 40 / 3);
    // Only a given count of characters is drawn.
    Bitmap one(300, 120);
    MemDC oneDc(&one);
    oneDc.SelectFont(&font);
    oneDc.SetTextColor(gfx::Rgb(255, 255, 255));
    oneDc.SetBkMode(gfx::BkMode::Transparent);
    ASSERT_TRUE(oneDc.TextOut(50, 30, "123", 1));
    EXPECT_LT(InkBox(one).right, ink.right);
    // A NUL inside the counted characters draws nothing and takes no room.
    Bitmap withNul(300, 120);
    MemDC nulDc(&withNul);
    nulDc.SelectFont(&font);
    nulDc.SetTextColor(gfx::Rgb(70, 199, 131));
    nulDc.SetBkMode(gfx::BkMode::Transparent);
    ASSERT_TRUE(nulDc.TextOut(50, 30,
                              std::string_view("1\0"
                                               "23",
                                               4)));
    EXPECT_EQ(withNul, canvas);
}

TEST(GfxText, ClippedAndOpaque) {
    const gfx::Font font = gfx::CreateFont(24, 700, false, "Arial");
    Bitmap canvas(200, 60);
    MemDC dc(&canvas);
    dc.SelectFont(&font);
    dc.SetTextColor(gfx::Rgb(255, 255, 255));
    dc.SetBkMode(gfx::BkMode::Opaque);
    dc.SetBkColor(gfx::Rgb(0, 0, 200));
    dc.IntersectClipRect(0, 0, 30, 60);
    ASSERT_TRUE(dc.TextOut(10, 10, "WWWW"));
    const Rect ink = InkBox(canvas);
    EXPECT_EQ(ink, (Rect{10, 10, 30, 34}));  // the opaque cell, cut at the clip edge
    EXPECT_EQ(canvas.At(10, 33), gfx::MakePixel(0, 0, 200));
}

// Text drawn within parts: inside them it is the text drawn whole, outside them the canvas is untouched,
// for small text and large text alike.
TEST(GfxText, WithinPartsIsTheWholeTextCutToThem) {
    Bitmap base(500, 240);
    for (int y = 0; y < base.Height(); ++y)
        for (int x = 0; x < base.Width(); ++x) base.Set(x, y, gfx::MakePixel(x % 50, 40, y % 60));
    const std::vector<Rect> parts = {Rect{30, 10, 90, 200}, Rect{120, 40, 200, 90}, Rect{260, 0, 500, 240}};
    for (int height : {30, 150}) {
        SCOPED_TRACE(height);
        gfx::DropTextMasks();  // the large text's mask is the one the whole text makes here
        const gfx::Font font = gfx::CreateFont(height, 700, false, "Arial");
        auto draw = [&](Bitmap& canvas, bool within) {
            MemDC dc(&canvas);
            dc.IntersectClipRect(0, 0, 400, 240);
            dc.SetBkMode(gfx::BkMode::Transparent);
            dc.SelectFont(&font);
            dc.SetTextColor(gfx::Rgb(250, 250, 90));
            return within ? dc.TextOutWithin(20, 30, "8.8.8", parts) : dc.TextOut(20, 30, "8.8.8");
        };
        Bitmap whole = base, cut = base;
        ASSERT_TRUE(draw(whole, false));
        ASSERT_TRUE(draw(cut, true));
        int inked = 0;
        for (int y = 0; y < base.Height(); ++y)
            for (int x = 0; x < base.Width(); ++x) {
                const bool inside = x < 400 && std::any_of(parts.begin(), parts.end(),
                                                           [&](const Rect& r) { return r.Contains(x, y); });
                ASSERT_EQ(cut.At(x, y), inside ? whole.At(x, y) : base.At(x, y)) << x << "," << y;
                inked += inside && cut.At(x, y) != base.At(x, y);
            }
        EXPECT_GT(inked, 100);
    }
}

// Large text drawn in white on black, as transparent text (from its kept mask).
Bitmap LargeText(const gfx::Font& font, std::string_view text) {
    Bitmap canvas(700, 360);
    MemDC dc(&canvas);
    dc.SetBkMode(gfx::BkMode::Transparent);
    dc.SelectFont(&font);
    dc.SetTextColor(gfx::Rgb(255, 255, 255));
    EXPECT_TRUE(dc.TextOut(20, 20, text));
    return canvas;
}

// A mask is kept for its font and text: text differing in any one of face, height, weight, italic or
// its characters gets a mask of its own, drawn as if none were kept.
TEST(GfxText, EachFontAndTextHasALargeMaskOfItsOwn) {
    struct Case {
        const char* what;
        gfx::Font font;
        const char* text;
    };
    const gfx::Font base = gfx::CreateFont(200, 700, false, "Arial");
    const Case cases[] = {
        {"face", gfx::CreateFont(200, 700, false, "Courier New"), "48"},
        {"height", gfx::CreateFont(240, 700, false, "Arial"), "48"},
        {"weight", gfx::CreateFont(200, 400, false, "Arial"), "48"},
        {"italic", gfx::CreateFont(200, 700, true, "Arial"), "48"},
        {"text", base, "49"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gfx::DropTextMasks();
        const Bitmap alone = LargeText(c.font, c.text);
        ASSERT_EQ(gfx::TextMasksKept().masks, 1u) << "not drawn from a mask";
        gfx::DropTextMasks();
        const Bitmap first = LargeText(base, "48");
        ASSERT_NE(first, alone);
        EXPECT_EQ(LargeText(c.font, c.text), alone);
        const gfx::TextMasksInUse kept = gfx::TextMasksKept();
        EXPECT_EQ(kept.masks, 2u);
        // Drawn again, each comes from its own kept mask: nothing more is kept.
        EXPECT_EQ(LargeText(base, "48"), first);
        EXPECT_EQ(LargeText(c.font, c.text), alone);
        EXPECT_EQ(gfx::TextMasksKept().masks, 2u);
        EXPECT_EQ(gfx::TextMasksKept().bytes, kept.bytes);
    }
    gfx::DropTextMasks();
}

// The masks kept take at most 8 MB: more text starts the set over, and until then every mask is kept.
TEST(GfxText, LargeTextMasksTakeAtMostEightMegabytes) {
    constexpr std::size_t kBound = 8u << 20;
    const gfx::Font font = gfx::CreateFont(300, 700, false, "Arial");
    gfx::DropTextMasks();
    gfx::TextMasksInUse was;
    int overs = 0;
    for (int n = 1000; n < 1400 && overs < 2; ++n) {
        LargeText(font, std::to_string(n));
        const gfx::TextMasksInUse now = gfx::TextMasksKept();
        ASSERT_LE(now.bytes, kBound) << n;
        if (now.masks == was.masks + 1) {
            EXPECT_GT(now.bytes, was.bytes) << n;
        } else {
            // Started over with this text's mask alone, and only because it would not fit with the rest.
            ++overs;
            ASSERT_EQ(now.masks, 1u) << n;
            EXPECT_GT(was.bytes + now.bytes, kBound) << n;
            EXPECT_GT(was.masks, 10u) << n;
        }
        was = now;
    }
    EXPECT_EQ(overs, 2);
    gfx::DropTextMasks();
}

TEST(GfxLine, WidthFourPenWithinTheClip) {
    Bitmap canvas(100, 60);
    MemDC dc(&canvas);
    const gfx::Pen pen{gfx::Rgb(255, 0, 0), 4};
    EXPECT_EQ(dc.SelectPen(&pen), nullptr);
    dc.IntersectClipRect(0, 0, 70, 60);
    dc.MoveTo(10, 20);
    ASSERT_TRUE(dc.LineTo(90, 20));
    EXPECT_EQ(dc.CurrentPosition(), (gfx::Point{90, 20}));
    const Rect ink = InkBox(canvas);
    EXPECT_EQ(ink.Height(), 4);
    EXPECT_GE(ink.top, 17);
    EXPECT_LE(ink.bottom, 23);
    EXPECT_LE(ink.left, 10);
    EXPECT_EQ(ink.right, 70);
    EXPECT_EQ(canvas.At(40, 20), gfx::MakePixel(255, 0, 0));
}

TEST(GfxRgn, EdgesAndOrder) {
    const struct {
        gfx::Rgn region;
        int x, y;
        bool inside;
    } cases[] = {
        {{20, 20, 180, 80}, 20, 20, true},  // left and top are inside
        {{20, 20, 180, 80}, 179, 79, true},
        {{20, 20, 180, 80}, 180, 50, false},  // right is outside
        {{20, 20, 180, 80}, 50, 80, false},   // bottom is outside
        {{20, 20, 180, 80}, 19, 50, false},
        {{180, 80, 20, 20}, 20, 20, true},  // swapped corners are put in order
        {{180, 80, 20, 20}, 180, 80, false},
        {{20, 20, 20, 80}, 20, 50, false},  // no width: empty
        {{}, 0, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.region.PtInRegion(c.x, c.y), c.inside)
            << c.region.Box().left << "," << c.region.Box().top << " " << c.x << "," << c.y;
    gfx::Rgn region(1, 2, 3, 4);
    region.SetEmpty();
    EXPECT_TRUE(region.IsEmpty());
    EXPECT_FALSE(region.PtInRegion(1, 2));
}

}  // namespace
