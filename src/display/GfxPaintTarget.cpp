#include "display/GfxPaintTarget.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace display {

namespace {

constexpr int kTile = 16;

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
            int y = y0;
            while (y < y1 && std::memcmp(canvas.Row(y) + x0, copied.Row(y) + x0, bytes) == 0) ++y;
            if (y == y1) {
                tile = 0;
                continue;
            }
            // The rows above the first difference are the same already.
            for (; y < y1; ++y) std::memcpy(copied.Row(y) + x0, canvas.Row(y) + x0, bytes);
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

PaintOp Call(PaintOp::Kind kind, const std::array<int, 8>& arg, COLORREF colour = 0) {
    PaintOp op;
    op.kind = kind;
    op.arg = arg;
    op.colour = colour;
    return op;
}

}  // namespace

bool UpdateSnapshot(PaintCache& cache, const gfx::Bitmap& canvas, int width, int height) {
    PaintCache::Snapshot& s = cache.snapshot;
    const int w = static_cast<int>(width * 0.75), h = static_cast<int>(height * 0.75);
    // The picture's size follows from the canvas size it was made for.
    if (!s.valid || s.canvasW != width || s.canvasH != height) {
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
    if (quiet_) return;
    const gfx::Rect drawn = r.Intersect(back_.DrawableArea());
    if (!drawn.IsEmpty()) cache_.Changed(drawn);
}

bool GfxPaintTarget::Gathered(PaintOp op) {
    if (part_ == -2) {
        if (op.kind != PaintOp::Clip) cache_.painted.valid = false;
        return false;
    }
    std::vector<PaintOp>& ops = part_ < 0    ? gathered_.prelude
                                : part_ < 16 ? gathered_.slots[part_]
                                             : gathered_.finish;
    ops.push_back(std::move(op));
    return true;
}

void GfxPaintTarget::BeginGauges(bool valuesOnly) {
    part_ = valuesOnly ? -1 : -2;
    gathered_ = {};
    gathered_.start = back_.DrawableArea();
}

void GfxPaintTarget::Slot(int slot) {
    if (part_ != -2) part_ = std::clamp(slot, 0, 15);
}

void GfxPaintTarget::Finishing() {
    if (part_ != -2) part_ = 16;
}

void GfxPaintTarget::Clip(const gfx::Rect& r) {
    if (!Gathered(Call(PaintOp::Clip, {r.left, r.top, r.right, r.bottom}))) DoClip(r);
}

void GfxPaintTarget::CopyFrame(int record, int srcX, int w, int h, int x, int y) {
    if (!Gathered(Call(PaintOp::Copy, {record, srcX, w, h, x, y}))) DoCopyFrame(record, srcX, w, h, x, y);
}

void GfxPaintTarget::StretchFrame(int record, int srcX, int srcW, int srcH, int x, int y, int w, int h) {
    if (!Gathered(Call(PaintOp::Stretch, {record, srcX, srcW, srcH, x, y, w, h})))
        DoStretchFrame(record, srcX, srcW, srcH, x, y, w, h);
}

void GfxPaintTarget::Text(int font, COLORREF colour, int x, int y, std::string_view text) {
    if (text.empty()) return;
    PaintOp op = Call(PaintOp::Text, {font, x, y}, colour);
    op.font = fonts_[font];
    op.text = text;
    if (!Gathered(std::move(op))) DoText(font, colour, x, y, text);
}

void GfxPaintTarget::Blacken(const gfx::Rect& r) {
    if (!Gathered(Call(PaintOp::Blacken, {r.left, r.top, r.right, r.bottom}))) DoBlacken(r);
}

void GfxPaintTarget::Background(const gfx::Rect& r, bool orCopy) {
    if (!Gathered(Call(PaintOp::Background, {r.left, r.top, r.right, r.bottom, orCopy})))
        DoBackground(r, orCopy);
}

void GfxPaintTarget::GridLine(int x1, int y1, int x2, int y2, COLORREF colour) {
    if (!Gathered(Call(PaintOp::Grid, {x1, y1, x2, y2}, colour))) DoGridLine(x1, y1, x2, y2, colour);
}

void GfxPaintTarget::Do(const PaintOp& op) {
    const auto& a = op.arg;
    switch (op.kind) {
        case PaintOp::Clip:
            return DoClip(gfx::Rect{a[0], a[1], a[2], a[3]});
        case PaintOp::Copy:
            return DoCopyFrame(a[0], a[1], a[2], a[3], a[4], a[5]);
        case PaintOp::Stretch:
            return DoStretchFrame(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        case PaintOp::Text:
            return DoText(a[0], op.colour, a[1], a[2], op.text);
        case PaintOp::Blacken:
            return DoBlacken(gfx::Rect{a[0], a[1], a[2], a[3]});
        case PaintOp::Background:
            return DoBackground(gfx::Rect{a[0], a[1], a[2], a[3]}, a[4] != 0);
        case PaintOp::Grid:
            return DoGridLine(a[0], a[1], a[2], a[3], op.colour);
    }
}

void GfxPaintTarget::DoClip(const gfx::Rect& r) {
    back_.SelectClipRgnNull();
    back_.IntersectClipRect(r.left, r.top, r.right, r.bottom);
}

void GfxPaintTarget::DoCopyFrame(int record, int srcX, int w, int h, int x, int y) {
    back_.SetBkMode(gfx::BkMode::Opaque);
    back_.BitBlt(x, y, w, h, strips_[record], srcX, 0, gfx::Rop::SrcCopy);
    Changed(gfx::Rect::FromSize(x, y, w, h));
}

const PaintCache::ScaledFrame* GfxPaintTarget::FrameOf(int record, int srcX, int srcW, int srcH, int w,
                                                       int h) {
    const gfx::Bitmap* strip = strips_[record];
    if (!strip || strip->IsNull() || w <= 0 || h <= 0 || srcW <= 0 || srcH <= 0) return nullptr;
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
    return found->second.pixels.IsNull() ? nullptr : &found->second;
}

void GfxPaintTarget::DoStretchFrame(int record, int srcX, int srcW, int srcH, int x, int y, int w, int h) {
    if (w == srcW && h == srcH) {
        const gfx::Bitmap* strip = strips_[record];
        if (strip && !strip->IsNull() && w > 0 && h > 0) DoCopyFrame(record, srcX, w, h, x, y);
        return;
    }
    const PaintCache::ScaledFrame* frame = FrameOf(record, srcX, srcW, srcH, w, h);
    if (!frame) return;
    back_.BitBlt(x + frame->dx, y + frame->dy, frame->pixels.Width(), frame->pixels.Height(), &frame->pixels,
                 0, 0, gfx::Rop::SrcCopy);
    Changed(gfx::Rect::FromSize(x + frame->dx, y + frame->dy, frame->pixels.Width(), frame->pixels.Height()));
}

gfx::Rect GfxPaintTarget::TextReach(int font, int x, int y, std::string_view text) const {
    // Where the glyphs can reach: no character is wider than one and a half cell heights.
    const int height = fonts_[font].height > 0   ? fonts_[font].height
                       : fonts_[font].height < 0 ? -fonts_[font].height * 3 / 2
                                                 : 16;
    const int width = static_cast<int>(text.size()) * height * 3 / 2;
    return gfx::Rect{x - 4, y - 4, x + width + 4, y + height + 4};
}

gfx::Rect GfxPaintTarget::TextInk(const gfx::Font& font, int x, int y, const std::string& text) {
    auto key = std::make_tuple(font.face, font.height, font.weight, font.italic, text);
    auto found = cache_.inks.find(key);
    if (found == cache_.inks.end()) {
        constexpr std::size_t kMostInks = 4096;  // values come and go: a bound, not a history
        if (cache_.inks.size() >= kMostInks) cache_.inks.clear();
        found = cache_.inks.emplace(std::move(key), gfx::TextInk(font, 0, 0, text)).first;
    }
    const gfx::Rect& r = found->second;
    return r.IsEmpty() ? r : gfx::Rect{r.left + x, r.top + y, r.right + x, r.bottom + y};
}

void GfxPaintTarget::DoText(int font, COLORREF colour, int x, int y, std::string_view text) {
    back_.SetBkMode(gfx::BkMode::Transparent);
    const gfx::Font* old = back_.SelectFont(&fonts_[font]);
    back_.SetTextColor(colour);
    back_.TextOut(x, y, text);
    back_.SelectFont(old);
    Changed(TextReach(font, x, y, text));
}

void GfxPaintTarget::DoTextWithin(int font, COLORREF colour, int x, int y, std::string_view text,
                                  const std::vector<gfx::Rect>& parts) {
    back_.SetBkMode(gfx::BkMode::Transparent);
    const gfx::Font* old = back_.SelectFont(&fonts_[font]);
    back_.SetTextColor(colour);
    back_.TextOutWithin(x, y, text, parts);
    back_.SelectFont(old);
}

void GfxPaintTarget::DoBlacken(const gfx::Rect& r) {
    back_.BitBlt(r.left, r.top, r.Width(), r.Height(), static_cast<const gfx::Bitmap*>(nullptr), 0, 0,
                 gfx::Rop::Blackness);
    Changed(r);
}

void GfxPaintTarget::DoBackground(const gfx::Rect& r, bool orCopy) {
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

void GfxPaintTarget::DoGridLine(int x1, int y1, int x2, int y2, COLORREF colour) {
    pen_ = gfx::Pen{colour, 4};
    const gfx::Pen* old = back_.SelectPen(&pen_);
    back_.MoveTo(x1, y1);
    back_.LineTo(x2, y2);
    back_.SelectPen(old);
    Changed(
        gfx::Rect{std::min(x1, x2) - 4, std::min(y1, y2) - 4, std::max(x1, x2) + 5, std::max(y1, y2) + 5});
}

std::optional<GfxPaintTarget::FrameSource> GfxPaintTarget::SourceOf(const PaintOp& op) {
    const auto& a = op.arg;
    if (op.kind == PaintOp::Copy || (op.kind == PaintOp::Stretch && a[2] == a[6] && a[3] == a[7])) {
        const gfx::Bitmap* strip = strips_[a[0]];
        if (!strip || strip->IsNull()) return std::nullopt;
        const int w = op.kind == PaintOp::Copy ? a[2] : a[6], h = op.kind == PaintOp::Copy ? a[3] : a[7];
        return FrameSource{strip, a[1], w, h, a[4], a[5]};
    }
    if (op.kind == PaintOp::Stretch) {
        const PaintCache::ScaledFrame* frame = FrameOf(a[0], a[1], a[2], a[3], a[6], a[7]);
        if (!frame) return std::nullopt;
        return FrameSource{&frame->pixels,        0,
                           frame->pixels.Width(), frame->pixels.Height(),
                           a[4] + frame->dx,      a[5] + frame->dy};
    }
    return std::nullopt;
}

std::optional<gfx::Rect> GfxPaintTarget::FramesDiffer(const PaintOp& was, const PaintOp& now) {
    const std::optional<FrameSource> a = SourceOf(was), b = SourceOf(now);
    if (!a || !b || a->w != b->w || a->h != b->h || a->x != b->x || a->y != b->y) return std::nullopt;
    // Worked out once per pair of frames: readings move back and forth over the same few.
    const bool swap = std::tie(a->bitmap, a->srcX) > std::tie(b->bitmap, b->srcX);
    const FrameSource &p = swap ? *b : *a, &q = swap ? *a : *b;
    const auto key = std::make_tuple(p.bitmap, p.srcX, q.bitmap, q.srcX, p.w, p.h);
    auto found = cache_.frameDifferences.find(key);
    if (found == cache_.frameDifferences.end()) {
        constexpr std::size_t kMostPairs = 4096;  // a bound, not a history
        if (cache_.frameDifferences.size() >= kMostPairs) cache_.frameDifferences.clear();
        // Only pixels inside a frame's bitmap are copied: one side drawing a pixel the other does not
        // is a difference too.
        gfx::Rect differ{p.w, p.h, 0, 0};
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                const bool inP = p.bitmap->Bounds().Contains(p.srcX + x, y);
                const bool inQ = q.bitmap->Bounds().Contains(q.srcX + x, y);
                if (inP == inQ && (!inP || p.bitmap->Row(y)[p.srcX + x] == q.bitmap->Row(y)[q.srcX + x]))
                    continue;
                differ = {std::min(differ.left, x), std::min(differ.top, y), std::max(differ.right, x + 1),
                          std::max(differ.bottom, y + 1)};
            }
        found = cache_.frameDifferences.emplace(key, differ.IsEmpty() ? gfx::Rect{} : differ).first;
    }
    const gfx::Rect& r = found->second;
    return r.IsEmpty() ? r : gfx::Rect{r.left + a->x, r.top + a->y, r.right + a->x, r.bottom + a->y};
}

bool GfxPaintTarget::SlotReach(const std::vector<PaintOp>& ops, std::vector<gfx::Rect>& reach) {
    const gfx::Rect area = back_.DrawableArea();
    std::vector<gfx::Rect> opaque;  // drawn over whole, whatever was there
    bool settled = true;
    for (const PaintOp& op : ops) {
        gfx::Rect drawn, covered;
        if (op.kind == PaintOp::Copy || op.kind == PaintOp::Stretch) {
            // A frame is copied over whatever was there, where its bitmap has pixels.
            if (const std::optional<FrameSource> source = SourceOf(op)) drawn = covered = source->Copied();
        } else if (op.kind == PaintOp::Text) {
            drawn = TextInk(op.font, op.arg[1], op.arg[2], op.text).Intersect(area);
            settled = settled &&
                      (drawn.IsEmpty() || std::any_of(opaque.begin(), opaque.end(), [&](const gfx::Rect& o) {
                           return drawn.Intersect(o) == drawn;
                       }));
        } else {
            settled = false;  // slots draw frames and text only
        }
        reach.push_back(drawn.Intersect(area));  // one per call, empty where it draws nothing
        covered = covered.Intersect(area);
        if (!covered.IsEmpty()) opaque.push_back(covered);
    }
    return settled;
}

void GfxPaintTarget::DrawGathered() {
    part_ = -2;
    PaintCache::Painted& last = cache_.painted;
    std::optional<gfx::Rect> clip;
    for (const PaintOp& op : gathered_.prelude) {
        Do(op);
        if (op.kind == PaintOp::Clip) clip = gfx::Rect{op.arg[0], op.arg[1], op.arg[2], op.arg[3]};
    }
    // The clip the paint began with counts only until its first clip call.
    const bool startClipped = !gathered_.prelude.empty() && gathered_.prelude.front().kind == PaintOp::Clip;
    bool all = !last.valid || (!startClipped && last.start != gathered_.start) ||
               last.prelude != gathered_.prelude || last.finish != gathered_.finish || !clip;
    // What changed: the areas, old and new, of the slots whose calls changed or whose text blends
    // with what is under it.
    std::vector<gfx::Rect> dirty;
    for (int i = 0; i < 16; ++i) {
        // The same calls on the same canvas reach the same areas as last time.
        const bool same = !all && gathered_.slots[i] == last.slots[i];
        if (same) {
            gathered_.reach[i] = last.reach[i];
            gathered_.settled[i] = last.settled[i];
        } else {
            gathered_.settled[i] = SlotReach(gathered_.slots[i], gathered_.reach[i]);
        }
        if (all || (same && gathered_.settled[i])) continue;
        if (!gathered_.settled[i] || !last.settled[i]) {
            // Its text blends with what is under it: all of it is drawn again.
            dirty.insert(dirty.end(), gathered_.reach[i].begin(), gathered_.reach[i].end());
            dirty.insert(dirty.end(), last.reach[i].begin(), last.reach[i].end());
            continue;
        }
        // Call by call: a call that is the same as the last paint's at its place leaves the same pixels
        // (the calls before it are the same, or drawn again wherever they differ); a frame drawn in place
        // of another at the same place changes only where the two frames differ.
        const std::vector<PaintOp>&was = last.slots[i], &now = gathered_.slots[i];
        for (std::size_t k = 0; k < std::max(was.size(), now.size()); ++k) {
            if (k < was.size() && k < now.size()) {
                if (was[k] == now[k]) continue;
                if (const std::optional<gfx::Rect> differ = FramesDiffer(was[k], now[k])) {
                    dirty.push_back(differ->Intersect(back_.DrawableArea()));
                    continue;
                }
            }
            if (k < was.size()) dirty.push_back(last.reach[i][k]);
            if (k < now.size()) dirty.push_back(gathered_.reach[i][k]);
        }
    }
    // Slots draw frames and text; anything else (none of the painter's) is drawn by drawing everything.
    for (const std::vector<PaintOp>& ops : gathered_.slots)
        for (const PaintOp& op : ops)
            all =
                all || (op.kind != PaintOp::Copy && op.kind != PaintOp::Stretch && op.kind != PaintOp::Text);
    std::vector<gfx::Rect> areas;  // drawn in, apart from one another
    if (!all && !dirty.empty()) {
        // Every call reaching a changed area is made again, in order, clipped to the changed areas it
        // reaches and nowhere else: each pixel there gets the calls that reach it, in their order, so it
        // comes out as if every slot was drawn, and the rest keep what they have. A text is drawn once
        // for all its areas.
        const gfx::Bitmap* canvas = back_.SelectedBitmap();
        areas = TouchedTileRects(dirty, canvas ? canvas->Width() : 0, canvas ? canvas->Height() : 0);
        std::vector<gfx::Rect> parts;
        quiet_ = true;  // reported below: only the changed areas' pixels can differ from the last paint's
        for (int i = 0; i < 16; ++i)
            for (std::size_t k = 0; k < gathered_.slots[i].size(); ++k) {
                parts.clear();
                for (const gfx::Rect& a : areas)
                    if (const gfx::Rect part = a.Intersect(gathered_.reach[i][k]).Intersect(*clip);
                        !part.IsEmpty())
                        parts.push_back(part);
                if (parts.empty()) continue;
                const PaintOp& op = gathered_.slots[i][k];
                if (op.kind == PaintOp::Text) {
                    DoTextWithin(op.arg[0], op.colour, op.arg[1], op.arg[2], op.text, parts);
                    continue;
                }
                for (const gfx::Rect& part : parts) {
                    DoClip(part);
                    Do(op);
                }
                DoClip(*clip);
            }
        quiet_ = false;
        for (const gfx::Rect& d : dirty) Changed(d);
    }
    if (all)
        for (const std::vector<PaintOp>& ops : gathered_.slots)
            for (const PaintOp& op : ops) Do(op);
    // The finishing calls (grid lines, the ORed background) leave the same pixels when drawn again:
    // they are needed only where slots were drawn, so they are drawn clipped to there.
    if (all || !areas.empty()) {
        gfx::Rect bounds = all ? gfx::Rect{} : areas.front();
        for (const gfx::Rect& r : areas)
            bounds = {std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                      std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
        auto narrow = [&] {
            if (!all) back_.IntersectClipRect(bounds.left, bounds.top, bounds.right, bounds.bottom);
        };
        narrow();
        for (const PaintOp& op : gathered_.finish) {
            Do(op);
            if (op.kind != PaintOp::Clip) continue;
            clip = gfx::Rect{op.arg[0], op.arg[1], op.arg[2], op.arg[3]};
            narrow();
        }
        if (!all) DoClip(*clip);
    } else {
        // Not drawn: the clip is left as the calls would have left it.
        for (const PaintOp& op : gathered_.finish)
            if (op.kind == PaintOp::Clip) Do(op);
    }
    cache_.painted = std::move(gathered_);
    cache_.painted.valid = true;
}

void GfxPaintTarget::Output(int srcW, int srcH, int w, int h) {
    if (part_ != -2) DrawGathered();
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
    // A picture kept only in the window is taken out of it before the window shows another output.
    for (PaintCache::Scaled& s : cache_.scaled) {
        if (!s.inWindow || (windowCurrent && s.key == key)) continue;
        s.inWindow = false;
        if (!s.valid) continue;
        const int w = std::min(s.picture.Width(), window_.Width()),
                  h = std::min(s.picture.Height(), window_.Height());
        for (int y = 0; y < h; ++y) std::copy(window_.Row(y), window_.Row(y) + w, s.picture.Row(y));
    }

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
        bool windowHas = false;  // the window has the redone areas already
        if (!slot->valid || slot->copied.Width() != source->Width() ||
            slot->copied.Height() != source->Height()) {
            if (slot->picture.Width() != w || slot->picture.Height() != h) slot->picture = gfx::Bitmap(w, h);
            slot->scaler.Scale(*source, srcW, srcH, slot->picture, w, h);
            slot->inWindow = false;
            slot->copied = *source;
            slot->key = key;
            slot->valid = true;
            redone.push_back(gfx::Rect{0, 0, outW, outH});
        } else {
            int columns = 0;
            std::vector<unsigned char> tiles = TilesTouched(slot->changed, width, height, columns);
            KeepOnlyDifferentTiles(tiles, columns, *source, slot->copied, width, height);
            const std::vector<gfx::Rect> rects = TileRects(tiles, columns, width, height);
            // A current window takes the redone rows itself, and the picture is kept there until the
            // window shows another output.
            slot->scaler.Scale(*source, srcW, srcH, windowCurrent ? window_ : slot->picture, w, h, &rects);
            for (const gfx::Rect& r : rects) redone.push_back(slot->scaler.Reach(r));
            if (windowCurrent) windowHas = slot->inWindow = true;
        }
        slot->changed.clear();
        if (!windowCurrent) {
            redone.clear();
            redone.push_back(gfx::Rect{0, 0, outW, outH});
        }
        if (!windowHas)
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
