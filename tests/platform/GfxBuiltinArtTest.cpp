// The built-in pictures: their sizes, frames that differ by level, and button images by caption.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "app/GaugeStyle.h"
#include "platform/gfx/ImageSource.h"
#include "resources/BuiltinArt.h"

namespace {

using gfx::Bitmap;

TEST(GfxBuiltinArt, NumberedPicturesHaveTheirSizes) {
    const struct {
        int number, width, height;
    } sizes[] = {
        {130, 2660, 25},  {217, 1605, 13},  {216, 1750, 50},  {266, 3500, 100},  {267, 1680, 150},
        {190, 75, 200},   {156, 75, 400},   {153, 75, 200},   {385, 900, 320},   {387, 900, 640},
        {257, 1000, 540}, {258, 800, 540},  {276, 1400, 620}, {275, 1200, 1060}, {260, 820, 850},
        {261, 820, 1700}, {408, 820, 860},  {409, 820, 1720}, {356, 1650, 820},  {355, 1650, 1640},
        {226, 1792, 128}, {255, 3840, 256}, {418, 3840, 128}, {279, 3520, 128},  {282, 8360, 60},
        {381, 180, 32},   {371, 600, 150},  {372, 350, 90},   {373, 350, 40},    {170, 32, 32},
        {171, 32, 32},    {346, 32, 32},    {349, 32, 32},    {487, 32, 32},     {488, 32, 32},
        {471, 32, 32},    {474, 32, 32},    {483, 32, 32},    {486, 32, 32},     {254, 350, 40},
    };
    for (const auto& s : sizes) {
        const auto bitmap = resources::LoadBuiltinBitmap(s.number);
        ASSERT_TRUE(bitmap) << s.number;
        EXPECT_EQ(bitmap->Width(), s.width) << s.number;
        EXPECT_EQ(bitmap->Height(), s.height) << s.number;
        // Large pictures are drawn afresh each time they are asked for: always the same pixels.
        EXPECT_EQ(resources::LoadBuiltinBitmap(s.number), bitmap) << s.number;
    }
    EXPECT_FALSE(resources::LoadBuiltinBitmap(999));
    EXPECT_EQ(resources::BuiltinBitmapNumbers().size(), 46u);
}

TEST(GfxBuiltinArt, EveryFrameOfAStripShowsItsOwnLevel) {
    const struct {
        int record, frameWidth, frames;
    } strips[] = {{0, 256, 15}, {1, 128, 14}, {2, 320, 11}, {3, 760, 11}, {8, 256, 15}};
    for (const auto& s : strips) {
        const auto strip = resources::BuiltinSpriteStrip(s.record);
        ASSERT_TRUE(strip) << s.record;
        ASSERT_EQ(strip->Width(), s.frameWidth * s.frames) << s.record;
        std::vector<Bitmap> frames;
        for (int n = 0; n < s.frames; ++n)
            frames.push_back(
                strip->Crop(gfx::Rect::FromSize(n * s.frameWidth, 0, s.frameWidth, strip->Height())));
        for (int a = 0; a < s.frames; ++a)
            for (int b = a + 1; b < s.frames; ++b)
                EXPECT_NE(frames[a], frames[b]) << "record " << s.record << " frames " << a << " and " << b;
    }
    // Records sharing a picture, and the static panels.
    EXPECT_EQ(resources::BuiltinSpriteStrip(7), resources::BuiltinSpriteStrip(10));
    EXPECT_EQ(resources::BuiltinSpriteStrip(6)->Width(), 350);
    EXPECT_FALSE(resources::BuiltinSpriteStrip(11));
    EXPECT_FALSE(resources::BuiltinSpriteStrip(-1));
}

// The pixels of r in a picture, row by row.
std::vector<gfx::Pixel> Pixels(const Bitmap& picture, const gfx::Rect& r) {
    std::vector<gfx::Pixel> pixels;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) pixels.push_back(picture.At(x, y));
    return pixels;
}

