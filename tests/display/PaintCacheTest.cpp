// What the paint target keeps between values-only paints: the places two frames drawn at one place differ,
// worked out once per pair of frames, and where texts put ink, measured once per font and text; at most
// 4,096 of each. Each test paints with a cache of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "display/GfxPaintTarget.h"

namespace {

using display::GfxPaintTarget;
using display::PaintCache;

constexpr int kWidth = 256, kHeight = 96;

// A canvas, its window and the target drawing on them with the given strips (records 0 and 1).
struct Target {
    gfx::Bitmap canvas{kWidth, kHeight};
    gfx::Bitmap window{kWidth, kHeight};
    gfx::MemDC back{&canvas};
    std::array<gfx::Font, kFontCount> fonts{};
    PaintCache cache;
    GfxPaintTarget target;
    Target(const gfx::Bitmap& strip0, const gfx::Bitmap& strip1)
        : target(back, nullptr, Strips(strip0, strip1), fonts, window, cache) {}
    static std::array<const gfx::Bitmap*, kGaugeStyleCount> Strips(const gfx::Bitmap& a,
                                                                   const gfx::Bitmap& b) {
        std::array<const gfx::Bitmap*, kGaugeStyleCount> strips{};
        strips[0] = &a;
        strips[1] = &b;
        return strips;
    }
};

// What a slot draws at (8 s, 0): a frame (record, source column, a square of `size`; none when the size is
// 0), then a text in font `font`, 4 pixels in, when there is one.
struct Frame {
    Frame(int record = 0, int srcX = 0, int size = 4, int font = 0, std::string text = {})
        : record(record), srcX(srcX), size(size), font(font), text(std::move(text)) {}
    int record, srcX, size;
    int font;
    std::string text;
};

// A values-only paint of the slots' frames (slots past them draw nothing); `every` draws every slot as if
// the canvas were new.
void Paint(Target& t, const std::vector<Frame>& slots, bool every = false) {
    if (every) t.cache.painted.valid = false;
    t.target.BeginGauges(true);
    t.target.Clip(gfx::Rect{0, 0, kWidth, kHeight});
    for (std::size_t s = 0; s < 16; ++s) {
        t.target.Slot(static_cast<int>(s));
        if (s >= slots.size()) continue;
        const Frame& f = slots[s];
        const int x = 8 * static_cast<int>(s);
        if (f.size > 0) t.target.CopyFrame(f.record, f.srcX, f.size, f.size, x, 0);
        if (!f.text.empty()) t.target.Text(f.font, gfx::Rgb(255, 255, 255), x + 4, 4, f.text);
    }
    t.target.Finishing();
    t.target.Output(kWidth, kHeight, kWidth, kHeight);
}

// Paints 600 times, change(slots) before each paint, and checks the entries kept (kept()): never more than
// 4,096, up to that bound every new one is kept (16 new ones a paint at most), and past it the set starts
// over.
template <class Change, class Kept>
void ExpectAtMost4096Kept(Target& t, std::vector<Frame>& slots, Change change, Kept kept) {
    std::size_t largest = 0;
    int drops = 0;
    for (int paint = 0; paint < 600; ++paint) {
        change(slots);
        const std::size_t before = kept();
        Paint(t, slots);
        const std::size_t after = kept();
        ASSERT_LE(after, 4096u) << paint;
        largest = std::max(largest, after);
        drops += after < before;
    }
    EXPECT_GT(drops, 0);
    EXPECT_GT(largest, 4096u - 16u);
}

TEST(PaintCache, FramePairsKeptAreBoundedAndUsedUpToTheBound) {
    // 1,000 frames of 4 x 4, each its own colour.
    gfx::Bitmap strip(4000, 4);
    for (int f = 0; f < 1000; ++f)
        strip.FillRect(gfx::Rect::FromSize(4 * f, 0, 4, 4), gfx::MakePixel(f % 256, f / 256, 99));
    Target t(strip, strip);
    std::vector<Frame> frames(16);
    Paint(t, frames);
    std::mt19937 random(3);
    ExpectAtMost4096Kept(
        t, frames,
        [&](std::vector<Frame>& slots) {
            for (Frame& f : slots) f.srcX = 4 * static_cast<int>(random() % 1000);
        },
        [&] { return t.cache.frameDifferences.size(); });
}

TEST(PaintCache, EachPairOfFramesHasItsOwnDifference) {
    // Two strips of three 4 x 4 frames (one array, so strip 0's bitmap comes first in a pair):
    // strip 0: grey, grey with a red bottom right pixel, grey; strip 1: red top left, grey, red top left.
    const gfx::Pixel grey = gfx::MakePixel(90, 90, 90), red = gfx::MakePixel(250, 0, 0);
    std::array<gfx::Bitmap, 2> strips = {gfx::Bitmap(12, 4, grey), gfx::Bitmap(12, 4, grey)};
    strips[0].FillRect(gfx::Rect::FromSize(7, 3, 1, 1), red);
    strips[1].FillRect(gfx::Rect::FromSize(0, 0, 1, 1), red);
    strips[1].FillRect(gfx::Rect::FromSize(8, 0, 1, 1), red);
    // A slot's frames, paint after paint: a pair of frames that do not differ, then one that shares all
    // but one part of the first pair's key and differs.
    struct Case {
        const char* what;
        std::vector<Frame> frames;
    };
    const Case cases[] = {
        {"size", {{0, 0, 3}, {0, 4, 3}, {0, 0, 4}, {0, 4, 4}}},
        {"second source column", {{0, 0}, {0, 8}, {0, 0}, {0, 4}}},
        {"first source column", {{0, 0}, {0, 8}, {0, 4}, {0, 8}}},
        {"second bitmap", {{0, 0}, {0, 8}, {0, 0}, {1, 8}}},
        {"first bitmap", {{0, 0}, {1, 4}, {1, 0}, {1, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Target kept(strips[0], strips[1]), every(strips[0], strips[1]);
        for (const Frame& frame : c.frames) {
            const std::vector<Frame> frames(16, frame);
            Paint(kept, frames);
            Paint(every, frames, true);
            ASSERT_EQ(kept.canvas, every.canvas);
            ASSERT_EQ(kept.window, every.window);
        }
    }
}

TEST(PaintCache, TextInksKeptAreBoundedAndUsedUpToTheBound) {
    const gfx::Bitmap none;
    Target t(none, none);
    t.fonts[0] = gfx::CreateFont(10, 400, false, "Arial");
    std::vector<Frame> texts(16, Frame{0, 0, 0});
    std::mt19937 random(5);
    ExpectAtMost4096Kept(
        t, texts,
        [&](std::vector<Frame>& slots) {
            for (Frame& f : slots) f.text = std::to_string(random() % 100000);
        },
        [&] { return t.cache.inks.size(); });
}

TEST(PaintCache, EachFontAndTextHasItsOwnInk) {
    // A slot's text on its frame, then a text whose ink reaches further, in a font and text that share
    // all but one part of the first's key.
    const gfx::Bitmap strip(200, 200, gfx::MakePixel(20, 60, 20));
    struct Case {
        const char* what;
        gfx::Font first, then;
        const char* firstText;
        const char* thenText;
    };
    const Case cases[] = {
        {"text", gfx::CreateFont(36, 700, false, "Arial"), gfx::CreateFont(36, 700, false, "Arial"), "8",
         "8888"},
        {"height", gfx::CreateFont(20, 700, false, "Arial"), gfx::CreateFont(40, 700, false, "Arial"), "88",
         "88"},
        {"weight", gfx::CreateFont(36, 100, false, "Arial"), gfx::CreateFont(36, 900, false, "Arial"),
         "mmmmmm", "mmmmmm"},
        {"italic", gfx::CreateFont(72, 700, false, "Arial"), gfx::CreateFont(72, 700, true, "Arial"), "HHHH",
         "HHHH"},
        {"face", gfx::CreateFont(36, 700, false, "Courier New"), gfx::CreateFont(36, 700, false, "Arial"),
         "WWWW", "WWWW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Target kept(strip, strip), every(strip, strip);
        for (Target* t : {&kept, &every}) {
            t->fonts[0] = c.first;
            t->fonts[1] = c.then;
        }
        for (const Frame& frame : {Frame{0, 0, 200, 0, c.firstText}, Frame{0, 0, 200, 1, c.thenText}}) {
            Paint(kept, {frame});
            Paint(every, {frame}, true);
            ASSERT_EQ(kept.canvas, every.canvas);
        }
    }
}

}  // namespace
