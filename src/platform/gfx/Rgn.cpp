/*
 * Builds the region's rectangle with its corners in order, and turns any zero-width or zero-height
 * result into all zeros.
 */
#include "platform/gfx/Rgn.h"

#include <utility>

namespace gfx {

void Rgn::CreateRectRgn(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    rect_ = Rect{left, top, right, bottom};
    if (rect_.IsEmpty()) rect_ = Rect{};
}

}  // namespace gfx