// Where a record's value text goes inside its frame with the built-in style: its offset, four
// characters of at most two and a half cell heights' width together, one cell high.
gfx::Rect ValuePlace(int record) {
    const GaugeStyle style = DefaultGaugeStyles()[record];
    return gfx::Rect::FromSize(style.m_nValueX, style.m_nValueY, style.m_nValueFontHeight * 5 / 2,
                               style.m_nValueFontHeight);
}

// Where a record's label goes inside its frame with the built-in style: up to eight capitals of at most
// five eighths of a cell height each, one cell high.
gfx::Rect LabelPlace(int record) {
    const GaugeStyle style = DefaultGaugeStyles()[record];
    return gfx::Rect::FromSize(style.m_nLabelX, style.m_nLabelY, style.m_nLabelFontHeight * 5,
                               style.m_nLabelFontHeight);
}

// Plain face under `place` in every frame of a record's strip: one colour, the same whatever the level.
void ExpectPlainFaceInEveryFrame(int record, const gfx::Rect& place) {
    const auto strip = resources::BuiltinSpriteStrip(record);
    ASSERT_TRUE(strip);
    const GaugeStyle style = DefaultGaugeStyles()[record];
    const int frameWidth = style.m_nWidth;
    ASSERT_LE(place.bottom, strip->Height());
    const std::vector<gfx::Pixel> face = Pixels(*strip, place);
    for (int frame = 0; frame < style.m_nFrames; ++frame) {
        SCOPED_TRACE(frame);
        const std::vector<gfx::Pixel> here =
            Pixels(*strip, gfx::Rect{place.left + frame * frameWidth, place.top,
                                     place.right + frame * frameWidth, place.bottom});
        EXPECT_EQ(here, face);
        EXPECT_EQ(std::count(here.begin(), here.end(), here.front()), static_cast<long>(here.size()));
    }
}

TEST(GfxBuiltinArt, SmallDialNeedleAndHubStayOffTheReading) {
    ExpectPlainFaceInEveryFrame(1, ValuePlace(1));
}

// The half dial's reading and label sit in the middle of its face, down to the needle's pivot: the
// needle touches neither, at any level. The painter draws the texts on the unzoomed canvas and scales
// the whole, so this holds at every zoom.
TEST(GfxBuiltinArt, HalfDialNeedleStaysOffTheReadingAndTheLabel) {
    ExpectPlainFaceInEveryFrame(8, ValuePlace(8));
    ExpectPlainFaceInEveryFrame(8, LabelPlace(8));
}

// And the needle shows: in each frame, where its level's angle crosses the scale, in the needle's colour.
TEST(GfxBuiltinArt, HalfDialNeedlePointsAtItsLevelOnTheScale) {
    const auto strip = resources::BuiltinSpriteStrip(8);
    ASSERT_TRUE(strip);
    const GaugeStyle style = DefaultGaugeStyles()[8];
    // The pivot at the bottom centre, 4 pixels up; the scale runs from 0.87 of the radius to the rim.
    const double cx = style.m_nWidth / 2.0, cy = strip->Height() - 4.0, radius = std::min(cx, cy) - 4;
    for (int frame = 0; frame < style.m_nFrames; ++frame) {
        SCOPED_TRACE(frame);
        const double angle = std::numbers::pi * (1.0 - frame / (style.m_nFrames - 1.0));
        for (double along : {0.92, 0.97}) {
            const int x =
                frame * style.m_nWidth + static_cast<int>(std::lround(cx + along * radius * std::cos(angle)));
            const int y = static_cast<int>(std::lround(cy - along * radius * std::sin(angle)));
            EXPECT_EQ(strip->At(x, y), gfx::MakePixel(255, 140, 30)) << along;
        }
    }
}

