#pragma once
// The painter's drawing done with the drawing layer: sprite strips, fonts and the background layer
// drawn into the back buffer, and the back buffer copied (or scaled) into the window's picture.
#include <array>

#include "app/GaugeStyle.h"
#include "display/Painter.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/MemDC.h"

namespace display {

class GfxPaintTarget : public PaintTarget {
  public:
    GfxPaintTarget(gfx::MemDC& backBuffer, const gfx::Bitmap* background,
                   const std::array<const gfx::Bitmap*, kGaugeStyleCount>& strips,
                   const std::array<gfx::Font, kFontCount>& fonts, gfx::Bitmap& window)
        : back_(backBuffer), background_(background), strips_(strips), fonts_(fonts), window_(window) {}

    void Clip(const gfx::Rect& r) override;
    void CopyFrame(int record, int srcX, int w, int h, int x, int y) override;
    void StretchFrame(int record, int srcX, int srcW, int srcH, int x, int y, int w, int h) override;
    void Text(int font, COLORREF color, int x, int y, std::string_view text) override;
    void Blacken(const gfx::Rect& r) override;
    void Background(const gfx::Rect& r, bool orCopy) override;
    void GridLine(int x1, int y1, int x2, int y2, COLORREF color) override;
    void Output(int srcW, int srcH, int w, int h) override;
    int StripWidth(int record) const override;

  private:
    gfx::MemDC& back_;
    const gfx::Bitmap* background_;
    std::array<const gfx::Bitmap*, kGaugeStyleCount> strips_;
    const std::array<gfx::Font, kFontCount>& fonts_;
    gfx::Bitmap& window_;
    gfx::Pen pen_;
};

}  // namespace display
