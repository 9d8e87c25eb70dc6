/*
 * Checks that the theme page's preview shows the selected tile from a loaded strip, and only the
 * background fill once the selection moves past the strip's last tile.
 */
#include <gtest/gtest.h>

#include "prefs/CThemes.h"
#include "support/TestHost.h"

namespace {

// A strip of two 128-pixel tiles, one colour each.
gfx::Bitmap TwoTileStrip() {
    // Red throughout, then the right half from x = 128 is painted blue, so tile 0 is red and tile
    // 1 is blue.
    gfx::Bitmap strip(256, 128, gfx::MakePixel(200, 0, 0));
    strip.FillRect({128, 0, 256, 128}, gfx::MakePixel(0, 0, 200));
    return strip;
}

TEST(ThemesPage, PreviewShowsTheTileAndOnlyTheFillPastTheStrip) {
    TestHost host;
    prefs::CThemes page(host);
    page.m_fnLoadStrip = [] { return TwoTileStrip(); };
    page.Create();
    const gfx::Pixel fill = gfx::MakePixel(212, 208, 200);
    // A corner of the tile that no sample text reaches.
    const int x = 40 + 2;
    const int y = 28 + 2;
    const gfx::Bitmap* shown = page.OnPaintControl(prefs::kThemePreviewId);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->At(3, 3), fill);
    EXPECT_EQ(shown->At(0, 0), gfx::MakePixel(0, 0, 0));
    EXPECT_EQ(shown->At(x, y), gfx::MakePixel(200, 0, 0));
    ui::DialogDriver d(page);
    d.Click(prefs::kThemeButton1Id);
    EXPECT_EQ(page.OnPaintControl(prefs::kThemePreviewId)->At(x, y), gfx::MakePixel(0, 0, 200));
    // A second click moves the selection to index 2, past the strip's two tiles, so the same spot
    // shows only the fill.
    d.Click(prefs::kThemeButton1Id);
    EXPECT_EQ(page.m_nTile, 2);
    EXPECT_EQ(page.OnPaintControl(prefs::kThemePreviewId)->At(x, y), fill);
    page.DestroyWindow();
}

}  // namespace