TEST(GfxBuiltinArt, HistogramIsAClosedPlateWithItsBarsClearOfTheValue) {
    const GaugeStyle style = DefaultGaugeStyles()[9];
    const auto strip = resources::BuiltinSpriteStrip(9);
    const auto plate = resources::LoadBuiltinBitmap(373);  // the plain data plate of the same size
    ASSERT_TRUE(strip && plate);
    // One whole frame: nothing beside it for a copy to show.
    ASSERT_EQ(strip->Width(), style.m_nWidth);
    ASSERT_EQ(strip->Height(), style.m_nHeight);
    const int w = strip->Width(), h = strip->Height();
    // The frame is closed: the outermost ring is one colour on all four sides.
    const gfx::Pixel edge = strip->At(0, 0);
    for (const gfx::Rect& side :
         {gfx::Rect{0, 0, w, 1}, gfx::Rect{0, h - 1, w, h}, gfx::Rect{0, 0, 1, h}, gfx::Rect{w - 1, 0, w, h}})
        for (gfx::Pixel p : Pixels(*strip, side)) EXPECT_EQ(p, edge);
    // Bars are drawn, all of them inside the frame and none under the value or the label.
    ASSERT_EQ(plate->Width(), w);
    int barPixels = 0;
    // Some layouts show all 8 characters of a histogram's value.
    const gfx::Rect value = gfx::Rect::FromSize(style.m_nValueX, style.m_nValueY,
                                                style.m_nValueFontHeight * 5, style.m_nValueFontHeight);
    const gfx::Rect label = gfx::Rect::FromSize(style.m_nLabelX, style.m_nLabelY,
                                                8 * style.m_nLabelFontHeight, style.m_nLabelFontHeight);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (strip->At(x, y) == plate->At(x, y)) continue;
            ++barPixels;
            EXPECT_TRUE(gfx::Rect(3, 3, w - 3, h - 3).Contains(x, y)) << x << "," << y;
            EXPECT_FALSE(value.Contains(x, y) || label.Contains(x, y)) << x << "," << y;
        }
    EXPECT_GT(barPixels, w * h / 20);
}

TEST(GfxBuiltinArt, SlotsAndThemeEntriesNameTheirResources) {
    EXPECT_EQ(resources::BuiltinResourceForSlot(0), 130);
    EXPECT_EQ(resources::BuiltinResourceForSlot(39), 153);
    EXPECT_EQ(resources::BuiltinResourceForSlot(8), 385);   // theme entry 0
    EXPECT_EQ(resources::BuiltinResourceForSlot(19), 355);  // theme entry 11
    EXPECT_EQ(resources::BuiltinResourceForSlot(20), 226);  // DIAL strip
    EXPECT_EQ(resources::BuiltinResourceForSlot(25), 418);  // LARGE DIAL strip
    EXPECT_EQ(resources::BuiltinResourceForSlot(32), 381);
    for (int unused : {5, 7, 14, 21, 23, 33, 36, 40, -1})
        EXPECT_EQ(resources::BuiltinResourceForSlot(unused), -1);
    EXPECT_EQ(resources::BuiltinResourceForThemeEntry(4), 276);
    EXPECT_EQ(resources::BuiltinResourceForThemeEntry(12), -1);
}

