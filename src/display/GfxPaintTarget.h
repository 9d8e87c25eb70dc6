#pragma once
// The painter's drawing done with the drawing layer: sprite strips, fonts and the background layer
// drawn into the back buffer, and the back buffer copied (or scaled) into the window's picture.
//
// What is kept from one paint to the next (PaintCache) keeps paints cheap: scaled sprite frames are
// made once, and the window copy redoes only what the canvas changed since the last copy of the
// same sizes.
#include <array>
#include <map>
#include <tuple>
#include <vector>

#include "app/GaugeStyle.h"
#include "display/HalftoneScaler.h"
#include "display/Painter.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/MemDC.h"

namespace display {

struct PaintCache {
    HalftoneScaler output;
    struct OutputKey {
        int srcW = 0, srcH = 0, w = 0, h = 0;
        bool operator==(const OutputKey&) const = default;
    } last;
    std::vector<gfx::Rect> changed;  // canvas areas drawn since the last window copy
    bool allChanged = true;
    struct ScaledFrame {
        int dx = 0, dy = 0;  // where it lands relative to the asked origin
        gfx::Bitmap pixels;
    };
    std::map<std::tuple<const gfx::Bitmap*, int, int, int, int, int>, ScaledFrame> frames;

    // The canvas or its bitmap was replaced: the next copy redoes the whole window.
    void CanvasReplaced() {
        allChanged = true;
        changed.clear();
    }
    // The sprite strips were loaded again.
    void StripsReplaced() { frames.clear(); }
};

class GfxPaintTarget : public PaintTarget {
  public:
    GfxPaintTarget(gfx::MemDC& backBuffer, const gfx::Bitmap* background,
                   const std::array<const gfx::Bitmap*, kGaugeStyleCount>& strips,
                   const std::array<gfx::Font, kFontCount>& fonts, gfx::Bitmap& window, PaintCache& cache)
        : back_(backBuffer),
          background_(background),
          strips_(strips),
          fonts_(fonts),
          window_(window),
          cache_(cache) {}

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
    void Changed(const gfx::Rect& r);

    gfx::MemDC& back_;
    const gfx::Bitmap* background_;
    std::array<const gfx::Bitmap*, kGaugeStyleCount> strips_;
    const std::array<gfx::Font, kFontCount>& fonts_;
    gfx::Bitmap& window_;
    PaintCache& cache_;
    gfx::Pen pen_;
};

}  // namespace display
