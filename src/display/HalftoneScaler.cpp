#include "display/HalftoneScaler.h"

#include <algorithm>
#include <numeric>

namespace display {

void HalftoneScaler::Axis::Build(int inSize, int outSize) {
    if (in == inSize && out == outSize) return;
    in = inSize;
    out = outSize;
    first.assign(outSize + 1, 0);
    index.clear();
    weight.clear();
    total.assign(outSize, 0);
    reciprocal.assign(outSize, 0);
    shift.assign(outSize, 0);
    low.assign(outSize, 0);
    high.assign(outSize, 0);
    for (int i = 0; i < outSize; ++i) {
        first[i] = static_cast<int>(index.size());
        if (outSize < inSize) {
            // Area average: output i covers [i*in, (i+1)*in) in units of 1/out of an input pixel.
            const std::int64_t start = static_cast<std::int64_t>(i) * inSize, end = start + inSize;
            total[i] = inSize;
            for (std::int64_t j = start / outSize; j * outSize < end; ++j) {
                const std::int64_t from = std::max(start, j * outSize), to = std::min(end, (j + 1) * outSize);
                if (to > from) {
                    index.push_back(static_cast<int>(j));
                    weight.push_back(static_cast<int>(to - from));
                }
            }
        } else {
            // Bilinear between pixel centres.
            const std::int64_t denominator = 2 * static_cast<std::int64_t>(outSize);
            const std::int64_t position =
                std::max<std::int64_t>(0, (2 * static_cast<std::int64_t>(i) + 1) * inSize - outSize);
            const int a = static_cast<int>(position / denominator);
            const int fraction = static_cast<int>(position % denominator);
            total[i] = static_cast<int>(denominator);
            index.push_back(a);
            weight.push_back(static_cast<int>(denominator) - fraction);
            if (fraction > 0) {
                index.push_back(std::min(a + 1, inSize - 1));
                weight.push_back(fraction);
            }
        }
        // Totals are at least 2. With a shift of floor(log2 total) - 1 the reciprocal stays below 2^32
        // and, for every sum up to 256 x total, gives the exact quotient.
        const std::uint64_t d = static_cast<std::uint64_t>(total[i]);
        int s = 0;
        while ((std::uint64_t{4} << s) <= d) ++s;
        shift[i] = static_cast<std::uint8_t>(s);
        reciprocal[i] = static_cast<std::uint32_t>(((std::uint64_t{1} << (32 + s)) + d - 1) / d);
        low[i] = index[first[i]];
        high[i] = index.back();
    }
    first[outSize] = static_cast<int>(index.size());

    pairsOnly = true;
    pairA.assign(outSize, 0);
    pairB.assign(outSize, 0);
    weightA.assign(outSize, 0);
    weightB.assign(outSize, 0);
    for (int i = 0; i < outSize && pairsOnly; ++i) {
        const int taps = first[i + 1] - first[i];
        pairsOnly = taps <= 2;
        pairA[i] = index[first[i]];
        pairB[i] = index[first[i + 1] - 1];
        weightA[i] = static_cast<std::uint32_t>(weight[first[i]]);
        weightB[i] = taps == 2 ? static_cast<std::uint32_t>(weight[first[i] + 1]) : 0u;
    }
    if (!pairsOnly || outSize == 0) return;
    // Every output of an axis has the same total (the input size when shrinking, twice the output
    // size when growing), and every output's weights add up to it.
    std::uint32_t common = static_cast<std::uint32_t>(total[0]);
    for (int i = 0; i < outSize; ++i) common = std::gcd(std::gcd(common, weightA[i]), weightB[i]);
    for (int i = 0; i < outSize; ++i) {
        weightA[i] /= common;
        weightB[i] /= common;
    }
    pairTotal = static_cast<std::uint32_t>(total[0]) / common;
    pairHalf = pairTotal / 2;
    // The smallest shift whose rounded-up multiplier gives the exact quotient for every sum that can
    // occur; 32-bit arithmetic when the products stay below 2^32.
    const std::uint64_t largest = 255u * std::uint64_t{pairTotal} + pairHalf;
    pairNarrow = false;
    for (int k = 0; k < 32; ++k) {
        const std::uint64_t power = std::uint64_t{1} << k;
        const std::uint64_t mul = (power + pairTotal - 1) / pairTotal;
        if (largest * (mul * pairTotal - power) >= power) continue;
        pairNarrow = largest * mul < (std::uint64_t{1} << 32);
        pairMul = static_cast<std::uint32_t>(mul);
        pairShift = k;
        break;
    }
    if (!pairNarrow) {
        // As for the totals above (the reduced total is at least 2 here: a total of 1 is always narrow).
        int s = 0;
        while ((std::uint64_t{4} << s) <= pairTotal) ++s;
        pairShift = s;
        pairMul = static_cast<std::uint32_t>(((std::uint64_t{1} << (32 + s)) + pairTotal - 1) / pairTotal);
    }
}

namespace {

// The output range [o0, o1) whose taps read any input in [i0, i1).
void AxisReach(const HalftoneScaler::Axis& axis, int i0, int i1, int& o0, int& o1) {
    o0 = static_cast<int>(std::lower_bound(axis.high.begin(), axis.high.end(), i0) - axis.high.begin());
    o1 = static_cast<int>(std::lower_bound(axis.low.begin(), axis.low.end(), i1) - axis.low.begin());
}

// (v + total / 2) / total, by a multiplication with the axis's reciprocal.
inline std::uint32_t Divide(std::uint32_t v, std::uint32_t reciprocal, int shift) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(v) * reciprocal) >> 32) >> shift;
}
inline gfx::Pixel Finish(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t total,
                         std::uint32_t reciprocal, int shift) {
    const std::uint32_t half = total / 2;
    return 0xFF000000u | Divide(r + half, reciprocal, shift) << 16 |
           Divide(g + half, reciprocal, shift) << 8 | Divide(b + half, reciprocal, shift);
}

