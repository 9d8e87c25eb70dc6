#pragma once
// A rectangular region for hit tests. Left and top edges are inside, right and bottom are not;
// swapped corners are put in order; a region without width or height contains no point.
#include "platform/gfx/Types.h"

namespace gfx {

class Rgn {
  public:
    Rgn() = default;  // empty
    Rgn(int left, int top, int right, int bottom) { CreateRectRgn(left, top, right, bottom); }

    void CreateRectRgn(int left, int top, int right, int bottom);
    void SetEmpty() { rect_ = Rect{}; }
    bool PtInRegion(int x, int y) const { return rect_.Contains(x, y); }
    bool IsEmpty() const { return rect_.IsEmpty(); }
    // The rectangle in order (all zero when empty).
    Rect Box() const { return rect_; }

    friend bool operator==(const Rgn&, const Rgn&) = default;

  private:
    Rect rect_;
};

}  // namespace gfx
