#include "display/GfxPaintTarget.h"

#include <algorithm>
#include <cstring>

namespace display {

namespace {

constexpr int kTile = 32;

// The tiles of a width x height canvas that the rectangles touch, marked in a grid.
std::vector<unsigned char> TilesTouched(const std::vector<gfx::Rect>& rects, int width, int height,
                                        int& columns) {
    columns = (width + kTile - 1) / kTile;
    const int rows = (height + kTile - 1) / kTile;
    std::vector<unsigned char> marked(static_cast<std::size_t>(columns) * rows, 0);
    for (const gfx::Rect& r : rects) {
        const gfx::Rect in = r.Intersect(gfx::Rect{0, 0, width, height});
        if (in.IsEmpty()) continue;
        for (int ty = in.top / kTile; ty <= (in.bottom - 1) / kTile; ++ty)
            for (int tx = in.left / kTile; tx <= (in.right - 1) / kTile; ++tx) marked[ty * columns + tx] = 1;
    }
    return marked;
}

// Marked tiles as non-overlapping rectangles: runs along each tile row, joined with the run above
// when they have the same ends.
std::vector<gfx::Rect> TileRects(const std::vector<unsigned char>& marked, int columns, int width,
                                 int height) {
    const int rows = columns ? static_cast<int>(marked.size()) / columns : 0;
    std::vector<gfx::Rect> rects;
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
            bool joined = false;
            for (gfx::Rect& r : rects)
                if (r.left == run.left && r.right == run.right && r.bottom == run.top) {
                    r.bottom = run.bottom;
                    joined = true;
                    break;
                }
            if (!joined) rects.push_back(run);
            tx = end;
        }
    return rects;
}

// Unmarks the tiles whose pixels equal the last copy's, and brings that copy up to date.
void KeepOnlyDifferentTiles(std::vector<unsigned char>& marked, int columns, const gfx::Bitmap& canvas,
                            gfx::Bitmap& copied, int width, int height) {
    const int rows = static_cast<int>(marked.size()) / columns;
    for (int ty = 0; ty < rows; ++ty)
        for (int tx = 0; tx < columns; ++tx) {
            unsigned char& tile = marked[ty * columns + tx];
            if (!tile) continue;
            const int x0 = tx * kTile, x1 = std::min(x0 + kTile, width);
            const int y0 = ty * kTile, y1 = std::min(y0 + kTile, height);
            const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * sizeof(gfx::Pixel);
            bool same = true;
            for (int y = y0; y < y1 && same; ++y)
                same = std::memcmp(canvas.Row(y) + x0, copied.Row(y) + x0, bytes) == 0;
            if (same) {
                tile = 0;
                continue;
            }
            for (int y = y0; y < y1; ++y) std::memcpy(copied.Row(y) + x0, canvas.Row(y) + x0, bytes);
        }
}

// The tiles the rectangles touch, as non-overlapping rectangles inside the canvas.
std::vector<gfx::Rect> TouchedTileRects(const std::vector<gfx::Rect>& rects, int width, int height) {
    // The tile count is known only once the tiles are marked: two statements, as the order in which
    // one call's arguments are worked out is the compiler's choice.
    int columns = 0;
    const std::vector<unsigned char> tiles = TilesTouched(rects, width, height, columns);
    return TileRects(tiles, columns, width, height);
}

}  // namespace

bool UpdateSnapshot(PaintCache& cache, const gfx::Bitmap& canvas, int width, int height) {
    PaintCache::Snapshot& s = cache.snapshot;
    const int w = static_cast<int>(width * 0.75), h = static_cast<int>(height * 0.75);
    if (!s.valid || s.canvasW != width || s.canvasH != height || s.picture.Width() != w ||
        s.picture.Height() != h) {
        s.picture = gfx::Bitmap(w, h);
        s.scaler.Scale(canvas, width, height, s.picture, w, h);
        s.valid = true;
        s.canvasW = width;
        s.canvasH = height;
        s.changed.clear();
        return true;
    }
    const std::vector<gfx::Rect> rects =
        TouchedTileRects(s.changed, std::min(width, canvas.Width()), std::min(height, canvas.Height()));
    s.changed.clear();
    if (rects.empty()) return false;
    // What the redone parts showed before, to tell whether the picture really changed.
    std::vector<gfx::Rect> reach;
    std::vector<gfx::Pixel> before;
    for (const gfx::Rect& r : rects) {
        const gfx::Rect out = s.scaler.Reach(r).Intersect(s.picture.Bounds());
        if (out.IsEmpty()) continue;
        reach.push_back(out);
        for (int y = out.top; y < out.bottom; ++y)
            before.insert(before.end(), s.picture.Row(y) + out.left, s.picture.Row(y) + out.right);
    }
    s.scaler.Scale(canvas, width, height, s.picture, w, h, &rects);
    auto was = before.begin();
    for (const gfx::Rect& out : reach)
        for (int y = out.top; y < out.bottom; ++y, was += out.Width())
            if (!std::equal(was, was + out.Width(), s.picture.Row(y) + out.left)) return true;
    return false;
}