// The blend of two inputs and its division: by a 32-bit multiply and shift (narrow) or by the 64-bit
// reciprocal product.
template <bool kNarrow>
[[gnu::always_inline]] inline std::uint32_t Quotient(std::uint32_t v, std::uint32_t mul, int shift) {
    if constexpr (kNarrow)
        return (v * mul) >> shift;
    else
        return Divide(v, mul, shift);
}
template <bool kNarrow>
[[gnu::always_inline]] inline gfx::Pixel Blend2(std::uint32_t p, std::uint32_t q, std::uint32_t wa,
                                                std::uint32_t wb, std::uint32_t half, std::uint32_t mul,
                                                int shift) {
    const std::uint32_t r = ((p >> 16) & 0xFF) * wa + ((q >> 16) & 0xFF) * wb + half;
    const std::uint32_t g = ((p >> 8) & 0xFF) * wa + ((q >> 8) & 0xFF) * wb + half;
    const std::uint32_t b = (p & 0xFF) * wa + (q & 0xFF) * wb + half;
    return 0xFF000000u | Quotient<kNarrow>(r, mul, shift) << 16 | Quotient<kNarrow>(g, mul, shift) << 8 |
           Quotient<kNarrow>(b, mul, shift);
}

// The two loops below are the dear part of a zoomed paint; they are built for the wider vector units
// too and the processor picks at run time (the arithmetic is the same integer arithmetic either way).
// The pick is a flag set once at start rather than the loader's resolver, which runs before a sanitizer's
// run time is ready.
const bool kWideVectors = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