TEST(GfxBuiltinArt, SwitchLampsAreTheColoursTheirTooltipNames) {
    // "Red=OFF, Green=ON, Yellow=UNKNOWN": a button's own picture is the unknown state (before any
    // status, and after the link that reported it is lost); a command sent shows a lamp of none of them.
    const auto lamp = [](const std::optional<Bitmap>& button) {
        if (!button) return std::string("none");
        const gfx::Pixel p = button->At(button->Width() * 6 / 10, button->Height() * 6 / 10);
        const int r = gfx::PixelRed(p), g = gfx::PixelGreen(p), b = gfx::PixelBlue(p);
        if (r > 180 && g > 160 && b < 120) return std::string("yellow");  // pressed lamps are darker
        if (r > 160 && g < 100 && b < 100) return std::string("red");
        if (g > 150 && r < 120 && b < 160) return std::string("green");
        return std::string("other");
    };
    for (const std::string caption : {"DRELKIN0", "DRELKIN11"}) {
        EXPECT_EQ(lamp(resources::LoadBuiltinBitmap(caption + "U")), "yellow") << caption;
        EXPECT_EQ(lamp(resources::LoadBuiltinBitmap(caption + "D")), "yellow") << caption;
    }
    const struct {
        int number;
        const char* colour;
    } numbered[] = {{346, "green"}, {347, "green"}, {348, "red"},   {349, "red"}, {487, "other"},
                    {488, "other"}, {471, "green"}, {472, "green"}, {473, "red"}, {474, "red"}};
    for (const auto& n : numbered)
        EXPECT_EQ(lamp(resources::LoadBuiltinBitmap(n.number)), n.colour) << n.number;
}

TEST(GfxBuiltinArt, ButtonImagesByCaption) {
    const auto captions = resources::BuiltinButtonCaptions();
    for (const char* caption :
         {"FLASH",    "RECORD",   "SAVE",     "STOP",      "CLEAR",    "CONNECT", "PAGE",
          "DISPLAY",  "OK",       "DRELKIN0", "DRELKIN11", "PREFSAVE", "PREFOK",  "PREFCLOSE",
          "TACADJUP", "TACADJDN", "PB_PF",    "PB_STOP",   "DKRED",    "DOWN"}) {
        const auto up = resources::LoadBuiltinBitmap(std::string(caption) + "U");
        const auto down = resources::LoadBuiltinBitmap(std::string(caption) + "D");
        ASSERT_TRUE(up && down) << caption;
        EXPECT_EQ(up->Width(), 32) << caption;
        EXPECT_EQ(up->Height(), 32) << caption;
        EXPECT_NE(*up, *down) << caption;
        EXPECT_NE(std::find(captions.begin(), captions.end(), caption), captions.end()) << caption;
    }
    for (const char* caption : {"TOUCHCONNECT", "TOUCHRECORD", "TOUCHFLASH", "TOUCHPREF", "TOUCHNEXT",
                                "TOUCHEXIT", "TOUCHDRELKIN", "TACADJ", "FULLSCREEN"}) {
        const auto up = resources::LoadBuiltinBitmap(std::string(caption) + "U");
        const auto down = resources::LoadBuiltinBitmap(std::string(caption) + "D");
        ASSERT_TRUE(up && down) << caption;
        EXPECT_EQ(up->Width(), 96) << caption;
        EXPECT_EQ(up->Height(), 96) << caption;
        EXPECT_NE(*up, *down) << caption;
    }
    // Names are not case-sensitive; different captions look different.
    EXPECT_EQ(resources::LoadBuiltinBitmap("clearu"), resources::LoadBuiltinBitmap("CLEARU"));
    EXPECT_NE(resources::LoadBuiltinBitmap("CLEARU"), resources::LoadBuiltinBitmap("STOPU"));
    // A caption not listed still gets a button with its text; names that are no button image get nothing.
    const auto plain = resources::LoadBuiltinBitmap("LOADFILEU");
    ASSERT_TRUE(plain);
    EXPECT_GT(plain->Width(), 32);
    for (const char* name : {"", "U", "CLEARF", "CLEARX", "CLEAR", "A B U", "../CLEARU"})
        EXPECT_FALSE(resources::LoadBuiltinBitmap(std::string(name))) << name;
}

TEST(GfxBuiltinArt, InstalledForThePlatformsButtons) {
    resources::InstallBuiltinImages();
    EXPECT_EQ(gfx::LoadImageByName("PAGEU"), resources::LoadBuiltinBitmap("PAGEU"));
    EXPECT_EQ(gfx::LoadImageByNumber(346), resources::LoadBuiltinBitmap(346));
    EXPECT_FALSE(gfx::LoadImageByNumber(1));
}

}  // namespace
