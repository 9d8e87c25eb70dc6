// The built-in pictures: their sizes, frames that differ by level, and button images by caption.
#include <gtest/gtest.h>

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
        {471, 32, 32},    {474, 32, 32},    {483, 32, 32},    {486, 32, 32},
    };
    for (const auto& s : sizes) {
        const auto bitmap = resources::LoadBuiltinBitmap(s.number);
        ASSERT_TRUE(bitmap) << s.number;
        EXPECT_EQ(bitmap->Width(), s.width) << s.number;
        EXPECT_EQ(bitmap->Height(), s.height) << s.number;
    }
    EXPECT_FALSE(resources::LoadBuiltinBitmap(999));
    EXPECT_EQ(resources::BuiltinBitmapNumbers().size(), 45u);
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
    EXPECT_EQ(resources::BuiltinSpriteStrip(9), resources::BuiltinSpriteStrip(0));
    EXPECT_EQ(resources::BuiltinSpriteStrip(7), resources::BuiltinSpriteStrip(10));
    EXPECT_EQ(resources::BuiltinSpriteStrip(6)->Width(), 350);
    EXPECT_FALSE(resources::BuiltinSpriteStrip(11));
    EXPECT_FALSE(resources::BuiltinSpriteStrip(-1));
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