// One line of the horizontal pass where every output blends at most two inputs. The inputs are
// gathered into small runs first, so the blending itself is a plain loop the vector units can take.
template <bool kNarrow>
[[gnu::always_inline]] inline void BlendPairsOf(const gfx::Pixel* in, gfx::Pixel* out, int x0, int x1,
                                                const HalftoneScaler::Axis& axis) {
    constexpr int kRun = 64;
    std::uint32_t first[kRun], second[kRun];
    const int* pairA = axis.pairA.data();
    const int* pairB = axis.pairB.data();
    const std::uint32_t half = axis.pairHalf, mul = axis.pairMul;
    const int shift = axis.pairShift;
    for (int run = x0; run < x1; run += kRun) {
        const int n = std::min(kRun, x1 - run);
        for (int i = 0; i < n; ++i) {
            first[i] = in[pairA[run + i]];
            second[i] = in[pairB[run + i]];
        }
        const std::uint32_t* wa = axis.weightA.data() + run;
        const std::uint32_t* wb = axis.weightB.data() + run;
        gfx::Pixel* to = out + run;
        for (int i = 0; i < n; ++i)
            to[i] = Blend2<kNarrow>(first[i], second[i], wa[i], wb[i], half, mul, shift);
    }
}
[[gnu::always_inline]] inline void BlendPairsEither(const gfx::Pixel* in, gfx::Pixel* out, int x0, int x1,
                                                    const HalftoneScaler::Axis& axis) {
    if (axis.pairNarrow)
        BlendPairsOf<true>(in, out, x0, x1, axis);
    else
        BlendPairsOf<false>(in, out, x0, x1, axis);
}
void BlendPairsPlain(const gfx::Pixel* in, gfx::Pixel* out, int x0, int x1,
                     const HalftoneScaler::Axis& axis) {
    BlendPairsEither(in, out, x0, x1, axis);
}
[[gnu::target("avx2")]] void BlendPairsWide(const gfx::Pixel* in, gfx::Pixel* out, int x0, int x1,
                                            const HalftoneScaler::Axis& axis) {
    BlendPairsEither(in, out, x0, x1, axis);
}
void BlendPairs(const gfx::Pixel* in, gfx::Pixel* out, int x0, int x1, const HalftoneScaler::Axis& axis) {
    (kWideVectors ? BlendPairsWide : BlendPairsPlain)(in, out, x0, x1, axis);
}

// One output row of the vertical pass from two wide rows.
template <bool kNarrow>
[[gnu::always_inline]] inline void BlendRowsOf(const gfx::Pixel* a, const gfx::Pixel* b, gfx::Pixel* out,
                                               int n, std::uint32_t wa, std::uint32_t wb, std::uint32_t half,
                                               std::uint32_t mul, int shift) {
    for (int x = 0; x < n; ++x) out[x] = Blend2<kNarrow>(a[x], b[x], wa, wb, half, mul, shift);
}
[[gnu::always_inline]] inline void BlendRowsEither(const gfx::Pixel* a, const gfx::Pixel* b, gfx::Pixel* out,
                                                   int n, std::uint32_t wa, std::uint32_t wb,
                                                   std::uint32_t half, std::uint32_t mul, int shift,
                                                   bool narrow) {
    if (narrow)
        BlendRowsOf<true>(a, b, out, n, wa, wb, half, mul, shift);
    else
        BlendRowsOf<false>(a, b, out, n, wa, wb, half, mul, shift);
}
void BlendRowsPlain(const gfx::Pixel* a, const gfx::Pixel* b, gfx::Pixel* out, int n, std::uint32_t wa,
                    std::uint32_t wb, std::uint32_t half, std::uint32_t mul, int shift, bool narrow) {
    BlendRowsEither(a, b, out, n, wa, wb, half, mul, shift, narrow);
}
[[gnu::target("avx2")]] void BlendRowsWide(const gfx::Pixel* a, const gfx::Pixel* b, gfx::Pixel* out, int n,
                                           std::uint32_t wa, std::uint32_t wb, std::uint32_t half,
                                           std::uint32_t mul, int shift, bool narrow) {
    BlendRowsEither(a, b, out, n, wa, wb, half, mul, shift, narrow);
}
void BlendRows(const gfx::Pixel* a, const gfx::Pixel* b, gfx::Pixel* out, int n, std::uint32_t wa,
               std::uint32_t wb, std::uint32_t half, std::uint32_t mul, int shift, bool narrow) {
    (kWideVectors ? BlendRowsWide : BlendRowsPlain)(a, b, out, n, wa, wb, half, mul, shift, narrow);
}

// Pixels copied, made opaque as every blended pixel is.
void CopyOpaque(const gfx::Pixel* in, gfx::Pixel* out, int n) {
    for (int x = 0; x < n; ++x) out[x] = in[x] | 0xFF000000u;
}

}  // namespace

