#pragma once
// The THEMES page: a preview of one gauge style (a tile of a sprite strip with a sample value and
// label). The sheet makes and destroys it with the other pages but never shows it.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/MemDC.h"
#include "platform/ui/PropertySheet.h"

namespace prefs {

inline constexpr int kThemePreviewId = 1585;
inline constexpr int kThemeButton1Id = 1584;

ui::DialogTemplate CThemesTemplate();

struct ThemePreviewStyle {
    std::string name;
    int tileWidth = 0;
    int tileHeight = 0;
    int valueX = 0;
    int valueY = 0;
    std::string valueFont;
    int valueHeight = 0;
    std::array<int, 3> valueColour{};
    int labelX = 0;
    int labelY = 0;
    std::string labelFont;
    int labelHeight = 0;
    std::array<int, 3> labelColour{};
};

class CThemes : public ui::PropertyPage {
  public:
    explicit CThemes(ui::Host& host);
    bool OnInitDialog() override;
    const gfx::Bitmap* OnPaintControl(int id) override;
    void OnBnClickedButton1();
    void OnDestroy() override;
    std::optional<CtlColours> OnCtlColor(int id) override;

    // Where the sprite strip comes from (built-in bitmap 226 unless a test gives its own).
    std::function<std::optional<gfx::Bitmap>()> m_fnLoadStrip;
    int m_nTile = 0;
    std::array<ThemePreviewStyle, 8> m_styles;

  private:
    gfx::Bitmap m_bmpStrip;
    gfx::MemDC m_dcStrip;
    gfx::Bitmap m_bmpPreview;
    gfx::Font m_fontValue;
    gfx::Font m_fontLabel;
};

}  // namespace prefs
