/*
 * Builds, from a table with one row per layout, the cell anchors, the gauge cell rectangles, the
 * touch regions, the control placements, the menu items not offered and the window size for a
 * layout at a zoom. ComputeLayoutGeometry finds the row, then fills menus, touch regions, anchors
 * and cells, in that order, because the rule-based cells read the anchors just written. It then
 * sets the window size before placing controls, because switch labels read the window width and
 * may widen it. LayoutWindow and ZoomThatFits reuse that computation to size the window and step
 * the zoom down until it fits the screen.
 */
#include "display/LayoutGeometry.h"

#include <algorithm>

#include "app/GaugeStyle.h"
#include "platform/gfx/Rgn.h"

namespace display {

// Each rectangle goes through a region, so a cell listed with swapped corners still hits.
// Overlapping cells resolve to the lowest index, because the scan returns the first match.
int HitCell(const std::array<Rect, kCellCount>& cells, int x, int y) {
    for (int c = 0; c < kCellCount; ++c)
        if (gfx::Rgn(cells[c].left, cells[c].top, cells[c].right, cells[c].bottom).PtInRegion(x, y)) return c;
    return -1;
}

namespace {

// Truncates toward zero rather than rounding, so 333 at zoom 150 gives 499, not 500.
int Trunc(double v) {
    return static_cast<int>(v);
}

enum class Anchors { Layout0, Layout1, Layout12, Section };
enum class Cells { Layout0, Layout1, Layout12, Rule };

// A window dimension: fixed at zoom 100, a + b * z otherwise.
struct Dim {
    int at100;
    double perZoom, base;
    int Value(int zoom, double z) const {
        return zoom == 100 || perZoom == 0 ? at100 : Trunc(perZoom * z + base);
    }
};
// Each layout has two of these, and ComputeLayoutGeometry picks one by whether the status box is
// shown.
struct WindowSize {
    Dim w, h;
    int yAt100;  // window top at zoom 100
};

// section selects the row of CellPositionSections used by Section anchors. cellCount is how many
// cells the Rule case fills. rightEdge is unscaled and only used by the Rule case.
struct LayoutRow {
    int id;
    Anchors anchors;
    int section;
    Cells cells;
    int cellCount;
    int columns;       // 6 or 4: which column takes the right edge R
    int rightEdge;     // R
    bool scaledCells;  // regions follow the zoom
    bool hasTouch;
    std::array<Rect, 4> touch;  // as the layout lists them
    bool touchScaled;
    double buttonColumnPerZoom;  // 0: fixed
    int buttonColumnFixed;
    int secondColumnOffset;
    int layerPair;
    WindowSize hidden, shown;
};

// Touch regions shared by several layouts, as they list them.
using Touch = std::array<Rect, 4>;
// clang-format off
constexpr Touch kTouch2 = {{{0, 0, 480, 90}, {480, 0, 960, 90}, {0, 90, 480, 180}, {480, 90, 960, 180}}};
// Layouts list their regions in differing orders, which FillTouch ignores: it classifies each
// rectangle by position. Here the first one (left 350, top 260) lies right of and below the
// minimum, so it becomes kTouchNextPage.
constexpr Touch kTouch3 = {{{350, 260, 720, 540}, {350, 0, 720, 250}, {0, 0, 350, 250}, {0, 260, 350, 540}}};
constexpr Touch kTouch4 = {{{0, 0, 300, 350}, {300, 0, 600, 350}, {0, 350, 300, 700}, {300, 350, 600, 700}}};
constexpr Touch kTouch7 = {{{400, 260, 610, 540}, {400, 0, 610, 250}, {0, 0, 300, 250}, {0, 260, 300, 540}}};
constexpr Touch kTouch11 = {{{0, 0, 500, 250}, {500, 0, 1000, 250}, {0, 250, 500, 530}, {500, 250, 1000, 530}}};
constexpr Touch kTouch12 = {{{0, 0, 350, 400}, {350, 0, 720, 400}, {0, 400, 350, 820}, {350, 400, 720, 820}}};
constexpr Touch kTouch13 = {{{0, 0, 500, 400}, {500, 0, 1000, 400}, {0, 400, 500, 820}, {500, 400, 1000, 820}}};

// id, anchors, section, cells, cell count, columns, R, scaled cells, touch, touch regions, touch scaled,
// button column per zoom, fixed button column, second column offset, layer pair, window (status hidden),
// window (status shown): each window size as {w at 100, per zoom, base}, {h ...}, y at zoom 100.
const LayoutRow kLayouts[] = {
    {0, Anchors::Layout0, -1, Cells::Layout0, 4, 6, 0, false, false, {}, false, 0, 450, 40, 0, {{540, 0, 540}, {200, 0, 200}, 5}, {{540, 0, 540}, {200, 0, 200}, 5}},
    {1, Anchors::Layout1, -1, Cells::Layout1, 16, 4, 0, false, false, {}, false, 0, 700, 40, 1, {{800, 0, 800}, {340, 0, 340}, 5}, {{800, 0, 800}, {600, 0, 600}, 5}},
    {2, Anchors::Section, 2, Cells::Rule, 24, 6, 980, true, true, kTouch2, true, 1100, 0, 40, 1, {{1200, 1125, 120}, {360, 360, 10}, 5}, {{900, 0, 900}, {340, 0, 340}, 5}},
    {3, Anchors::Section, 6, Cells::Rule, 24, 6, 530, true, true, kTouch3, false, 680, 0, 40, 2, {{800, 650, 150}, {570, 570, 10}, 6}, {{950, 0, 950}, {700, 0, 700}, 5}},
    {4, Anchors::Section, 10, Cells::Rule, 40, 4, 710, true, true, kTouch4, true, 650, 0, 40, 0, {{780, 630, 150}, {850, 840, 10}, 5}, {{780, 0, 780}, {860, 0, 860}, 5}},
    {6, Anchors::Section, 6, Cells::Rule, 24, 6, 530, true, true, kTouch3, false, 680, 0, 40, 2, {{800, 650, 150}, {570, 570, 10}, 6}, {{950, 0, 950}, {700, 0, 700}, 5}},
    {7, Anchors::Section, 7, Cells::Rule, 42, 6, 610, true, true, kTouch7, true, 680, 0, 40, 2, {{820, 780, 50}, {580, 570, 15}, 6}, {{820, 780, 50}, {720, 720, 10}, 5}},
    {8, Anchors::Section, 8, Cells::Rule, 32, 4, 710, true, true, kTouch4, true, 650, 0, 40, 3, {{780, 630, 150}, {960, 950, 10}, 5}, {{780, 0, 780}, {860, 0, 860}, 5}},
    {9, Anchors::Section, 7, Cells::Rule, 42, 6, 610, true, true, kTouch7, true, 680, 0, 40, 2, {{820, 780, 50}, {580, 570, 15}, 6}, {{820, 780, 50}, {720, 720, 10}, 5}},
    {10, Anchors::Section, 10, Cells::Rule, 40, 4, 710, true, true, kTouch4, true, 650, 0, 40, 0, {{780, 630, 150}, {850, 840, 10}, 5}, {{780, 0, 780}, {860, 0, 860}, 5}},
    {11, Anchors::Section, 11, Cells::Rule, 42, 6, 1040, false, true, kTouch11, false, 0, 1210, 44, 4, {{1350, 0, 1350}, {580, 0, 580}, 5}, {{1340, 0, 1340}, {720, 0, 720}, 5}},
    {12, Anchors::Layout12, -1, Cells::Layout12, 32, 4, 0, false, true, kTouch12, false, 0, 480, 44, 3, {{625, 0, 625}, {845, 0, 845}, 5}, {{600, 0, 600}, {880, 0, 880}, 5}},
    {13, Anchors::Section, 14, Cells::Rule, 42, 6, 1090, true, true, kTouch13, true, 1230, 0, 40, 5, {{1380, 1375, 25}, {850, 860, 15}, 5}, {{1380, 1375, 25}, {980, 980, 10}, 5}},
    {14, Anchors::Section, 14, Cells::Rule, 42, 6, 1090, true, true, kTouch13, true, 1230, 0, 40, 5, {{1370, 1225, 150}, {850, 840, 10}, 5}, {{1360, 1200, 150}, {960, 960, 10}, 5}},
};
// clang-format on

const LayoutRow* FindLayout(int id) {
    // Linear scan of the table. Id 5 has no row, so it returns nullptr like any unknown id.
    for (const LayoutRow& row : kLayouts)
        if (row.id == id) return &row;
    return nullptr;
}

// Section copies every anchor of the chosen section. The fixed cases write only some entries:
// Layout0 writes the x of anchors 0–3 and the y of anchors 4–7, and leaves the rest at the zeros
// of the value-initialised arrays. Layout12 writes indexes up to 39, so kCellAnchorCount must be
// at least 40.
void FillAnchors(const LayoutRow& row, const CellPositionSections& sections, LayoutGeometry& g) {
    switch (row.anchors) {
        case Anchors::Section:
            for (int c = 0; c < kCellAnchorCount; ++c) {
                g.cellX[c] = sections.x[row.section][c];
                g.cellY[c] = sections.y[row.section][c];
            }
            break;
        case Anchors::Layout0: {
            const int xs[4] = {0, 12, 64, 76};
            for (int c = 0; c < 4; ++c) {
                g.cellX[c] = xs[c];
                g.cellY[4 + c] = 1;
            }
            break;
        }
        case Anchors::Layout1: {
            const int smallX[16] = {128, 132, 136, 140, 160, 164, 168, 172,
                                    192, 196, 200, 204, 224, 228, 232, 236};
            const int smallY[16] = {8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15};
            for (int c = 0; c < 16; ++c) {
                g.cellX[c] = 180 * (c % 4);
                g.cellY[c] = 60 * (c / 4);
                g.cellX[16 + c] = smallX[c];
                g.cellY[16 + c] = smallY[c];
            }
            break;
        }
        case Anchors::Layout12: {
            const int xs[4] = {0, 200, 300, 400};
            const int ys[10] = {5, 128, 256, 384, 512, 640, 768, 878, 896, 896};
            for (int c = 0; c < 40; ++c) {
                g.cellX[c] = xs[c % 4];
                g.cellY[c] = ys[c / 4];
            }
            break;
        }
    }
}

// In the Rule case, cell c takes its left and top from anchor c, its right from anchor c + 1 and
// its bottom from anchor c + 6. A 42-cell layout therefore reads anchors up to 47. It must run
// after FillAnchors.
void FillCells(const LayoutRow& row, double z, LayoutGeometry& g) {
    switch (row.cells) {
        case Cells::Layout0:
            g.cells[0] = {20, 20, 260, 45};
            g.cells[1] = {260, 20, 500, 45};
            g.cells[2] = {20, 50, 260, 75};
            g.cells[3] = {260, 50, 500, 75};
            break;
        case Cells::Layout1:
            for (int c = 0; c < 16; ++c) {
                int left = 20 + 160 * (c % 4), top = 20 + 60 * (c / 4);
                g.cells[c] = {left, top, left + 160, top + 60};
            }
            break;
        case Cells::Layout12: {
            const int xs[5] = {20, 170, 245, 320, 470};
            for (int c = 0; c < 32; ++c) {
                int col = c % 4, top = 20 + 100 * (c / 4);
                g.cells[c] = {xs[col], top, xs[col + 1], top + 100};
            }
            break;
        }
        case Cells::Rule: {
            // Layout 2 at zoom 150 turns an anchor x of 100 into 150 + 20 = 170. Its right edge
            // becomes Trunc(980 * 1.5) + 20 = 1490.
            double scale = row.scaledCells ? z : 1.0;
            auto sx = [&](int c) { return Trunc(g.cellX[c] * scale) + 20; };
            auto sy = [&](int c) { return Trunc(g.cellY[c] * scale) + 20; };
            int lastRight = row.scaledCells ? Trunc(row.rightEdge * z) + 20 : row.rightEdge;
            for (int c = 0; c < row.cellCount; ++c) {
                // With columns 4 (layouts 4, 8, 10), cells 3, 7, 11, … end at R rather than at the
                // next anchor.
                bool lastColumn = c % row.columns == row.columns - 1;
                g.cells[c] = {sx(c), sy(c), lastColumn ? lastRight : sx(c + 1), sy(c + 6)};
            }
            break;
        }
    }
}

// Meaning comes from position relative to the smallest left and top. Top-left is home, top-right
// is switch panel, bottom-left is menu and bottom-right is next page. Each region is scaled only
// when touchScaled; kTouch2's last rectangle at zoom 150 becomes {720, 135, 1440, 270}.
void FillTouch(const LayoutRow& row, double z, LayoutGeometry& g) {
    if (!row.hasTouch) return;
    g.hasTouch = true;
    int minLeft = row.touch[0].left, minTop = row.touch[0].top;
    for (const Rect& r : row.touch) {
        minLeft = std::min(minLeft, r.left);
        minTop = std::min(minTop, r.top);
    }
    for (const Rect& r : row.touch) {
        bool right = r.left > minLeft, bottom = r.top > minTop;
        int meaning =
            bottom ? (right ? kTouchNextPage : kTouchMenu) : (right ? kTouchSwitchPanel : kTouchHomePage);
        double s = row.touchScaled ? z : 1.0;
        g.touch[meaning] = {Trunc(r.left * s), Trunc(r.top * s), Trunc(r.right * s), Trunc(r.bottom * s)};
    }
}

// Fields are id, x, y, width, height, shown. t scales a value by the zoom factor and truncates it.
// For layout 4 shown at zoom 120, that gives y = t(725) = 870 and width t(600) = 720. Layouts 11
// and 12 stay fixed at every zoom.
ControlPlacement StatusBox(int layout, int zoom, double z, bool shown) {
    auto t = [&](int v) { return Trunc(v * z); };
    switch (layout) {
        case 1:
            return shown ? ControlPlacement{kStatusBoxId, 20, 450, 670, 100, true}
                         : ControlPlacement{kStatusBoxId, 20, 550, 770, 100, false};
        case 2:
            return shown ? ControlPlacement{kStatusBoxId, 20, t(450), t(670), 100, true}
                         : ControlPlacement{kStatusBoxId, 20, t(320), t(770), 100, false};
        case 3:
        case 6:
            return {kStatusBoxId, 20, t(550), t(770), 100, shown};
        case 7:
        case 9:
            return {kStatusBoxId, shown ? 10 : 20, t(550), t(650), t(100), shown};
        case 4:
        case 8:
        case 10:
            return {kStatusBoxId, 20, shown ? t(725) : t(925), t(600), 100, shown};
        case 11:
            return {kStatusBoxId, 20, shown ? 590 : 620, 1000, 100, shown};
        case 12:
            return {kStatusBoxId, 12, 860, 400, 20, shown};
        case 13:
            return shown ? ControlPlacement{kStatusBoxId, 15, t(825), t(980), t(100), true}
                         : ControlPlacement{kStatusBoxId, 20, t(860), t(970), 100, false};
        case 14:
            return {kStatusBoxId, 20, t(860), t(970), 100, shown};
        default:
            (void)zoom;
            return {kStatusBoxId, 20, 120, 420, 60, shown};
    }
}

// A switch label gets room for eight characters of the dialog's font, more up to the window's right
// edge where the window leaves it; a window whose edge would cut a label it shows grows to hold it.
constexpr int kSwitchLabelMinWidth = 75;
constexpr int kSwitchLabelMaxWidth = 100;
// Gap kept between a label's right end and the window edge, both when sizing labels and when
// growing the window.
constexpr int kWindowEdgeMargin = 4;

// Needs the window's size in g.
void PlaceControls(const LayoutRow& row, int zoom, double z, const LayoutOptions& options,
                   LayoutGeometry& g) {
    // Eight command buttons sit in two columns, two per row: i / 2 picks the row and i % 2 adds
    // secondColumnOffset. Layout 2 at zoom 100 puts button 3 at x 1140, y 42; rows are 30 apart in
    // layout 0 and 32 elsewhere.
    int column = row.buttonColumnPerZoom != 0 ? Trunc(row.buttonColumnPerZoom * z) : row.buttonColumnFixed;
    bool layout0 = row.id == 0;
    for (int i = 0; i < 8; ++i) {
        int y = layout0 ? 10 + 30 * (i / 2) : 10 + 32 * (i / 2);
        g.controls.push_back(
            {kCommandButtonIds[i], column + (i % 2) * row.secondColumnOffset, y, 32, 32, true});
    }
    const int labelX = column + 44;
    // Room up to the window edge, clamped to 75..100. Layout 11 hidden: labelX 1254 and window
    // 1350 give 1350 − 4 − 1254 = 92. A negative room, as when labels start beyond the window,
    // clamps to 75.
    const int labelWidth =
        std::clamp(g.windowWidth - kWindowEdgeMargin - labelX, kSwitchLabelMinWidth, kSwitchLabelMaxWidth);
    bool labelsShown = false;
    for (int i = 0; i < kSwitchCount; ++i) {
        // All twelve switches get placements, shown or not. They are shown only outside layout 1,
        // with a nonzero switch mode, and for the first switchCount switches.
        bool shown = row.id != 1 && options.switchMode != 0 && i < options.switchCount;
        labelsShown = labelsShown || shown;
        g.controls.push_back({kSwitchButtonFirstId + i, column, 138 + 32 * i, 32, 32, shown});
        g.controls.push_back({kSwitchLabelFirstId + i, labelX, 146 + 32 * i, labelWidth, 18, shown});
    }
    // Grows only when the labels start inside the window, which can happen once the width was
    // clamped up. A window 1300 wide with labelX 1254 gets width 75, so the window becomes 1254 +
    // 75 + 4 = 1333. A window 900 wide with labelX 1144 stays 900.
    if (labelsShown && labelX < g.windowWidth)
        g.windowWidth = std::max(g.windowWidth, labelX + labelWidth + kWindowEdgeMargin);
    g.controls.push_back(StatusBox(row.id, zoom, z, options.showStatus));
}

// Only layouts 0 and 1 produce entries, each kind covering all 16 slots unless narrowed. In layout
// 1 histograms skip slots 8–13. Small text lists every slot, but slots 9–11 are disabled without
// the grey look.
void GreyMenus(int layout, LayoutGeometry& g) {
    using namespace GaugeKind;
    auto all = [&](int kind) {
        for (int s = 0; s < 16; ++s) g.menuItems.push_back({s, kind, true});
    };
    if (layout == 0) {
        for (int kind : {SmallText, LargeText, LargeRamp}) all(kind);
    } else if (layout == 1) {
        for (int kind : {BarText, Dial, HugeText, LargeDial, LargeRamp, LargeText}) all(kind);
        for (int s : {0, 1, 2, 3, 4, 5, 6, 7, 14, 15}) g.menuItems.push_back({s, Histogram, true});
        for (int s = 0; s < 16; ++s) g.menuItems.push_back({s, SmallText, s < 9 || s > 11});
    }
}

}  // namespace

// Unknown ids still record the zoom but keep layout 5, arranges false and no window size. windowX
// keeps its default of 4. windowY is the row's value only at zoom 100 and 5 otherwise.
LayoutGeometry ComputeLayoutGeometry(int layout, int zoomPercent, const CellPositionSections& sections,
                                     const LayoutOptions& options) {
    LayoutGeometry g;
    g.zoom = zoomPercent;
    const LayoutRow* row = FindLayout(layout);
    if (!row) return g;  // layout 5 and unknown ids: anchors and regions cleared, nothing else

    const double z = zoomPercent * 0.01;
    g.layout = layout;
    g.arranges = true;
    g.layerPair = row->layerPair;
    GreyMenus(layout, g);
    FillTouch(*row, z, g);
    FillAnchors(*row, sections, g);
    FillCells(*row, z, g);

    const WindowSize& size = options.showStatus ? row->shown : row->hidden;
    g.resizeWindow = true;
    g.windowWidth = size.w.Value(zoomPercent, z);
    g.windowHeight = size.h.Value(zoomPercent, z);
    g.windowY = zoomPercent == 100 ? size.yAt100 : 5;
    // Must follow the window size above, since label widths and any window growth read
    // windowWidth.
    PlaceControls(*row, zoomPercent, z, options, g);
    return g;
}

// Area right 1920, frame 8 on each side and a window 1900 wide asked at x −10: counted from 0, the
// right edge is 0 + 8 + 1900 + 8 = 1916, so the overflow is 0.
int Overflow(const WindowBox& window, const ui::ScreenArea& screen) {
    const ui::Rect& area = screen.available;
    const int right = std::max(window.x, area.left) + screen.frame.left + window.width + screen.frame.right;
    const int bottom = std::max(window.y, area.top) + screen.frame.top + window.height + screen.frame.bottom;
    return std::max(0, right - area.right) + std::max(0, bottom - area.bottom);
}

int ZoomThatFits(int askedZoom, const ui::ScreenArea& screen,
                 const std::function<WindowBox(int zoom)>& windowAt) {
    // Window sizes do not always shrink with the zoom (some layouts are smaller at 100 than just
    // below it), so every zoom below the asked one is tried, largest first.
    int best = askedZoom;
    int least = Overflow(windowAt(askedZoom), screen);
    // Stops at the first zoom with no overflow. A strict less-than keeps the larger zoom on ties.
    for (int zoom = askedZoom - 1; zoom >= 1 && least > 0; --zoom) {
        const int over = Overflow(windowAt(zoom), screen);
        if (over < least) {
            best = zoom;
            least = over;
        }
    }
    return best;
}

// The window size does not depend on anchors, so empty sections suffice. A layout without a row
// gives an all-zero box.
WindowBox LayoutWindow(int layout, int zoomPercent, const LayoutOptions& options) {
    static const CellPositionSections kNoSections{};
    const LayoutGeometry g = ComputeLayoutGeometry(layout, zoomPercent, kNoSections, options);
    if (!g.resizeWindow) return {};
    return {g.windowX, g.windowY, g.windowWidth, g.windowHeight};
}

}  // namespace display
