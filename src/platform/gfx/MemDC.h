#pragma once
// A drawing context over a selected Bitmap, the way the dashboard composes its pictures: a clip
// rectangle, a font, a pen, a text colour and a background mode, and the copy operations.
//
// Copies (BitBlt, StretchBlt) are our own loops, so their pixels are the same on every machine.
// Text and wide lines go through Qt's painter; they need a QGuiApplication for fonts, which
// TextOut creates through EnsureGuiApp() when the program has none (see GuiApp.h).
//
// The context does not own its bitmap, font or pen: they must outlive their selection, as with the
// desktop's own contexts.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Types.h"

namespace gfx {

// Raster operations of the copies.
enum class Rop {
    SrcCopy,    // destination = source
    Blackness,  // destination = black (the source is not read)
    SrcPaint,   // destination = destination OR source, per channel
};

enum class BkMode { Transparent = 1, Opaque = 2 };

enum class StretchMode {
    Halftone,  // area average when shrinking, bilinear when growing, exact copy at equal size
};

// A solid pen; lines of width w have round ends.
struct Pen {
    ColourRef colour = 0;
    int width = 1;
    friend bool operator==(const Pen&, const Pen&) = default;
};

class MemDC {
  public:
    MemDC() = default;
    explicit MemDC(Bitmap* bitmap) : bitmap_(bitmap) {}

    // Selects `bitmap` (may be null) and returns the one it displaced.
    Bitmap* SelectBitmap(Bitmap* bitmap);
    Bitmap* SelectedBitmap() const { return bitmap_; }

    // Clipping: SelectClipRgn(nullptr) removes the clip rectangle (the whole bitmap is open again);
    // IntersectClipRect narrows it (right and bottom outside). The clip stays through later
    // drawing and bitmap selections until changed.
    void SelectClipRgnNull() { clip_.reset(); }
    void IntersectClipRect(int left, int top, int right, int bottom);
    // The clip rectangle as set (none = no clip).
    std::optional<Rect> ClipRect() const { return clip_; }
    // Where drawing lands: the clip rectangle within the selected bitmap.
    Rect DrawableArea() const;

    // Each returns the previous setting.
    const Font* SelectFont(const Font* font);
    const Font* SelectedFont() const { return font_; }
    const Pen* SelectPen(const Pen* pen);
    const Pen* SelectedPen() const { return pen_; }
    ColourRef SetTextColor(ColourRef colour);
    ColourRef SetBkColor(ColourRef colour);
    BkMode SetBkMode(BkMode mode);
    BkMode GetBkMode() const { return bkMode_; }
    StretchMode SetStretchBltMode(StretchMode mode);

    // Copies width x height pixels from (srcX, srcY) of `source` to (x, y). Only pixels inside the
    // drawable area that come from inside the source bitmap change; Blackness reads no source
    // (source may be null). Returns false when nothing could be drawn for want of a bitmap.
    bool BitBlt(int x, int y, int width, int height, const Bitmap* source, int srcX, int srcY, Rop rop);
    bool BitBlt(int x, int y, int width, int height, const MemDC* source, int srcX, int srcY, Rop rop) {
        return BitBlt(x, y, width, height, source ? source->bitmap_ : nullptr, srcX, srcY, rop);
    }

    // Scales the srcWidth x srcHeight area at (srcX, srcY) of `source` onto width x height at (x, y).
    // A source area reaching outside the source bitmap is cut to it, and the destination area
    // shrinks in proportion. Non-positive sizes draw nothing.
    bool StretchBlt(int x, int y, int width, int height, const Bitmap* source, int srcX, int srcY,
                    int srcWidth, int srcHeight, Rop rop);
    bool StretchBlt(int x, int y, int width, int height, const MemDC* source, int srcX, int srcY,
                    int srcWidth, int srcHeight, Rop rop) {
        return StretchBlt(x, y, width, height, source ? source->bitmap_ : nullptr, srcX, srcY, srcWidth,
                          srcHeight, rop);
    }

    // Draws `text` with the selected font and text colour; (x, y) is the top-left of the first
    // character cell. In opaque mode the cells are filled with the background colour first.
    // Bytes are taken as Latin-1 (the files' own code page for the texts the dashboard shows).
    bool TextOut(int x, int y, std::string_view text);
    // As TextOut, with ink landing only inside `parts` (and the clip), rectangles apart from one
    // another: one drawing for many areas.
    bool TextOutWithin(int x, int y, std::string_view text, const std::vector<Rect>& parts);
    bool TextOut(int x, int y, const char* text, int count) {
        return TextOut(x, y, std::string_view(text, count > 0 ? static_cast<std::size_t>(count) : 0));
    }

    // Lines with the selected pen (a 1-pixel black pen when none is selected).
    void MoveTo(int x, int y) { position_ = Point{x, y}; }
    bool LineTo(int x, int y);
    Point CurrentPosition() const { return position_; }

  private:
    Bitmap* bitmap_ = nullptr;
    std::optional<Rect> clip_;
    const Font* font_ = nullptr;
    const Pen* pen_ = nullptr;
    ColourRef textColour_ = 0;
    ColourRef bkColour_ = Rgb(255, 255, 255);
    BkMode bkMode_ = BkMode::Opaque;
    StretchMode stretchMode_ = StretchMode::Halftone;
    Point position_;
};

// The HALFTONE resampler on its own: `source` scaled to width x height.
Bitmap ResampleHalftone(const Bitmap& source, int width, int height);

// Text extent of `text` in the font (cell height and advance width), for layout and tests.
struct TextExtent {
    int width = 0;
    int height = 0;
};
TextExtent MeasureText(const Font& font, std::string_view text);
// Where TextOut(x, y, text) with the font can put ink (empty for blanks).
Rect TextInk(const Font& font, int x, int y, std::string_view text);

// Transparent text larger than the glyph images is blended from a coverage mask kept by font (face,
// height, weight, italic) and text, shared by every drawing context; the masks kept take at most 8 MB,
// and the next past that starts the set over. What is kept, and dropping it (tests start from none).
struct TextMasksInUse {
    std::size_t masks = 0;
    std::size_t bytes = 0;
};
TextMasksInUse TextMasksKept();
void DropTextMasks();

}  // namespace gfx
