#include <gtest/gtest.h>

#include <set>

#include "app/CData_ViewerDlg.h"
#include "app/DefaultCellPositions.h"
#include "app/GaugeStyle.h"
#include "platform/gfx/Bmp.h"
#include "platform/gfx/ImageSource.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace {

// Built-in art stand-in: every resource is a picture of its given size filled with a colour that
// tells the resource number.
void InstallNumberedArt() {
    gfx::ImageSource source;
    source.byNumber = [](int number) -> std::optional<gfx::Bitmap> {
        for (int slot = 0; slot < kBitmapSlotCount; ++slot) {
            BitmapSlotSource s = SourceOfBitmapSlot(slot);
            if (s.kind != BitmapSlotSource::Unused && s.resource == number)
                return gfx::Bitmap(s.width, s.height, gfx::MakePixel(number & 0xFF, number >> 8, 7));
        }
        return std::nullopt;
    };
    source.byName = [](const std::string&) { return std::nullopt; };
    gfx::SetImageSource(source);
}

}  // namespace

TEST(ThemeStyles, DefaultsAndKindTables) {
    auto styles = DefaultGaugeStyles();
    EXPECT_EQ(styles[4].m_nValueFontHeight, 136);
    EXPECT_EQ(styles[3].m_nWidth, 760);
    EXPECT_EQ(styles[8].m_nFrames, 15);
    for (const GaugeStyle& s : styles) {
        EXPECT_EQ(s.m_strValueFont, "Arial");
        EXPECT_EQ(s.m_clrLabel, gfx::Rgb(70, 199, 131));
        EXPECT_EQ(s.m_nValueMul, 1);
        EXPECT_EQ(s.m_nValueDiv, 1);
    }
    // Kind -> record -> kind, and every record has its own value and label font.
    std::set<int> fonts;
    for (int r = 0; r < kGaugeStyleCount; ++r) {
        GaugeKindLook look = LookOfKind(KindOfRecord(r));
        EXPECT_EQ(look.record, r);
        EXPECT_TRUE(kFontSpecs[look.valueFont].value);
        EXPECT_EQ(kFontSpecs[look.valueFont].record, r);
        EXPECT_EQ(kFontSpecs[look.labelFont].record, r);
        fonts.insert(look.valueFont);
        fonts.insert(look.labelFont);
        EXPECT_EQ(BitmapSlotOfMemDC(look.spriteDC), look.bitmapSlot);
    }
    EXPECT_EQ(fonts.size(), 22u);
    EXPECT_EQ(LookOfKind(3).record, -1);
    EXPECT_EQ(LookOfKind(0).record, -1);
    EXPECT_EQ(LookOfKind(14).record, -1);

    // Displays 10 and 12 shrink the huge and large text fonts.
    for (int display : {10, 12}) {
        auto shrunk = DefaultGaugeStyles();
        ApplyDisplayFontRule(shrunk, display);
        EXPECT_EQ(shrunk[4].m_nValueFontHeight, 102);
        EXPECT_EQ(shrunk[5].m_nLabelFontHeight, 18);
        EXPECT_EQ(shrunk[6].m_nValueFontHeight, 24);
    }
    auto same = DefaultGaugeStyles();
    ApplyDisplayFontRule(same, 11);
    EXPECT_EQ(same[4].m_nValueFontHeight, 136);
}