void HalftoneScaler::Columns(const gfx::Bitmap& source, int y, int x0, int x1) {
    const gfx::Pixel* in = source.Row(y);
    gfx::Pixel* out = wide_.Row(y);
    if (horizontal_.in == horizontal_.out) {
        std::copy(in + x0, in + x1, out + x0);
        return;
    }
    if (horizontal_.pairsOnly && x1 > x0) {
        BlendPairs(in, out, x0, x1, horizontal_);
        return;
    }
    const int* first = horizontal_.first.data();
    const int* index = horizontal_.index.data();
    const int* weight = horizontal_.weight.data();
    const int* total = horizontal_.total.data();
    const std::uint32_t* reciprocal = horizontal_.reciprocal.data();
    const std::uint8_t* shift = horizontal_.shift.data();
    int x = x0;
    // Growing rows blend at most two neighbours: no tap loop.
    for (; x < x1 && first[x + 1] - first[x] <= 2; ++x) {
        const int t = first[x], u = first[x + 1] - 1;
        const std::uint32_t p = in[index[t]], q = in[index[u]];
        const std::uint32_t wa = static_cast<std::uint32_t>(weight[t]);
        const std::uint32_t wb = u > t ? static_cast<std::uint32_t>(weight[u]) : 0u;
        const std::uint32_t half = static_cast<std::uint32_t>(total[x]) / 2;
        const std::uint32_t r = ((p >> 16) & 0xFF) * wa + ((q >> 16) & 0xFF) * wb + half;
        const std::uint32_t g = ((p >> 8) & 0xFF) * wa + ((q >> 8) & 0xFF) * wb + half;
        const std::uint32_t b = (p & 0xFF) * wa + (q & 0xFF) * wb + half;
        out[x] = 0xFF000000u | Divide(r, reciprocal[x], shift[x]) << 16 |
                 Divide(g, reciprocal[x], shift[x]) << 8 | Divide(b, reciprocal[x], shift[x]);
    }
    for (; x < x1; ++x) {
        std::uint32_t r = 0, g = 0, b = 0;
        for (int t = horizontal_.first[x]; t < horizontal_.first[x + 1]; ++t) {
            const gfx::Pixel p = in[horizontal_.index[t]];
            const std::uint32_t w = static_cast<std::uint32_t>(horizontal_.weight[t]);
            r += ((p >> 16) & 0xFF) * w;
            g += ((p >> 8) & 0xFF) * w;
            b += (p & 0xFF) * w;
        }
        out[x] = Finish(r, g, b, static_cast<std::uint32_t>(horizontal_.total[x]), horizontal_.reciprocal[x],
                        horizontal_.shift[x]);
    }
}

void HalftoneScaler::Rows(gfx::Bitmap& target, int y0, int y1, int x0, int x1) {
    const int n = x1 - x0;
    sum_.resize(static_cast<std::size_t>(n) * 3);
    for (int y = y0; y < y1; ++y) Row(y, target.Row(y), n, x0);
}

