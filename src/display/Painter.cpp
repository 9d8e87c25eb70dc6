/*
 * Paints a numbered dashboard layout onto a PaintTarget and reports the canvas and output sizes
 * those paints need. Fixed per-layout tables say where each gauge kind goes, which rectangle the
 * gauges are clipped to, and what a full reset or a values-only paint does and outputs. PageOf
 * looks these up and widens them so that a window larger than the layout's own size is filled.
 * PaintDashboard draws each of the 16 slots through DrawSlot, runs one finishing pass and ends
 * with Output. BackBufferOfLayout and OutputOfLayout build the same Page, so buffers sized from
 * them with the paint's zoom and window cover whatever that paint touches.
 */
#include "display/Painter.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <numeric>

namespace display {

namespace {

using gfx::Rect;

// Truncates toward zero, so a negative value moves up: -1.5 gives -1.
int Trunc(double v) {
    return static_cast<int>(v);
}

// Columns of the placement table: which layouts share one.
enum Column { kCol1, kCol2, kCol8, kCol11, kCol4, kCol3, kCol13, kCol14, kColumns };

// Layouts 0 and 5 and any other unlisted id give -1. PageOf treats -1 as having no gauge pass, so
// PlaceOf is never reached with it.
int ColumnOfLayout(int layout) {
    switch (layout) {
        case 1:
            return kCol1;
        case 2:
            return kCol2;
        case 8:
            return kCol8;
        case 11:
            return kCol11;
        case 4:
        case 10:
        case 12:
            return kCol4;
        case 3:
        case 6:
        case 7:
        case 9:
            return kCol3;
        case 13:
            return kCol13;
        case 14:
            return kCol14;
        default:
            return -1;
    }
}

// kSpecial1 to kSpecial4 draw the frame stretched at a fixed offset of 30,30, and three of them
// also place their text by their own rule in DrawSlot. kEqualStretch stretches a frame onto its
// own size.
enum Special { kPlain, kSpecial1, kSpecial2, kSpecial3, kSpecial4, kEqualStretch };

// Where one kind goes in one layout: sprite offset, value and label text offsets, the sprite width
// trimmed by some pixels, or one of the special stretch cases.
struct Place {
    // False skips the kind entirely in that column: no frame and no text.
    bool drawn = false;
    // Sprite (s), value text (v) and label text (l) offsets, added to the slot's anchor. The text
    // offsets are also added to the style's own value and label offsets.
    int sx = 0, sy = 0, vx = 0, vy = 0, lx = 0, ly = 0;
    // Pixels cut from the right of the copied frame: Trim(30, 30, 2) copies fw - 2 pixels of each
    // frame.
    int trim = 0;
    Special special = kPlain;
};
// An undrawn place, returned by PlaceOf for kinds that have no row in the table.
constexpr Place No{};
// One offset shared by the sprite, the value and the label.
constexpr Place P(int a, int b) {
    return {true, a, b, a, b, a, b, 0, kPlain};
}
// The sprite at a,b and both texts at c,d.
constexpr Place ST(int a, int b, int c, int d) {
    return {true, a, b, c, d, c, d, 0, kPlain};
}
// Separate offsets for the sprite, the value and the label.
constexpr Place SVL(int a, int b, int c, int d, int e, int f) {
    return {true, a, b, c, d, e, f, 0, kPlain};
}
constexpr Place Trim(int a, int b, int t) {
    return {true, a, b, a, b, a, b, t, kPlain};
}
// The stretch cases carry offsets of 30. DrawSlot still uses them for the text of kSpecial1, whose
// text falls to the default case.
constexpr Place Sp(Special s) {
    return {true, 30, 30, 30, 30, 30, 30, 0, s};
}
// Like P, but the frame is drawn with StretchFrame at its own size instead of CopyFrame.
constexpr Place Eq(int a, int b) {
    return {true, a, b, a, b, a, b, 0, kEqualStretch};
}

// Rows by kind in the order: data, histogram, bargraph, indicator, dial, large dial, large ramp,
// large text, bar text, small text, huge text. Columns: layouts 1, 2, 8, 11, 4/10/12, 3/6/7/9, 13, 14.
constexpr int kPlacedKinds[11] = {GaugeKind::Data,      GaugeKind::Histogram, GaugeKind::Bargraph,
                                  GaugeKind::Indicator, GaugeKind::Dial,      GaugeKind::LargeDial,
                                  GaugeKind::LargeRamp, GaugeKind::LargeText, GaugeKind::BarText,
                                  GaugeKind::SmallText, GaugeKind::HugeText};
// Rows follow kPlacedKinds and columns follow the Column enum. For example, row 2, column kCol4 is
// Eq(30, 30), so a bargraph in layouts 4, 10 and 12 is stretch-drawn at offset 30,30.
constexpr Place kPlacement[11][kColumns] = {
    {P(30, 30), P(20, 30), P(30, 30), Trim(30, 30, 2), Sp(kSpecial1), ST(20, 30, 30, 30), P(50, 40),
     P(40, 30)},
    {No, No, No, No, No, P(40, 30), P(40, 30), P(40, 30)},
    {No, P(30, 30), P(30, 30), P(40, 30), Eq(30, 30), SVL(0, 30, 40, 30, 30, 30), P(40, 30), P(40, 30)},
    {No, No, P(40, 30), P(40, 30), P(40, 30), P(40, 30), P(40, 30), P(40, 30)},
    {No, P(40, 28), P(40, 28), ST(40, 30, 40, 28), P(40, 28), P(40, 20), P(40, 30), P(40, 30)},
    {No, No, No, P(40, 30), No, P(40, 20), P(40, 30), P(40, 30)},
    {No, P(25, 20), P(50, 28), ST(40, 30, 40, 28), P(55, 28), P(40, 20), P(40, 30), P(40, 30)},
    {No, P(20, 30), P(30, 30), Trim(28, 30, 4), Sp(kSpecial2), ST(20, 30, 30, 30), Sp(kSpecial3),
     SVL(40, 40, 40, 40, 30, 40)},
    {No, P(40, 30), P(40, 30), P(40, 30), P(40, 30), P(40, 30), P(40, 30), P(40, 30)},
    {No, P(30, 30), P(30, 30), P(30, 30), P(30, 30), ST(25, 30, 30, 30), P(40, 30), P(40, 30)},
    {No, P(10, 40), P(28, 30), ST(40, 30, 30, 30), Sp(kSpecial4), P(40, 30), P(40, 30), P(40, 30)},
};

// Linear search for the kind's row. The column must be valid, which PaintDashboard ensures by
// drawing slots only when page.gauges is set.
const Place& PlaceOf(int kind, int column) {
    for (int i = 0; i < 11; ++i)
        if (kPlacedKinds[i] == kind) return kPlacement[i][column];
    return No;
}

// Whether the frame shown is chosen by the slot's level; other kinds always show frame 0. An
// indicator steps only in layout 11, and large text only in layout 13.
bool StripKind(int kind, int layout) {
    switch (kind) {
        case GaugeKind::Histogram:
        case GaugeKind::Bargraph:
        case GaugeKind::Dial:
        case GaugeKind::LargeDial:
        case GaugeKind::LargeRamp:
        case GaugeKind::BarText:
        case GaugeKind::HugeText:
            return true;
        case GaugeKind::Indicator:
            return layout == 11;
        case GaugeKind::LargeText:
            return layout == 13;
        default:
            return false;
    }
}

// The gauge pass of a layout: clip rectangle and canvas size.
struct GaugePass {
    // The rectangle the gauges draw in; PageOf may widen it toward the window's size.
    Rect clip;
    // The size PaintDashboard returns after a gauge pass; CanvasOfLayout also reports it.
    CanvasSize canvas;
};
// Layouts 0 and 5 and unknown ids return false and leave pass untouched.
bool GaugePassOf(int layout, GaugePass& pass) {
    switch (layout) {
        case 1:
            pass = {{20, 20, 660, 700}, {660, 700}};
            return true;
        case 2:
            pass = {{20, 20, 1200, 350}, {1200, 350}};
            return true;
        case 8:
            pass = {{20, 20, 620, 700}, {620, 700}};
            return true;
        case 11:
            pass = {{20, 20, 1170, 520}, {1170, 520}};
            return true;
        case 4:
        case 10:
            pass = {{20, 20, 612, 780}, {612, 780}};
            return true;
        case 12:
            pass = {{20, 20, 612, 1030}, {612, 1030}};
            return true;
        case 3:
        case 6:
        case 7:
        case 9:
            pass = {{20, 20, 660, 520}, {650, 520}};
            return true;
        case 13:
        case 14:
            pass = {{22, 22, 1200, 790}, {1200, 790}};
            return true;
        default:
            return false;
    }
}

// The finishing pass of a layout, for a reset and for a values-only paint.
struct Finish {
    // When set, clipRect is applied before the operation.
    bool clip;
    Rect clipRect;
    // Blacken and Background are the reset operations. OrBackground calls Background with true.
    // Grid draws the cell grid.
    enum { Blacken, Background, OrBackground, Grid } op;
    Rect area;      // blacken / background / OR area
    bool gridClip;  // values only: clip before the grid
    Rect gridClipRect;
    // The right and bottom ends handed to DrawGrid.
    int gridRight, gridBottom;
    // The canvas area the final Output copies from.
    int srcW, srcH;  // output source
    // When set, the output is the source scaled by the zoom; otherwise it is exactly dstW x dstH,
    // whatever the zoom.
    bool zoomed;     // output at the zoom; otherwise to dstW x dstH
    int dstW, dstH;
};

// From position and size to edges: R(10, 14, 490, 70) is {10, 14, 500, 84}.
constexpr Rect R(int x, int y, int w, int h) {
    return Rect{x, y, x + w, y + h};
}

// The reset pass, used when a paint is a full redraw. Layout 5 and unknown ids fall to the
// default.
Finish FullFinishOf(int layout) {
    switch (layout) {
        case 0:
            return {false, {}, Finish::Blacken, R(10, 14, 490, 70), false, {}, 0, 0, 640, 180, false,
                    640,   180};
        case 1:
            return {false, {}, Finish::Blacken, R(12, 20, 661, 257), false, {}, 0, 0, 800, 400, false,
                    800,   400};
        case 8:
            return {false, {}, Finish::Blacken, R(20, 20, 600, 680), false, {}, 0, 0, 780, 720, false,
                    780,   720};
        case 2:
            return {true,
                    {0, 0, 1200, 350},
                    Finish::Background,
                    R(0, 0, 1200, 350),
                    false,
                    {},
                    0,
                    0,
                    1200,
                    350,
                    true,
                    0,
                    0};
        case 3:
        case 6:
        case 7:
        case 9:
            return {true,
                    {0, 0, 800, 540},
                    Finish::Background,
                    R(0, 0, 750, 520),
                    false,
                    {},
                    0,
                    0,
                    800,
                    540,
                    true,
                    0,
                    0};
        case 4:
        case 10:
            return {true,
                    {0, 0, 800, 840},
                    Finish::Background,
                    R(0, 0, 780, 840),
                    false,
                    {},
                    0,
                    0,
                    820,
                    840,
                    true,
                    0,
                    0};
        case 11:
            return {true,
                    {0, 0, 1165, 520},
                    Finish::Background,
                    R(0, 0, 1165, 540),
                    false,
                    {},
                    0,
                    0,
                    1340,
                    540,
                    false,
                    1340,
                    540};
        case 12:
            return {true,
                    {0, 0, 900, 1100},
                    Finish::Background,
                    R(0, 0, 900, 1100),
                    false,
                    {},
                    0,
                    0,
                    850,
                    1100,
                    false,
                    640,
                    840};
        case 13:
        case 14:
            return {false, {}, Finish::Background, R(0, 0, 1200, 820), false, {}, 0, 0, 1350, 840, true,
                    0,     0};
        default:  // layout 5 and unknown ids
            return {false, {}, Finish::Blacken, R(12, 20, 761, 257), false, {}, 0, 0, 900, 400, false,
                    900,   400};
    }
}

// The pass of a paint that is not a full redraw. It draws a background or a grid only when the
// grid is shown, but it always outputs.
Finish ValuesFinishOf(int layout) {
    switch (layout) {
        case 0:
            return {false, {}, Finish::OrBackground, R(10, 14, 496, 70), false, {}, 0, 0, 500, 80, false,
                    500,   80};
        case 1:
            return {false, {}, Finish::OrBackground, R(12, 20, 661, 257), false, {}, 0, 0, 675, 280, false,
                    675,   280};
        case 8:
            return {false, {}, Finish::Grid, {}, false, {}, 600, 680, 620, 720, false, 620, 720};
        case 2:
            return {true,
                    {0, 0, 1065, 290},
                    Finish::Grid,
                    {},
                    true,
                    {20, 20, 1065, 290},
                    1040,
                    165,
                    1065,
                    290,
                    true,
                    0,
                    0};
        case 3:
        case 6:
        case 7:
        case 9:
            return {true,
                    {0, 0, 660, 540},
                    Finish::Grid,
                    {},
                    true,
                    {20, 20, 660, 530},
                    650,
                    495,
                    660,
                    540,
                    true,
                    0,
                    0};
        case 4:
        case 10:
            return {true,
                    {0, 0, 620, 780},
                    Finish::Grid,
                    {},
                    true,
                    {20, 20, 620, 780},
                    620,
                    780,
                    620,
                    780,
                    true,
                    0,
                    0};
        case 11:
            return {true,         {0, 0, 1165, 520},
                    Finish::Grid, {},
                    true,         {20, 20, 1155, 520},
                    1120,         520,
                    1165,         520,
                    false,        1165,
                    520};
        case 12:
            return {true,         {0, 0, 620, 1100},
                    Finish::Grid, {},
                    true,         {20, 20, 620, 1000},
                    620,          1000,
                    640,          1100,
                    false,        480,
                    830};
        case 13:
        case 14:
            return {false, {}, Finish::Grid, {}, true, {22, 22, 1200, 790}, 1200, 780, 1200, 830, true, 0, 0};
        default:
            return {false, {}, Finish::OrBackground, R(12, 20, 761, 257), false, {}, 0, 0, 775, 280, false,
                    775,   280};
    }
}

void OutputSize(const Finish& f, int zoom, int& w, int& h) {
    if (!f.zoomed) {
        w = f.dstW;
        h = f.dstH;
    } else if (zoom == 100) {
        w = f.srcW;
        h = f.srcH;
    } else {
        double z = zoom * 0.01;
        w = Trunc(z * f.srcW);
        h = Trunc(z * f.srcH);
    }
}

// The canvas never grows past this for a window, whatever the zoom (a tiny zoom would ask for a huge
// canvas to fill the window's fixed margins).
constexpr int kLargestCanvas = 2048;

// One axis of an output copying src canvas pixels onto dst window pixels at the scale per / step
// (the zoom, or the layout's fixed sizes). Grown in whole steps, the scale stays exact: the window pixels
// within the layout's own size come out the same however far the output grows.
struct Axis {
    // src canvas pixels map onto dst window pixels. per/step is the scale in lowest terms, so a
    // grown axis keeps dst = src * per / step exactly.
    int src, dst, per, step;
    static Axis Of(const Finish& f, int zoom, int src, int dst) {
        // An empty side gets a unit scale, and Holding and Filling leave such an axis as it is.
        if (src <= 0 || dst <= 0) return {src, dst, 1, 1};
        // Zoom 150 gives per 3 and step 2. The fixed 850 to 640 output of layout 12's reset
        // reduces by gcd 10 to per 64 and step 85.
        const int per = f.zoomed ? zoom : dst, whole = f.zoomed ? 100 : src;
        return {src, dst, per / std::gcd(per, whole), whole / std::gcd(per, whole)};
    }
    // The canvas pixels a window of `window` pixels shows.
    int Shown(int window) const { return dst > 0 ? static_cast<int>(std::int64_t{window} * src / dst) : 0; }
    // Grown to hold at least `canvas` source pixels (never shrunk; bounded).
    Axis Holding(int canvas) const {
        if (src <= 0 || dst <= 0 || canvas <= src) return *this;
        // kLargestCanvas rounded down to a whole step (2040 for step 85), but never below the
        // current src.
        const int largest = std::max(src, kLargestCanvas / step * step);
        // Rounded up to a whole step: canvas 900 with step 85 gives 935, whose dst is 935 * 64 /
        // 85 = 704.
        const int grown = std::min(largest, (canvas + step - 1) / step * step);
        // The cap can leave nothing to grow; the axis then stays as it was.
        if (grown <= src) return *this;
        return {grown, static_cast<int>(std::int64_t{grown} * per / step), per, step};
    }
    // Grown to fill at least `window` window pixels.
    Axis Filling(int window) const {
        if (src <= 0 || dst <= 0) return *this;
        // The canvas pixels the window needs, rounded up. A window of 1920 at scale 3/2 needs
        // 1280, which grows src 1200 to 1280 and dst to 1920.
        return Holding(static_cast<int>((std::int64_t{window} * step + per - 1) / per));
    }
};

// Axes that match the current output leave the Finish as it is, still zoomed if it was. Grown axes
// switch it to fixed sizes, so Output gets the exact dst instead of a truncated zoom product.
void SetOutput(Finish& f, int zoom, Axis x, Axis y) {
    int w, h;
    OutputSize(f, zoom, w, h);
    if (x.src == f.srcW && y.src == f.srcH && x.dst == w && y.dst == h) return;
    f.srcW = x.src;
    f.srcH = y.src;
    f.zoomed = false;
    f.dstW = x.dst;
    f.dstH = y.dst;
}

// The output axes of a finishing pass.
std::pair<Axis, Axis> AxesOf(const Finish& f, int zoom) {
    int w, h;
    OutputSize(f, zoom, w, h);
    return {Axis::Of(f, zoom, f.srcW, w), Axis::Of(f, zoom, f.srcH, h)};
}

// Everything one paint of a layout does, fitted to the window.
struct Page {
    // True only when the layout has both a gauge pass and a placement column, which excludes 0, 5
    // and unknown ids.
    bool gauges = false;
    GaugePass pass;
    Finish full, values;
};

// Layout 0 composes its finishing pass but has no gauges. Window sizes are those of the window
// itself, without the frame.
Page PageOf(int layout, int zoom, CanvasSize window) {
    Page page;
    page.gauges = GaugePassOf(layout, page.pass) && ColumnOfLayout(layout) >= 0;
    page.full = FullFinishOf(layout);
    page.values = ValuesFinishOf(layout);
    // Layout 5 and unknown ids compose nothing and select no pictures: they keep their black canvas.
    const bool composes = layout == 0 || ColumnOfLayout(layout) >= 0;
    // A zero window leaves the tables unwidened. ApplyDisplayType passes one for the fallback
    // canvas of layout 5.
    if (window.width <= 0 || window.height <= 0 || !composes) return page;

    // The reset's output fills the window.
    const auto [partX, partY] = AxesOf(page.full, zoom);
    // For layout 2 at zoom 150 in a 1920-pixel window, fullX grows from 1200 to 1280 source
    // pixels.
    const Axis fullX = partX.Filling(window.width), fullY = partY.Filling(window.height);
    SetOutput(page.full, zoom, fullX, fullY);
    // Canvas pixels the window actually shows; they are capped by src when kLargestCanvas stopped
    // its growth.
    const int shownW = std::min(fullX.src, fullX.Shown(window.width));
    const int shownH = std::min(fullY.src, fullY.Shown(window.height));
    if (!page.gauges) return page;

    // Gauges may be drawn up to the window's far sides, short of them by the layout's near margin.
    Rect& clip = page.pass.clip;
    const Rect before = clip;
    // The right margin mirrors the left: with left 20 and shownW 1280, the right edge becomes
    // 1260. The clip never shrinks.
    clip.right = std::max(clip.right, shownW - clip.left);
    clip.bottom = std::max(clip.bottom, shownH - clip.top);

    // The reset covers them: a background page reaches the window's edges, a black page grows as far
    // as the gauges now may.
    Finish& full = page.full;
    // A background reset covers the whole shown canvas, clip included.
    if (full.op == Finish::Background) {
        full.area.right = std::max(full.area.right, shownW);
        full.area.bottom = std::max(full.area.bottom, shownH);
        if (full.clip) {
            full.clipRect.right = std::max(full.clipRect.right, shownW);
            full.clipRect.bottom = std::max(full.clipRect.bottom, shownH);
        }
    } else {
        // A black reset grows only along the axes where the gauge clip grew, to that clip's edge.
        if (clip.right > before.right) full.area.right = std::max(full.area.right, clip.right);
        if (clip.bottom > before.bottom) full.area.bottom = std::max(full.area.bottom, clip.bottom);
        // The grid's background shows over the whole black page.
        if (page.values.op == Finish::OrBackground) {
            page.values.area.right = std::max(page.values.area.right, full.area.right);
            page.values.area.bottom = std::max(page.values.area.bottom, full.area.bottom);
        }
    }

    // A values-only paint shows every gauge the window can.
    const auto [valuesX, valuesY] = AxesOf(page.values, zoom);
    // The values output grows to hold the gauges the window can show, but never past what the
    // window shows.
    SetOutput(page.values, zoom, valuesX.Holding(std::min(clip.right, shownW)),
              valuesY.Holding(std::min(clip.bottom, shownH)));
    return page;
}

// Skips spaces and tabs, takes one optional sign, then decimal digits up to the first non-digit. "
// -12ab" gives -12, and text with no digits gives 0. The break keeps n inside 64 bits.
std::int64_t ReadNumber(const char* text, std::size_t size) {
    std::size_t i = 0;
    while (i < size && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < size && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t n = 0;
    for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i) {
        n = n * 10 + (text[i] - '0');
        if (n > 999999999999LL) break;  // more digits than a slot text can hold
    }
    return negative ? -n : n;
}

// Right-aligns n in at least four characters and keeps only the first four. So 7 gives "   7",
// -123 gives "-123" and 12345 gives "1234".
void WriteFour(char* text, std::int64_t n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%4" PRId64, n);
    std::copy(buf, buf + 4, text);
}

// Draws one slot: its frame, then its value and label text at offsets from the slot's anchor. Its
// style is chosen by the kind's record.
void DrawSlot(const PaintInput& in, int slot, int column, PaintTarget& target) {
    const int kind = in.kind[slot];
    const Place& place = PlaceOf(kind, column);
    if (!place.drawn) return;
    const GaugeKindLook look = LookOfKind(kind);
    const GaugeStyle& style = (*in.styles)[look.record];
    // Anchors far off the canvas draw nothing; bounding them keeps the offset sums in range.
    const int x = std::clamp(in.x[slot], -100000, 100000), y = std::clamp(in.y[slot], -100000, 100000);
    const int fw = style.m_nWidth, fh = style.m_nHeight;

    // Frame: bounded by the strip the kind really has.
    int frame = 0;
    // The frame count is the strip width divided by the frame width. A strip of 400 with fw 40 has
    // 10 frames, so level 12 shows frame 9 and a negative level shows frame 0.
    if (StripKind(kind, in.layout) && fw > 0) {
        int frames = target.StripWidth(look.record) / fw;
        frame = std::clamp(in.level[slot], 0, std::max(frames - 1, 0));
    }
    const int srcX = frame * fw;

    // kSpecial1 and kSpecial2 always draw frame 0 at three quarters width (fw 100 gives 75), and
    // kSpecial2 also makes it 1.5 times as tall. kSpecial4 copies the level's frame, then
    // stretches frame 0 over it.
    switch (place.special) {
        case kSpecial1:
            target.StretchFrame(look.record, 0, fw, fh, x + 30, y + 30, Trunc(fw * 0.75), fh);
            break;
        case kSpecial2:
            target.StretchFrame(look.record, 0, fw, fh, x + 30, y + 30, Trunc(fw * 0.75), Trunc(fh * 1.5));
            break;
        case kSpecial3:
            target.StretchFrame(look.record, srcX, fw, fh, x + 30, y + 30, Trunc(fw * 0.78), fh);
            break;
        case kSpecial4:
            target.CopyFrame(look.record, srcX, fw, fh, x + 30, y + 30);
            target.StretchFrame(look.record, 0, fw, fh, x + 30, y + 30, Trunc(fw * 0.75), fh);
            break;
        case kEqualStretch:
            target.StretchFrame(look.record, srcX, fw, fh, x + place.sx, y + place.sy, fw, fh);
            break;
        case kPlain:
            target.CopyFrame(look.record, srcX, fw - place.trim, fh, x + place.sx, y + place.sy);
            break;
    }

    const std::string& name = in.name[slot];
    // An indicator shows only its name: in the value font and colour when the level is 1 or more,
    // otherwise in the label font and colour. It uses fixed offsets of 40,30 instead of its Place.
    if (kind == GaugeKind::Indicator) {
        bool on = in.level[slot] >= 1;
        if (on)
            target.Text(look.valueFont, style.m_clrValue, x + style.m_nValueX + 40, y + style.m_nValueY + 30,
                        name);
        else
            target.Text(look.labelFont, style.m_clrLabel, x + style.m_nLabelX + 40, y + style.m_nLabelY + 30,
                        name);
        return;
    }

    // Four characters, rescaled by the style's multiplier and divisor.
    std::string value = RescaleValueText(in.valueText[slot], style.m_nValueMul, style.m_nValueDiv);
    if (kind == GaugeKind::Histogram && column == kCol3) {
        // The histogram shows the whole text its length byte gives (at most the 8 display characters).
        std::array<char, 9> scaled = in.valueText[slot];
        std::copy(value.begin(), value.end(), scaled.begin());
        int length = std::clamp(static_cast<int>(static_cast<unsigned char>(scaled[8])), 0, 8);
        value.assign(scaled.data(), static_cast<std::size_t>(length));
    }
    int vx, vy, lx, ly;
    // kSpecial1 and kEqualStretch fall to the default and take their offsets from the Place.
    switch (place.special) {
        case kSpecial2:
            // The whole sum is truncated, not only the scaled offset.
            vx = Trunc(x + style.m_nValueX * 0.8 + 30), vy = y + style.m_nValueY + 40;
            lx = x + style.m_nLabelX + 20, ly = y + style.m_nLabelY + 40;
            break;
        case kSpecial3:
            vx = x + style.m_nValueX + 40, vy = y + style.m_nValueY + 40;
            lx = x + style.m_nLabelX + 30, ly = y + style.m_nLabelY + 40;
            break;
        case kSpecial4:
            vx = Trunc(x + style.m_nValueX * 0.65 + 30), vy = y + style.m_nValueY + 40;
            lx = x + style.m_nLabelX + 30, ly = y + style.m_nLabelY + 40;
            break;
        default:
            vx = x + style.m_nValueX + place.vx, vy = y + style.m_nValueY + place.vy;
            lx = x + style.m_nLabelX + place.lx, ly = y + style.m_nLabelY + place.ly;
    }
    target.Text(look.valueFont, style.m_clrValue, vx, vy, value);
    target.Text(look.labelFont, style.m_clrLabel, lx, ly, name);
}

}  // namespace

// A zero size for layouts without a gauge pass.
CanvasSize CanvasOfLayout(int layout) {
    GaugePass pass;
    return GaugePassOf(layout, pass) ? pass.canvas : CanvasSize{};
}

// The smallest canvas from the origin holding everything either pass of this page touches.
// ApplyDisplayType sizes the back buffer with it, so the same zoom and window must reach
// PaintDashboard.
CanvasSize BackBufferOfLayout(int layout, int zoom, CanvasSize window) {
    CanvasSize size{};
    auto cover = [&](const Rect& r) {
        size.width = std::max(size.width, r.right);
        size.height = std::max(size.height, r.bottom);
    };
    const Page page = PageOf(layout, zoom, window);
    if (page.gauges) cover(page.pass.clip);
    for (const Finish& f : {page.full, page.values}) {
        if (f.clip) cover(f.clipRect);
        cover(f.area);
        cover(Rect{0, 0, f.srcW, f.srcH});
        // Grid lines are drawn 20 pixels past gridRight and gridBottom; two more pixels are kept
        // beyond them.
        if (f.op == Finish::Grid) cover(Rect{0, 0, f.gridRight + 22, f.gridBottom + 22});
    }
    return size;
}

// ApplyDisplayType takes the larger of both passes, so the window picture holds either paint's
// output.
CanvasSize OutputOfLayout(int layout, int zoom, bool fullRedraw, CanvasSize window) {
    const Page page = PageOf(layout, zoom, window);
    CanvasSize size;
    OutputSize(fullRedraw ? page.full : page.values, zoom, size.width, size.height);
    return size;
}

// Divides first, then multiplies, each time writing four characters over the start of the text,
// and returns those four. A divisor of 0 counts as 1. "1234    " divided by 10 gives " 123", and "
// 42    " times 3 gives " 126".
std::string RescaleValueText(const std::array<char, 9>& record, int multiplier, int divisor) {
    char text[8];
    std::copy(record.begin(), record.begin() + 8, text);
    if (divisor == 0) divisor = 1;
    if (divisor != 1) WriteFour(text, ReadNumber(text, 8) / divisor);
    if (multiplier != 1) WriteFour(text, ReadNumber(text, 8) * multiplier);
    return std::string(text, 4);
}

// X and Y hold 48 cell corners in 8 rows of 6. Each line is shifted by 20 pixels.
void DrawGrid(const std::array<int, 48>& X, const std::array<int, 48>& Y, int right, int bottom,
              COLORREF colour, PaintTarget& target) {
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 6; ++col) {
            int c = row * 6 + col;
            // A horizontal line runs to the next corner in the row; the last column runs to right.
            int endX = col < 5 ? X[c + 1] + 20 : right + 20;
            target.GridLine(X[c] + 20, Y[c] + 20, endX, Y[c] + 20, colour);
        }
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 6; ++col) {
            int c = row * 6 + col;
            // A vertical line at the x of the corner below, from this row's y down to the next
            // row's y.
            target.GridLine(X[c + 6] + 20, Y[c] + 20, X[c + 6] + 20, Y[c + 6] + 20, colour);
        }
    // Lines drop from the last row's corners down to bottom.
    for (int c = 42; c < 48; ++c) target.GridLine(X[c] + 20, Y[c] + 20, X[c] + 20, bottom + 20, colour);
}