TEST(ThemeStyles, DefaultCellSections) {
    CellPositionSections s = DefaultCellPositions();
    EXPECT_EQ(s.x[0][3], 76);
    EXPECT_EQ(s.y[0][7], 1);
    EXPECT_EQ(s.x[1][6], 360);
    EXPECT_EQ(s.y[2][12], 180);
    EXPECT_EQ(s.x[2][31], 236);
    EXPECT_EQ(s.x[7][3], 330);
    EXPECT_EQ(s.x[9][9], 320);
    EXPECT_EQ(s.y[11][47], 430);
    EXPECT_EQ(s.y[13][30], 600);
    EXPECT_EQ(s.x[14][20], 340);
    EXPECT_EQ(s.y[14][20], 354);
    EXPECT_EQ(s.x[14][38], 360);
    EXPECT_EQ(s.y[14][40], 685);
    EXPECT_EQ(s.y[14][41], 0);
    for (int section : {3, 4, 5, 6, 8, 10, 12, 15})
        for (int c = 0; c < kCellAnchorCount; ++c) EXPECT_EQ(s.x[section][c] | s.y[section][c], 0);
}

TEST(ThemeStyles, GraphicsComeFromTheThemeFilesThenTheBuiltInArt) {
    InstallNumberedArt();
    TempDir dir;
    gfx::Bitmap strip(256, 128, gfx::MakePixel(1, 2, 3));
    ASSERT_TRUE(gfx::WriteBmp24File(dir.File("dial.bmp"), strip));
    ASSERT_TRUE(gfx::WriteBmp24File(dir.File("bg.bmp"), gfx::Bitmap(4, 4, gfx::MakePixel(9, 9, 9))));

    TestHost host;
    CData_ViewerDlg dlg(host);
    dlg.m_nDisplayType = 10;
    dlg.m_aGaugeStyle[1].m_strBitmap = dir.File("dial.bmp");
    dlg.m_aGaugeStyle[0].m_strBitmap = dir.File("missing.bmp");  // falls back to the built-in strip
    dlg.m_astrThemeBitmap[0] = dir.File("bg.bmp");
    dlg.m_astrThemeBitmap[1] = dir.File("missing.bmp");  // leaves its slot empty
    dlg.CreateGaugeGraphics();

    EXPECT_EQ(dlg.m_aFont[12].height, 102);
    EXPECT_EQ(dlg.m_aFont[12].weight, 700);
    EXPECT_EQ(dlg.m_aFont[15].height, 18);
    EXPECT_EQ(dlg.m_aFont[0].face, "Arial");
    EXPECT_EQ(dlg.m_aFont[0].height, 14);
    EXPECT_EQ(dlg.m_aFont[0].weight, 600);

    // Nothing is decoded until it is used.
    for (int slot : {3, 8, 9, 15, 20, 24}) EXPECT_TRUE(dlg.m_aBitmap[slot].IsNull()) << slot;
    dlg.LoadBitmapSlot(3);
    EXPECT_EQ(dlg.m_aBitmap[3].Width(), 3500);  // resource only

    // A layout decodes its own background (layout 2: slot 8), and no other, and keeps it only as the
    // canvas uses it: carried on to the canvas's size, not in its slot beside that. Its canvas
    // surface (slot 15) only starts the back buffer.
    const auto background = [&dlg]() -> const gfx::Bitmap& {
        return *dlg.m_aMemDC[kBackgroundDC].SelectedBitmap();
    };
    dlg.ApplyDisplayType(2);
    EXPECT_EQ(background().Width(), dlg.m_bmpBackBuffer.Width());
    EXPECT_EQ(background().Height(), dlg.m_bmpBackBuffer.Height());
    EXPECT_EQ(background().At(background().Width() - 1, background().Height() - 1),
              gfx::MakePixel(9, 9, 9));  // theme background 0, 4 x 4, carried on
    for (int slot : {8, 9, 15}) EXPECT_TRUE(dlg.m_aBitmap[slot].IsNull()) << slot;
    EXPECT_TRUE(dlg.DecodeBitmapSlot(15).IsNull());  // theme background 1 failed
    dlg.ApplyDisplayType(3);
    EXPECT_EQ(background().At(0, 0), gfx::MakePixel(257 & 0xFF, 257 >> 8, 7));  // no name: built-in
    EXPECT_EQ(background().Width(), dlg.m_bmpBackBuffer.Width());
    dlg.ApplyDisplayType(2);
    EXPECT_EQ(background().At(0, 0), gfx::MakePixel(9, 9, 9));  // decoded again when it is back
    for (int slot : {8, 9}) EXPECT_TRUE(dlg.m_aBitmap[slot].IsNull()) << slot;

    // A paint decodes the strips of the kinds its page draws.
    std::array<int, 16> kinds{};
    kinds[4] = GaugeKind::Dial;
    dlg.LoadStripsOfKinds(kinds);
    EXPECT_EQ(dlg.m_aBitmap[20], strip);  // dial strip from the theme
    EXPECT_TRUE(dlg.m_aBitmap[24].IsNull());
    kinds[9] = GaugeKind::LargeRamp;
    dlg.LoadStripsOfKinds(kinds);
    EXPECT_EQ(dlg.m_aBitmap[24].Width(), 3840);  // large ramp: built-in
    EXPECT_EQ(dlg.m_aBitmap[24].At(0, 0), gfx::MakePixel(255, 0, 7));
    EXPECT_EQ(dlg.m_aMemDC[5].SelectedBitmap(), &dlg.m_aBitmap[20]);
    EXPECT_EQ(dlg.m_aMemDC[11].SelectedBitmap(), &dlg.m_aBitmap[28]);
    EXPECT_EQ(dlg.m_aMemDC[20].SelectedBitmap(), &dlg.m_aBitmap[39]);
    EXPECT_EQ(dlg.m_aMemDC[21].SelectedBitmap(), nullptr);
}

