#pragma once
// The halftone scaling of the drawing layer (area average when shrinking, bilinear when growing,
// rounded after each axis), done with weights kept between calls and buffers reused, and able to
// redo only the part of the output that changed source pixels reach. Gives the same pixels as
// gfx::ResampleHalftone. The painter scales the canvas into the window with it on every paint.
#include <cstdint>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Types.h"

namespace display {

class HalftoneScaler {
  public:
    // Scales source's (0, 0, srcW, srcH) onto target's (0, 0, w, h), both cut to their bitmaps'
    // bounds. With `changed` given (rectangles of source pixels that differ from the last call with the
    // same sizes), only the output those pixels reach is redone.
    void Scale(const gfx::Bitmap& source, int srcW, int srcH, gfx::Bitmap& target, int w, int h,
               const std::vector<gfx::Rect>* changed = nullptr);

    // The output area (of the last Scale) that source pixels in r reach.
    gfx::Rect Reach(const gfx::Rect& r) const;

    // One axis: for each output position its taps into the input.
    struct Axis {
        int in = 0, out = 0;
        std::vector<int> first;  // per output: first tap in `index`/`weight`
        std::vector<int> index;  // input position of each tap
        std::vector<int> weight;
        std::vector<int> total;                 // per output: sum of its weights
        std::vector<std::uint32_t> reciprocal;  // per output: 2^(32 + shift) / total, rounded up
        std::vector<std::uint8_t> shift;
        std::vector<int> low, high;  // per output: lowest and highest input position it reads
        // When no output reads more than two inputs (growing, and shrinking by less than half): per
        // output its two inputs and their weights (the second weight 0 when there is one input).
        // The weights are kept divided by their greatest common divisor with the total (the same
        // quotients), which for the usual zooms leaves totals small enough for 32-bit arithmetic.
        bool pairsOnly = false;
        std::vector<int> pairA, pairB;
        std::vector<std::uint32_t> weightA, weightB;
        std::uint32_t pairTotal = 0, pairHalf = 0;
        bool pairNarrow = false;  // v / pairTotal = (v * pairMul) >> pairShift in 32 bits
        std::uint32_t pairMul = 0;
        int pairShift = 0;
        void Build(int inSize, int outSize);
    };

  private:
    void Columns(const gfx::Bitmap& source, int y, int x0, int x1);
    void Rows(gfx::Bitmap& target, int y0, int y1, int x0, int x1);
    // Output row y's pixels [x0, x0 + n) into out.
    void Row(int y, gfx::Pixel* out, int n, int x0);

    Axis horizontal_, vertical_;
    gfx::Bitmap wide_;  // the source scaled in width only
    std::vector<std::uint32_t> sum_;
};

}  // namespace display