void GfxPaintTarget::Changed(const gfx::Rect& r) {
    const gfx::Rect drawn = r.Intersect(back_.DrawableArea());
    if (!drawn.IsEmpty()) cache_.Changed(drawn);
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

void GfxPaintTarget::Text(int font, COLORREF colour, int x, int y, std::string_view text) {
    if (text.empty()) return;
    back_.SetBkMode(gfx::BkMode::Transparent);
    const gfx::Font* old = back_.SelectFont(&fonts_[font]);
    back_.SetTextColor(colour);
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
    // A reset covers its whole area: what the background picture does not reach (a smaller picture, or
    // none) becomes black, so no gauge of an earlier page stays on the canvas.
    const bool covered = background_ && r.Intersect(background_->Bounds()) == r;
    if (!orCopy && !covered)
        back_.BitBlt(r.left, r.top, r.Width(), r.Height(), static_cast<const gfx::Bitmap*>(nullptr), 0, 0,
                     gfx::Rop::Blackness);
    back_.BitBlt(r.left, r.top, r.Width(), r.Height(), background_, r.left, r.top,
                 orCopy ? gfx::Rop::SrcPaint : gfx::Rop::SrcCopy);
    Changed(r);
}

void GfxPaintTarget::GridLine(int x1, int y1, int x2, int y2, COLORREF colour) {
    pen_ = gfx::Pen{colour, 4};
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
    const bool windowCurrent = cache_.windowValid && cache_.windowKey == key;
    const std::vector<gfx::Rect> windowChanged = std::move(cache_.windowChanged);
    cache_.windowValid = false;
    cache_.windowChanged.clear();
    cache_.windowDrawn.clear();
    if (!source || source->IsNull() || srcW <= 0 || srcH <= 0 || w <= 0 || h <= 0) return;
    const int width = std::min(srcW, source->Width()), height = std::min(srcH, source->Height());
    gfx::MemDC window(&window_);

    if (w == srcW && h == srcH) {
        if (windowCurrent) {
            // The window is the last copy: only tiles whose pixels differ from it are copied (and shown).
            const int shownW = std::min(width, window_.Width()), shownH = std::min(height, window_.Height());
            int columns = 0;
            std::vector<unsigned char> tiles = TilesTouched(windowChanged, shownW, shownH, columns);
            KeepOnlyDifferentTiles(tiles, columns, *source, window_, shownW, shownH);
            cache_.windowDrawn = TileRects(tiles, columns, shownW, shownH);
        } else {
            window.BitBlt(0, 0, w, h, source, 0, 0, gfx::Rop::SrcCopy);
            cache_.windowDrawn.push_back(gfx::Rect{0, 0, w, h});
        }
    } else {
        // Scaling is the dear part: each output size keeps its picture, and only tiles whose pixels
        // differ from what that picture was made from are scaled again.
        PaintCache::Scaled* slot = nullptr;
        for (PaintCache::Scaled& s : cache_.scaled)
            if (s.valid && s.key == key) slot = &s;
        if (!slot) {
            slot = &cache_.scaled[0];
            for (PaintCache::Scaled& s : cache_.scaled)
                if (!s.valid || s.used < slot->used) slot = &s;
            slot->valid = false;
        }
        slot->used = ++cache_.uses;
        const int outW = static_cast<int>(static_cast<std::int64_t>(width) * w / srcW);
        const int outH = static_cast<int>(static_cast<std::int64_t>(height) * h / srcH);
        std::vector<gfx::Rect> redone;
        if (!slot->valid || slot->copied.Width() != source->Width() ||
            slot->copied.Height() != source->Height()) {
            if (slot->picture.Width() != w || slot->picture.Height() != h) slot->picture = gfx::Bitmap(w, h);
            slot->scaler.Scale(*source, srcW, srcH, slot->picture, w, h);
            slot->copied = *source;
            slot->key = key;
            slot->valid = true;
            redone.push_back(gfx::Rect{0, 0, outW, outH});
        } else {
            int columns = 0;
            std::vector<unsigned char> tiles = TilesTouched(slot->changed, width, height, columns);
            KeepOnlyDifferentTiles(tiles, columns, *source, slot->copied, width, height);
            const std::vector<gfx::Rect> rects = TileRects(tiles, columns, width, height);
            slot->scaler.Scale(*source, srcW, srcH, slot->picture, w, h, &rects);
            for (const gfx::Rect& r : rects) redone.push_back(slot->scaler.Reach(r));
        }
        slot->changed.clear();
        if (!windowCurrent) {
            redone.clear();
            redone.push_back(gfx::Rect{0, 0, outW, outH});
        }
        for (const gfx::Rect& r : redone)
            window.BitBlt(r.left, r.top, r.Width(), r.Height(), &slot->picture, r.left, r.top,
                          gfx::Rop::SrcCopy);
        cache_.windowDrawn = std::move(redone);
    }
    cache_.windowValid = true;
    cache_.windowKey = key;
}

int GfxPaintTarget::StripWidth(int record) const {
    return strips_[record] ? strips_[record]->Width() : 0;
}

}  // namespace display