TEST(ThemeStyles, LayoutPicturesDecodedInPartShowWhatTheWholePicturesShow) {
    // Layout 2's background (theme entry 0) and canvas surface (entry 1) are decoded only as far as the
    // canvas reaches. Each larger than the canvas one way and smaller the other, the canvas and the
    // background it is reset from must come out as from the whole pictures (the slots holding them).
    InstallNumberedArt();
    TempDir dir;
    TestHost host;
    CData_ViewerDlg partly(host), whole(host);
    partly.CreateGaugeGraphics();
    partly.ApplyDisplayType(2);
    const int cw = partly.m_bmpBackBuffer.Width(), ch = partly.m_bmpBackBuffer.Height();
    ASSERT_GT(cw, 8);
    ASSERT_GT(ch, 8);
    const auto pattern = [](int width, int height, int seed) {
        gfx::Bitmap picture(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.Set(x, y, gfx::MakePixel(x * 5 + seed, y * 3, (x ^ y) + seed));
        return picture;
    };
    const gfx::Bitmap background = pattern(cw / 3 + 1, ch + 20, 1), surface = pattern(cw + 37, ch / 2 + 3, 2);
    ASSERT_TRUE(gfx::WriteBmp24File(dir.File("bg.bmp"), background));
    ASSERT_TRUE(gfx::WriteBmp24File(dir.File("surface.bmp"), surface));
    partly.m_astrThemeBitmap[0] = dir.File("bg.bmp");
    partly.m_astrThemeBitmap[1] = dir.File("surface.bmp");
    partly.ApplyDisplayType(2);

    whole.CreateGaugeGraphics();
    whole.m_aBitmap[8] = background;
    whole.m_aBitmap[15] = surface;
    whole.m_abBitmapLoaded[8] = whole.m_abBitmapLoaded[15] = true;
    whole.ApplyDisplayType(2);

    ASSERT_EQ(partly.m_bmpBackBuffer, whole.m_bmpBackBuffer);
    const gfx::Bitmap& partBackground = *partly.m_aMemDC[kBackgroundDC].SelectedBitmap();
    const gfx::Bitmap& wholeBackground = *whole.m_aMemDC[kBackgroundDC].SelectedBitmap();
    int differing = 0;
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) differing += partBackground.At(x, y) != wholeBackground.At(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(partBackground.Width(), cw);  // no more than the canvas shows
    EXPECT_EQ(partBackground.Height(), ch);
}
