#include "display/GfxPaintTarget.h"

namespace display {

void GfxPaintTarget::Clip(const gfx::Rect& r) {
    back_.SelectClipRgnNull();
    back_.IntersectClipRect(r.left, r.top, r.right, r.bottom);
}

void GfxPaintTarget::CopyFrame(int record, int srcX, int w, int h, int x, int y) {
    back_.SetBkMode(gfx::BkMode::Opaque);
    back_.BitBlt(x, y, w, h, strips_[record], srcX, 0, gfx::Rop::SrcCopy);
}

void GfxPaintTarget::StretchFrame(int record, int srcX, int srcW, int srcH, int x, int y, int w, int h) {
    back_.SetStretchBltMode(gfx::StretchMode::Halftone);
    back_.StretchBlt(x, y, w, h, strips_[record], srcX, 0, srcW, srcH, gfx::Rop::SrcCopy);
}

void GfxPaintTarget::Text(int font, COLORREF color, int x, int y, std::string_view text) {
    if (text.empty()) return;
    back_.SetBkMode(gfx::BkMode::Transparent);
    const gfx::Font* old = back_.SelectFont(&fonts_[font]);
    back_.SetTextColor(color);
    back_.TextOut(x, y, text);
    back_.SelectFont(old);
}

void GfxPaintTarget::Blacken(const gfx::Rect& r) {
    back_.BitBlt(r.left, r.top, r.Width(), r.Height(), static_cast<const gfx::Bitmap*>(nullptr), 0, 0,
                 gfx::Rop::Blackness);
}

void GfxPaintTarget::Background(const gfx::Rect& r, bool orCopy) {
    back_.BitBlt(r.left, r.top, r.Width(), r.Height(), background_, r.left, r.top,
                 orCopy ? gfx::Rop::SrcPaint : gfx::Rop::SrcCopy);
}

void GfxPaintTarget::GridLine(int x1, int y1, int x2, int y2, COLORREF color) {
    pen_ = gfx::Pen{color, 4};
    const gfx::Pen* old = back_.SelectPen(&pen_);
    back_.MoveTo(x1, y1);
    back_.LineTo(x2, y2);
    back_.SelectPen(old);
}

void GfxPaintTarget::Output(int srcW, int srcH, int w, int h) {
    gfx::MemDC window(&window_);
    const gfx::Bitmap* source = back_.SelectedBitmap();
    if (w == srcW && h == srcH) {
        window.BitBlt(0, 0, w, h, source, 0, 0, gfx::Rop::SrcCopy);
    } else {
        window.SetStretchBltMode(gfx::StretchMode::Halftone);
        window.StretchBlt(0, 0, w, h, source, 0, 0, srcW, srcH, gfx::Rop::SrcCopy);
    }
}

int GfxPaintTarget::StripWidth(int record) const {
    return strips_[record] ? strips_[record]->Width() : 0;
}

}  // namespace display
