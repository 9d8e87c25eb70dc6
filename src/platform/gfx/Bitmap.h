#pragma once
// A picture in memory: width x height pixels, rows top to bottom, each pixel 0xFFRRGGBB.
// The buffer has exactly the layout of a Qt RGB32 image with a stride of width x 4 bytes, so a
// view can wrap it without copying; nothing here depends on Qt.
#include <cstdint>
#include <vector>

#include "platform/gfx/Types.h"

namespace gfx {

class Bitmap {
  public:
    // Sizes above this (in either direction) are refused: no legitimate picture of the dashboard
    // is this large, and a bound keeps a broken file from asking for gigabytes.
    static constexpr int kMaxSide = 16384;

    Bitmap() = default;  // the null bitmap (0 x 0)
    // A width x height picture filled with `fill`; a size outside 1..kMaxSide gives the null bitmap.
    Bitmap(int width, int height, Pixel fill = kBlack);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsNull() const { return width_ == 0 || height_ == 0; }
    Rect Bounds() const { return Rect{0, 0, width_, height_}; }

    // Pixel access; reading outside gives black, writing outside does nothing.
    Pixel At(int x, int y) const;
    void Set(int x, int y, Pixel pixel);

    Pixel* Row(int y) {
        return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }
    const Pixel* Row(int y) const {
        return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }
    Pixel* Data() { return pixels_.data(); }
    const Pixel* Data() const { return pixels_.data(); }
    const std::vector<Pixel>& Pixels() const { return pixels_; }

    void Fill(Pixel pixel);
    // Fills the part of `area` inside the picture.
    void FillRect(const Rect& area, Pixel pixel);
    // A copy of the part of `area` inside the picture (the null bitmap when nothing is inside).
    Bitmap Crop(const Rect& area) const;

    friend bool operator==(const Bitmap&, const Bitmap&) = default;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel> pixels_;
};

}  // namespace gfx
