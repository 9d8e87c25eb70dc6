/*
 * Keeps every stored pixel opaque by forcing the top byte to 0xFF on each write. Clips every read,
 * write and fill to the picture's bounds, so coordinates outside the picture never reach the
 * buffer.
 */
#include "platform/gfx/Bitmap.h"

#include <algorithm>

namespace gfx {

Bitmap::Bitmap(int width, int height, Pixel fill) {
    // Any size out of range leaves width, height and the vector empty, which is the null bitmap.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return;
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill | 0xFF000000u);
}

Pixel Bitmap::At(int x, int y) const {
    if (!Bounds().Contains(x, y)) return kBlack;
    return Row(y)[x];
}

void Bitmap::Set(int x, int y, Pixel pixel) {
    if (!Bounds().Contains(x, y)) return;
    Row(y)[x] = pixel | 0xFF000000u;
}

void Bitmap::Fill(Pixel pixel) {
    std::fill(pixels_.begin(), pixels_.end(), pixel | 0xFF000000u);
}

void Bitmap::FillRect(const Rect& area, Pixel pixel) {
    const Rect inside = area.Intersect(Bounds());
    for (int y = inside.top; y < inside.bottom; ++y)
        std::fill(Row(y) + inside.left, Row(y) + inside.right, pixel | 0xFF000000u);
}

Bitmap Bitmap::Crop(const Rect& area) const {
    const Rect inside = area.Intersect(Bounds());
    // An area wholly outside, e.g. {20, 20, 30, 30} on a 10 x 10 picture, intersects to nothing
    // and gives the null bitmap.
    if (inside.IsEmpty()) return Bitmap{};
    Bitmap part(inside.Width(), inside.Height());
    for (int y = 0; y < part.height_; ++y)
        std::copy(Row(inside.top + y) + inside.left, Row(inside.top + y) + inside.right, part.Row(y));
    return part;
}

}  // namespace gfx