void HalftoneScaler::Row(int y, gfx::Pixel* out, int n, int x0) {
    const int x1 = x0 + n;
    if (vertical_.in == vertical_.out) {
        std::copy(wide_.Row(y) + x0, wide_.Row(y) + x1, out + x0);
        return;
    }
    const int taps = vertical_.first[y + 1] - vertical_.first[y];
    if (taps <= 2) {
        // Growing (and most shrinking) rows blend at most two source rows: no running sums.
        const int t = vertical_.first[y];
        const gfx::Pixel* a = wide_.Row(vertical_.index[t]) + x0;
        const gfx::Pixel* b = wide_.Row(vertical_.index[taps == 2 ? t + 1 : t]) + x0;
        if (taps == 1) {
            // One source row at full weight: the blend gives its pixels back (made opaque).
            CopyOpaque(a, out + x0, n);
        } else if (vertical_.pairsOnly) {
            BlendRows(a, b, out + x0, n, vertical_.weightA[y], vertical_.weightB[y], vertical_.pairHalf,
                      vertical_.pairMul, vertical_.pairShift, vertical_.pairNarrow);
        } else {
            const std::uint32_t wa = static_cast<std::uint32_t>(vertical_.weight[t]);
            const std::uint32_t wb = taps == 2 ? static_cast<std::uint32_t>(vertical_.weight[t + 1]) : 0u;
            BlendRows(a, b, out + x0, n, wa, wb, static_cast<std::uint32_t>(vertical_.total[y]) / 2,
                      vertical_.reciprocal[y], vertical_.shift[y], false);
        }
        return;
    }
    std::fill(sum_.begin(), sum_.end(), 0u);
    for (int t = vertical_.first[y]; t < vertical_.first[y + 1]; ++t) {
        const gfx::Pixel* in = wide_.Row(vertical_.index[t]) + x0;
        const std::uint32_t w = static_cast<std::uint32_t>(vertical_.weight[t]);
        std::uint32_t* s = sum_.data();
        for (int x = 0; x < n; ++x, s += 3) {
            const gfx::Pixel p = in[x];
            s[0] += ((p >> 16) & 0xFF) * w;
            s[1] += ((p >> 8) & 0xFF) * w;
            s[2] += (p & 0xFF) * w;
        }
    }
    const std::uint32_t total = static_cast<std::uint32_t>(vertical_.total[y]);
    const std::uint32_t* s = sum_.data();
    for (int x = 0; x < n; ++x, s += 3)
        out[x0 + x] = Finish(s[0], s[1], s[2], total, vertical_.reciprocal[y], vertical_.shift[y]);
}

gfx::Rect HalftoneScaler::Reach(const gfx::Rect& r) const {
    const gfx::Rect in = r.Intersect(gfx::Rect{0, 0, horizontal_.in, vertical_.in});
    if (in.IsEmpty()) return {};
    gfx::Rect out;
    AxisReach(horizontal_, in.left, in.right, out.left, out.right);
    AxisReach(vertical_, in.top, in.bottom, out.top, out.bottom);
    return out;
}

void HalftoneScaler::Scale(const gfx::Bitmap& source, int srcW, int srcH, gfx::Bitmap& target, int w, int h,
                           const std::vector<gfx::Rect>* changed) {
    if (source.IsNull() || target.IsNull() || srcW <= 0 || srcH <= 0 || w <= 0 || h <= 0) return;
    // A source reaching past its bitmap is cut to it, and the output shrinks in proportion.
    const int inW = std::min(srcW, source.Width()), inH = std::min(srcH, source.Height());
    const int outW = static_cast<int>(static_cast<std::int64_t>(inW) * w / srcW);
    const int outH = static_cast<int>(static_cast<std::int64_t>(inH) * h / srcH);
    if (outW <= 0 || outH <= 0) return;
    const bool sameSizes = horizontal_.in == inW && horizontal_.out == outW && vertical_.in == inH &&
                           vertical_.out == outH && wide_.Width() == outW && wide_.Height() == inH;
    horizontal_.Build(inW, outW);
    vertical_.Build(inH, outH);
    if (wide_.Width() != outW || wide_.Height() != inH) wide_ = gfx::Bitmap(outW, inH);

    // Output written only inside the target.
    const int visibleW = std::min(outW, target.Width()), visibleH = std::min(outH, target.Height());
    if (!changed || !sameSizes) {
        for (int y = 0; y < inH; ++y) Columns(source, y, 0, outW);
        Rows(target, 0, visibleH, 0, visibleW);
        return;
    }
    for (const gfx::Rect& r : *changed) {
        const gfx::Rect in = r.Intersect(gfx::Rect{0, 0, inW, inH});
        if (in.IsEmpty()) continue;
        int x0, x1, y0, y1;
        AxisReach(horizontal_, in.left, in.right, x0, x1);
        AxisReach(vertical_, in.top, in.bottom, y0, y1);
        for (int y = in.top; y < in.bottom; ++y) Columns(source, y, x0, x1);
        // The rows redone read wide rows outside the changed ones too; those are already current.
        Rows(target, y0, std::min(y1, visibleH), x0, std::min(x1, visibleW));
    }
}

}  // namespace display
