#include "display/GfxPaintTarget.h"

#include <algorithm>

namespace display {

namespace {

// The union of overlapping rectangles as non-overlapping ones on a grid of 32-pixel tiles, so no
// pixel of the window copy is redone twice.
std::vector<gfx::Rect> OnTiles(const std::vector<gfx::Rect>& rects, int width, int height) {
    constexpr int kTile = 32;
    const int columns = (width + kTile - 1) / kTile, rows = (height + kTile - 1) / kTile;
    std::vector<unsigned char> marked(static_cast<std::size_t>(columns) * rows, 0);
    for (const gfx::Rect& r : rects) {
        const gfx::Rect in = r.Intersect(gfx::Rect{0, 0, width, height});
        if (in.IsEmpty()) continue;
        for (int ty = in.top / kTile; ty <= (in.bottom - 1) / kTile; ++ty)
            for (int tx = in.left / kTile; tx <= (in.right - 1) / kTile; ++tx) marked[ty * columns + tx] = 1;
    }
    std::vector<gfx::Rect> tiles;
    for (int ty = 0; ty < rows; ++ty)
        for (int tx = 0; tx < columns;) {
            if (!marked[ty * columns + tx]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < columns && marked[ty * columns + end]) ++end;
            gfx::Rect run{tx * kTile, ty * kTile, std::min(end * kTile, width),
                          std::min((ty + 1) * kTile, height)};
            // Runs that continue the run above them join it.
            bool joined = false;
            for (gfx::Rect& t : tiles)
                if (t.left == run.left && t.right == run.right && t.bottom == run.top) {
                    t.bottom = run.bottom;
                    joined = true;
                    break;
                }
            if (!joined) tiles.push_back(run);
            tx = end;
        }
    return tiles;
}

}  // namespace

void GfxPaintTarget::Changed(const gfx::Rect& r) {
    const gfx::Rect drawn = r.Intersect(back_.DrawableArea());
    if (!drawn.IsEmpty() && !cache_.allChanged) cache_.changed.push_back(drawn);
}

void GfxPaintTarget::Clip(const gfx::Rect& r) {
    back_.SelectClipRgnNull();
    back_.IntersectClipRect(r.left, r.top, r.right, r.bottom);
}

void GfxPaintTarget::CopyFrame(int record, int srcX, int w, int h, int x, int y) {
    back_.SetBkMode(gfx::BkMode::Opaque);
    back_.BitBlt(x, y, w, h, strips_[record], srcX, 0, gfx::Rop::SrcCopy);
    Changed(gfx::Rect::FromSize(x, y, w, h));
}

void GfxPaintTarget::StretchFrame(int record, int srcX, int srcW, int srcH, int x, int y, int w, int h) {
    const gfx::Bitmap* strip = strips_[record];
    if (!strip || strip->IsNull() || w <= 0 || h <= 0 || srcW <= 0 || srcH <= 0) return;
    if (w == srcW && h == srcH) return CopyFrame(record, srcX, w, h, x, y);

    // The frame scaled once and kept; the part of the source inside the strip lands in proportion.
    auto key = std::make_tuple(strip, srcX, srcW, srcH, w, h);
    auto found = cache_.frames.find(key);
    if (found == cache_.frames.end()) {
        PaintCache::ScaledFrame frame;
        const gfx::Rect available = gfx::Rect::FromSize(srcX, 0, srcW, srcH).Intersect(strip->Bounds());
        if (!available.IsEmpty()) {
            auto scale = [](int offset, int to, int from) {
                return static_cast<int>(static_cast<std::int64_t>(offset) * to / from);
            };
            const int left = scale(available.left - srcX, w, srcW),
                      right = scale(available.right - srcX, w, srcW);
            const int top = scale(available.top, h, srcH), bottom = scale(available.bottom, h, srcH);
            frame.dx = left;
            frame.dy = top;
            if (right > left && bottom > top)
                frame.pixels = gfx::ResampleHalftone(strip->Crop(available), right - left, bottom - top);
        }
        found = cache_.frames.emplace(key, std::move(frame)).first;
    }
    const PaintCache::ScaledFrame& frame = found->second;
    if (frame.pixels.IsNull()) return;
    back_.BitBlt(x + frame.dx, y + frame.dy, frame.pixels.Width(), frame.pixels.Height(), &frame.pixels, 0, 0,
                 gfx::Rop::SrcCopy);
    Changed(gfx::Rect::FromSize(x + frame.dx, y + frame.dy, frame.pixels.Width(), frame.pixels.Height()));
}

void GfxPaintTarget::Text(int font, COLORREF color, int x, int y, std::string_view text) {
    if (text.empty()) return;
    back_.SetBkMode(gfx::BkMode::Transparent);
    const gfx::Font* old = back_.SelectFont(&fonts_[font]);
    back_.SetTextColor(color);
    back_.TextOut(x, y, text);
    back_.SelectFont(old);
    // Where the glyphs can reach: no character is wider than one and a half cell heights.
    const int height = fonts_[font].height > 0   ? fonts_[font].height
                       : fonts_[font].height < 0 ? -fonts_[font].height * 3 / 2
                                                 : 16;
    const int width = static_cast<int>(text.size()) * height * 3 / 2;
    Changed(gfx::Rect{x - 4, y - 4, x + width + 4, y + height + 4});
}

void GfxPaintTarget::Blacken(const gfx::Rect& r) {
    back_.BitBlt(r.left, r.top, r.Width(), r.Height(), static_cast<const gfx::Bitmap*>(nullptr), 0, 0,
                 gfx::Rop::Blackness);
    Changed(r);
}

void GfxPaintTarget::Background(const gfx::Rect& r, bool orCopy) {
    back_.BitBlt(r.left, r.top, r.Width(), r.Height(), background_, r.left, r.top,
                 orCopy ? gfx::Rop::SrcPaint : gfx::Rop::SrcCopy);
    Changed(r);
}

void GfxPaintTarget::GridLine(int x1, int y1, int x2, int y2, COLORREF color) {
    pen_ = gfx::Pen{color, 4};
    const gfx::Pen* old = back_.SelectPen(&pen_);
    back_.MoveTo(x1, y1);
    back_.LineTo(x2, y2);
    back_.SelectPen(old);
    Changed(
        gfx::Rect{std::min(x1, x2) - 4, std::min(y1, y2) - 4, std::max(x1, x2) + 5, std::max(y1, y2) + 5});
}

void GfxPaintTarget::Output(int srcW, int srcH, int w, int h) {
    const gfx::Bitmap* source = back_.SelectedBitmap();
    const PaintCache::OutputKey key{srcW, srcH, w, h};
    const bool onlyChanges = !cache_.allChanged && cache_.last == key;
    if (onlyChanges) cache_.changed = OnTiles(cache_.changed, srcW, srcH);
    if (source && !source->IsNull()) {
        if (w == srcW && h == srcH) {
            gfx::MemDC window(&window_);
            if (onlyChanges) {
                const gfx::Rect whole{0, 0, w, h};
                for (const gfx::Rect& r : cache_.changed) {
                    const gfx::Rect part = r.Intersect(whole);
                    if (!part.IsEmpty())
                        window.BitBlt(part.left, part.top, part.Width(), part.Height(), source, part.left,
                                      part.top, gfx::Rop::SrcCopy);
                }
            } else {
                window.BitBlt(0, 0, w, h, source, 0, 0, gfx::Rop::SrcCopy);
            }
        } else {
            cache_.output.Scale(*source, srcW, srcH, window_, w, h, onlyChanges ? &cache_.changed : nullptr);
        }
    }
    cache_.last = key;
    cache_.changed.clear();
    cache_.allChanged = false;
}

int GfxPaintTarget::StripWidth(int record) const {
    return strips_[record] ? strips_[record]->Width() : 0;
}

}  // namespace display
