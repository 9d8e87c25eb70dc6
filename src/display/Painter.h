#pragma once
// The dashboard painter: composes the current page's gauges into the back buffer according to the
// screen layout, finishes the canvas (reset or values only, grid) and copies it to the window at the
// zoom. The decisions live here; the pixels are made by a PaintTarget (the drawing layer in the
// program, a recorder in tests).
#include <array>
#include <string>
#include <string_view>

#include "app/GaugeStyle.h"
#include "platform/gfx/Types.h"

namespace display {

class PaintTarget {
  public:
    virtual ~PaintTarget() = default;
    // Clears the back buffer's clip and narrows it to r.
    virtual void Clip(const gfx::Rect& r) = 0;
    // Copies w x h of record's sprite strip from (srcX, 0) to (x, y) of the back buffer.
    virtual void CopyFrame(int record, int srcX, int w, int h, int x, int y) = 0;
    // Scales srcW x srcH of the strip at (srcX, 0) onto w x h at (x, y) (halftone).
    virtual void StretchFrame(int record, int srcX, int srcW, int srcH, int x, int y, int w, int h) = 0;
    // Draws text with one of the 22 fonts in a colour, transparent background.
    virtual void Text(int font, COLORREF colour, int x, int y, std::string_view text) = 0;
    virtual void Blacken(const gfx::Rect& r) = 0;
    // Copies the background layer onto the back buffer at the same place (or ORs it on).
    virtual void Background(const gfx::Rect& r, bool orCopy) = 0;
    virtual void GridLine(int x1, int y1, int x2, int y2, COLORREF colour) = 0;
    // Copies the back buffer's srcW x srcH at the origin to the window, scaled to w x h.
    virtual void Output(int srcW, int srcH, int w, int h) = 0;
    // Width of a record's sprite strip in pixels (0 when it has none).
    virtual int StripWidth(int record) const = 0;
    // The parts of a paint, for a target that keeps what it drew and redoes only what changed: the
    // gauge pass begins (of a values-only paint or not), a slot's drawing begins, the finishing pass
    // begins. Output ends the paint.
    virtual void BeginGauges(bool /*valuesOnly*/) {}
    virtual void Slot(int /*slot*/) {}
    virtual void Finishing() {}
};

// One paint's inputs, copied from the main window while its data lock is held.
struct PaintInput {
    int layout = 5;
    int zoom = 100;
    bool fullRedraw = true;
    bool showGrid = false;
    COLORREF gridColour = 0;
    std::array<int, 16> kind{}, level{}, x{}, y{};
    std::array<std::array<char, 9>, 16> valueText{};
    std::array<std::string, 16> name;
    const std::array<GaugeStyle, kGaugeStyleCount>* styles = nullptr;
    const std::array<int, 48>* cellX = nullptr;
    const std::array<int, 48>* cellY = nullptr;
    // The main window's client area as the layout sized it (0 x 0: not known, the layout's own sizes).
    int windowWidth = 0, windowHeight = 0;
};

// The canvas a layout composes (the snapshot's size); 0 x 0 for layouts without gauges.
struct CanvasSize {
    int width = 0, height = 0;
};
CanvasSize CanvasOfLayout(int layout);
// The canvas fills the window: where a layout's picture ends short of the client area, its output
// reaches on at the same scale, the reset covers what the window shows (keeping the layout's margin
// on the far sides too), and gauges may be drawn there. What the layout places inside its own sizes
// stays as it is. window is the client area (0 x 0: the layout's own sizes).

// A back buffer large enough for everything the layout draws, resets and shows.
CanvasSize BackBufferOfLayout(int layout, int zoom, CanvasSize window);
// The window pixels a paint of this layout can fill.
CanvasSize OutputOfLayout(int layout, int zoom, bool fullRedraw, CanvasSize window);

// Runs the whole paint (gauge pass, finishing pass) and returns the canvas size for the snapshot.
CanvasSize PaintDashboard(const PaintInput& in, PaintTarget& target);

// The first 4 characters of a value text rescaled by the style's factors (a copy: the slot's own text
// is left as the channel update wrote it). Divisor 0 counts as 1.
std::string RescaleValueText(const std::array<char, 9>& text, int multiplier, int divisor);

// Draws the cell grid over the back buffer: the 48 anchors as 8 rows of 6, shifted by 20.
void DrawGrid(const std::array<int, 48>& cellX, const std::array<int, 48>& cellY, int right, int bottom,
              COLORREF colour, PaintTarget& target);

}  // namespace display