// The order is BeginGauges, then each slot's frame and text inside the gauge clip, then Finishing,
// the finishing pass and Output. It returns the gauge canvas, or a zero size when no gauges were
// drawn; OnPaint only takes a web snapshot for a non-zero width.
CanvasSize PaintDashboard(const PaintInput& in, PaintTarget& target) {
    CanvasSize canvas{};
    const Page page = PageOf(in.layout, in.zoom, CanvasSize{in.windowWidth, in.windowHeight});
    const int column = ColumnOfLayout(in.layout);
    target.BeginGauges(!in.fullRedraw);
    // Without styles, no gauge is drawn and the canvas size stays zero.
    if (page.gauges && in.styles) {
        canvas = page.pass.canvas;
        target.Clip(page.pass.clip);
        for (int slot = 0; slot < 16; ++slot) {
            target.Slot(slot);
            DrawSlot(in, slot, column, target);
        }
    }
    target.Finishing();

    const Finish& f = in.fullRedraw ? page.full : page.values;
    if (f.clip) target.Clip(f.clipRect);
    if (in.fullRedraw) {
        if (f.op == Finish::Blacken)
            target.Blacken(f.area);
        else
            target.Background(f.area, false);
    } else if (in.showGrid) {
        if (f.op == Finish::OrBackground) {
            target.Background(f.area, true);
        } else {
            // The grid clip comes after the pass's own clip.
            if (f.gridClip) target.Clip(f.gridClipRect);
            if (in.cellX && in.cellY)
                DrawGrid(*in.cellX, *in.cellY, f.gridRight, f.gridBottom, in.gridColour, target);
        }
    }
    int w, h;
    OutputSize(f, in.zoom, w, h);
    // The source and output sizes are the ones PageOf may have grown to fill the window.
    target.Output(f.srcW, f.srcH, w, h);
    return canvas;
}

}  // namespace display
