/*
 * Builds the THEMES page's layout and draws its preview. OnInitDialog fills style 0 with a fixed
 * tile size, fonts, colours and text offsets, creates the two fonts from it and selects the loaded
 * sprite strip into a memory DC. OnPaintControl then builds a fresh preview bitmap from that DC
 * and style 0 each time the preview control paints, so it relies on OnInitDialog having run.
 * Button1 advances m_nTile and repaints, so the next paint copies the next tile of the strip.
 */
#include "prefs/CThemes.h"

#include "resources/BuiltinArt.h"

namespace prefs {

namespace {
constexpr int kPreviewWidth = 240;
constexpr int kPreviewHeight = 200;
constexpr int kTileX = 40;
constexpr int kTileY = 28;
}  // namespace

ui::DialogTemplate CThemesTemplate() {
    ui::DialogTemplate t(382, "THEMES");
    t.Add(ui::ControlKind::Custom, kThemePreviewId).Place({0, 0, kPreviewWidth, kPreviewHeight});
    t.Add(ui::ControlKind::Button, kThemeButton1Id, "Button1").Place({0, 210, 80, 234});
    t.Add(ui::ControlKind::Button, ui::IDOK, "OK").Place({90, 210, 160, 234});
    t.Add(ui::ControlKind::Button, ui::IDCANCEL, "Cancel").Place({170, 210, 240, 234});
    return t;
}

CThemes::CThemes(ui::Host& host) : ui::PropertyPage(host, CThemesTemplate()) {
    m_fnLoadStrip = [] { return resources::LoadBuiltinBitmap(226); };
    On(kThemeButton1Id, ui::Notify::Clicked, [this] { OnBnClickedButton1(); });
}

bool CThemes::OnInitDialog() {
    ui::PropertyPage::OnInitDialog();
    // Each init starts again at the first tile of the strip.
    m_nTile = 0;
    ThemePreviewStyle& s = m_styles[0];
    s.tileWidth = 128;
    s.tileHeight = 128;
    s.valueFont = "Arial";
    s.valueHeight = 24;
    s.valueColour = {70, 199, 131};
    s.valueX = 34;
    s.valueY = 54;
    s.labelFont = "Arial";
    s.labelHeight = 16;
    s.labelColour = {70, 199, 131};
    s.labelX = 35;
    s.labelY = 108;
    // The heights and faces come from the style just filled, so the style must be set before the
    // fonts are made; weight 700 makes the value bold and 600 makes the label semibold.
    m_fontValue = gfx::CreateFont(s.valueHeight, 700, false, s.valueFont);
    m_fontLabel = gfx::CreateFont(s.labelHeight, 600, false, s.labelFont);
    // When the loader gives nothing, the strip bitmap keeps what it held (empty on the first init)
    // and is still selected, so the preview shows only the fill and the texts.
    if (auto strip = m_fnLoadStrip()) m_bmpStrip = std::move(*strip);
    m_dcStrip.SelectBitmap(&m_bmpStrip);
    return true;
}

const gfx::Bitmap* CThemes::OnPaintControl(int id) {
    if (id != kThemePreviewId) return nullptr;
    const ThemePreviewStyle& s = m_styles[0];
    m_bmpPreview = gfx::Bitmap(kPreviewWidth, kPreviewHeight);
    // The fill leaves a 2-pixel margin on every side of the 240 x 200 preview.
    m_bmpPreview.FillRect({2, 2, kPreviewWidth - 2, kPreviewHeight - 2}, gfx::MakePixel(212, 208, 200));
    gfx::MemDC dc(&m_bmpPreview);
    // A tile past the strip's end copies nothing: only the fill and the texts show.
    dc.BitBlt(kTileX, kTileY, s.tileWidth, s.tileHeight, &m_dcStrip, m_nTile * s.tileWidth, 0,
              gfx::Rop::SrcCopy);
    dc.SetBkMode(gfx::BkMode::Transparent);
    dc.SelectFont(&m_fontValue);
    dc.SetTextColor(gfx::Rgb(s.valueColour[0], s.valueColour[1], s.valueColour[2]));
    // Text positions are style offsets inside the tile, shifted by the tile's place in the
    // preview: with style 0 the value lands at (74, 82) and the label at (75, 136).
    dc.TextOut(s.valueX + kTileX, s.valueY + kTileY, "1234");
    dc.SelectFont(&m_fontLabel);
    dc.SetTextColor(gfx::Rgb(s.labelColour[0], s.labelColour[1], s.labelColour[2]));
    dc.TextOut(s.labelX + kTileX, s.labelY + kTileY, "GAUGE ID");
    return &m_bmpPreview;
}

void CThemes::OnBnClickedButton1() {
    ++m_nTile;
    Invalidate(kThemePreviewId);
}

// The strip is deselected before it is replaced by an empty bitmap, so the DC never holds the
// released one.
void CThemes::OnDestroy() {
    m_dcStrip.SelectBitmap(nullptr);
    m_bmpStrip = gfx::Bitmap();
}

std::optional<ui::Dialog::CtlColours> CThemes::OnCtlColor(int /*id*/) {
    return CtlColours{0x00B6E720u, 0x00000000u};  // red 32, green 231, blue 182 on black
}

}  // namespace prefs
