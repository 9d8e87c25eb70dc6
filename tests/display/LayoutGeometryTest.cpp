#include <gtest/gtest.h>

#include <algorithm>

#include "app/DefaultCellPositions.h"
#include "app/GaugeStyle.h"
#include "display/LayoutGeometry.h"
#include "platform/gfx/Rgn.h"

using namespace display;

namespace {

bool EmptyRegion(const Rect& r) {
    return gfx::Rgn(r.left, r.top, r.right, r.bottom).IsEmpty();
}

const ControlPlacement* Control(const LayoutGeometry& g, int id) {
    for (const ControlPlacement& c : g.controls)
        if (c.id == id) return &c;
    return nullptr;
}

struct WindowCase {
    int layout, zoom;
    bool status;
    int width, height, y;
    int buttonColumn;
};

}  // namespace

TEST(LayoutGeometry, WindowSizeAndButtonColumnPerLayoutAndZoom) {
    const WindowCase cases[] = {
        {0, 100, false, 540, 200, 5, 450},     {0, 150, true, 540, 200, 5, 450},
        {1, 100, false, 800, 340, 5, 700},     {1, 150, true, 800, 600, 5, 700},
        {2, 100, false, 1200, 360, 5, 1100},   {2, 150, false, 1807, 550, 5, 1650},
        {2, 150, true, 900, 340, 5, 1650},     {3, 100, false, 800, 570, 6, 680},
        {6, 150, false, 1125, 865, 5, 1020},   {3, 100, true, 950, 700, 5, 680},
        {7, 100, false, 820, 580, 6, 680},     {9, 150, false, 1220, 870, 5, 1020},
        {7, 100, true, 820, 720, 5, 680},      {7, 150, true, 1220, 1090, 5, 1020},
        {8, 100, false, 780, 960, 5, 650},     {8, 150, false, 1095, 1435, 5, 975},
        {8, 150, true, 780, 860, 5, 975},      {4, 100, false, 780, 850, 5, 650},
        {10, 150, false, 1095, 1270, 5, 975},  {10, 100, true, 780, 860, 5, 650},
        {11, 150, false, 1350, 580, 5, 1210},  {11, 100, true, 1340, 720, 5, 1210},
        {12, 150, false, 625, 845, 5, 480},    {12, 100, true, 600, 880, 5, 480},
        {13, 100, false, 1380, 850, 5, 1230},  {13, 150, false, 2087, 1305, 5, 1845},
        {13, 150, true, 2087, 1480, 5, 1845},  {14, 100, false, 1370, 850, 5, 1230},
        {14, 150, false, 1987, 1270, 5, 1845}, {14, 100, true, 1360, 960, 5, 1230},
        {14, 150, true, 1950, 1450, 5, 1845},
    };
    CellPositionSections sections = DefaultCellPositions();
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "layout " << c.layout << " zoom " << c.zoom << " status " << c.status);
        LayoutGeometry g = ComputeLayoutGeometry(c.layout, c.zoom, sections, {0, 0, c.status});
        EXPECT_TRUE(g.arranges);
        EXPECT_TRUE(g.resizeWindow);
        EXPECT_EQ(g.windowWidth, c.width);
        EXPECT_EQ(g.windowHeight, c.height);
        EXPECT_EQ(g.windowX, 4);
        EXPECT_EQ(g.windowY, c.y);
        ASSERT_NE(Control(g, 1004), nullptr);
        EXPECT_EQ(Control(g, 1004)->x, c.buttonColumn);
        int second = (c.layout == 11 || c.layout == 12) ? 44 : 40;
        EXPECT_EQ(Control(g, 1006)->x, c.buttonColumn + second);
    }
}

TEST(LayoutGeometry, FirstCellAndCellCountPerLayoutWithTheBuiltInSections) {
    struct Case {
        int layout, zoom;
        Rect cell0;
        int cells;  // regions with an area (the rest are empty); -1: not checked
    };
    // Sections 6, 8 and 10 are empty without a theme: layouts 3, 4, 6, 8 and 10 put every cell at
    // the origin, so their regions have no area. Section 11's last two rows share one y, so layout
    // 11's row 6 has no height; section 14's anchor 41 and row 7 lie at y 0, so cell 41 has none.
    const Case cases[] = {
        {0, 100, {20, 20, 260, 45}, 4},    {0, 150, {20, 20, 260, 45}, 4},
        {1, 100, {20, 20, 180, 80}, 16},   {1, 150, {20, 20, 180, 80}, 16},
        {2, 100, {20, 20, 200, 80}, 24},   {2, 150, {20, 20, 290, 110}, 24},
        {3, 100, {20, 20, 20, 20}, -1},    {6, 150, {20, 20, 20, 20}, -1},
        {4, 100, {20, 20, 20, 20}, -1},    {10, 150, {20, 20, 20, 20}, -1},
        {8, 100, {20, 20, 20, 20}, -1},    {7, 100, {20, 20, 180, 100}, 42},
        {9, 150, {20, 20, 260, 140}, 42},  {11, 100, {20, 20, 290, 100}, 36},
        {11, 150, {20, 20, 290, 100}, 36}, {12, 100, {20, 20, 170, 120}, 32},
        {12, 150, {20, 20, 170, 120}, 32}, {13, 100, {20, 20, 200, 223}, 41},
        {13, 150, {20, 20, 290, 324}, 41}, {14, 100, {20, 20, 200, 223}, 41},
        {14, 150, {20, 20, 290, 324}, 41},
    };
    CellPositionSections sections = DefaultCellPositions();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " zoom " << c.zoom);
        LayoutGeometry g = ComputeLayoutGeometry(c.layout, c.zoom, sections, {});
        EXPECT_EQ(g.cells[0], c.cell0);
        if (c.cells < 0) continue;
        for (int cell = 0; cell < kCellCount; ++cell)
            EXPECT_EQ(!EmptyRegion(g.cells[cell]), cell < c.cells) << cell;
    }
}

TEST(LayoutGeometry, Layout5AndUnknownIdsChangeNothingButClearAnchorsAndRegions) {
    CellPositionSections sections = DefaultCellPositions();
    for (int layout : {5, 15, 20, 255, -1}) {
        SCOPED_TRACE(layout);
        LayoutGeometry g = ComputeLayoutGeometry(layout, 150, sections, {1, 12, true});
        EXPECT_FALSE(g.arranges);
        EXPECT_EQ(g.layout, 5);
        EXPECT_FALSE(g.resizeWindow);
        EXPECT_TRUE(g.controls.empty());
        EXPECT_TRUE(g.menuItems.empty());
        EXPECT_FALSE(g.hasTouch);
        EXPECT_EQ(g.layerPair, -1);
        for (int c = 0; c < kCellAnchorCount; ++c) EXPECT_EQ(g.cellX[c] | g.cellY[c], 0);
        for (const Rect& r : g.cells) EXPECT_TRUE(EmptyRegion(r));
        EXPECT_EQ(HitCell(g.cells, 100, 100), -1);
    }
}

TEST(LayoutGeometry, CellRegionsFollowTheAnchorsAndTheZoom) {
    CellPositionSections sections = DefaultCellPositions();
    // Layout 2 takes section 2 and closes its last column at 980 (scaled) + 20.
    LayoutGeometry g100 = ComputeLayoutGeometry(2, 100, sections, {});
    EXPECT_EQ(g100.cells[5].right, 1000);
    EXPECT_EQ(g100.cells[0], (Rect{20, 20, 200, 80}));
    LayoutGeometry g150 = ComputeLayoutGeometry(2, 150, sections, {});
    EXPECT_EQ(g150.cells[5].right, 1490);
    EXPECT_EQ(g150.cells[1].left, 20 + 270);
    EXPECT_TRUE(EmptyRegion(g150.cells[24]));
    EXPECT_TRUE(EmptyRegion(g150.cells[41]));

    // Layout 13 uses section 14 (not 13), like layout 14; anchor 20 keeps its own place.
    LayoutGeometry g13 = ComputeLayoutGeometry(13, 100, sections, {});
    LayoutGeometry g14 = ComputeLayoutGeometry(14, 100, sections, {});
    EXPECT_EQ(g13.cellX, g14.cellX);
    EXPECT_EQ(g13.cellY, g14.cellY);
    EXPECT_EQ(g13.cellX[20], 340);
    EXPECT_EQ(g13.cellY[20], 354);
    EXPECT_EQ(g13.cells[7], (Rect{200, 223, 290, 280}));
    EXPECT_EQ(g13.cells[11].right, 1110);
    LayoutGeometry g13z = ComputeLayoutGeometry(13, 150, sections, {});
    EXPECT_EQ(g13z.cells[7], (Rect{290, 324, 425, 410}));
    EXPECT_EQ(g13z.cells[11].right, 1655);

    // Layout 7: section 7, 42 cells, last column ends at 610 (scaled) + 20.
    LayoutGeometry g7 = ComputeLayoutGeometry(7, 150, sections, {});
    EXPECT_EQ(g7.cells[0], (Rect{20, 20, 260, 140}));
    EXPECT_EQ(g7.cells[41].right, 935);
    EXPECT_FALSE(EmptyRegion(g7.cells[41]));

    // Layout 11 keeps its anchors unscaled and closes column 5 at 1040.
    LayoutGeometry g11 = ComputeLayoutGeometry(11, 150, sections, {});
    EXPECT_EQ(g11.cells[0], (Rect{20, 20, 290, 100}));
    EXPECT_EQ(g11.cells[5].right, 1040);

    // Four-column layouts close column 3 with R and still take the anchor six places on for the bottom.
    CellPositionSections themed = sections;
    for (int c = 0; c < kCellAnchorCount; ++c) {
        themed.x[10][c] = 150 * (c % 4);
        themed.y[10][c] = 70 * (c / 4);
    }
    LayoutGeometry g10 = ComputeLayoutGeometry(10, 100, themed, {});
    EXPECT_EQ(g10.cells[0], (Rect{20, 20, 170, 90}));
    EXPECT_EQ(g10.cells[3], (Rect{470, 20, 730, 160}));
    EXPECT_FALSE(EmptyRegion(g10.cells[39]));
    EXPECT_TRUE(EmptyRegion(g10.cells[40]));
}

TEST(LayoutGeometry, FixedLayoutsAndTouchRegions) {
    CellPositionSections sections = DefaultCellPositions();
    LayoutGeometry g0 = ComputeLayoutGeometry(0, 150, sections, {});
    EXPECT_EQ(g0.cells[3], (Rect{260, 50, 500, 75}));
    EXPECT_TRUE(EmptyRegion(g0.cells[4]));
    EXPECT_EQ(g0.cellX[3], 76);
    EXPECT_EQ(g0.cellY[7], 1);
    EXPECT_FALSE(g0.hasTouch);
    EXPECT_EQ(Control(g0, 1024)->y, 100);

    LayoutGeometry g1 = ComputeLayoutGeometry(1, 150, sections, {});
    EXPECT_EQ(g1.cells[0], (Rect{20, 20, 180, 80}));
    EXPECT_EQ(g1.cells[15], (Rect{500, 200, 660, 260}));
    EXPECT_EQ(g1.cellX[5], 180);
    EXPECT_EQ(g1.cellY[31], 15);

    LayoutGeometry g12 = ComputeLayoutGeometry(12, 150, sections, {});
    EXPECT_EQ(g12.cells[1], (Rect{170, 20, 245, 120}));
    EXPECT_EQ(g12.cells[31], (Rect{320, 720, 470, 820}));
    EXPECT_EQ(g12.cellY[36], 896);
    EXPECT_EQ(g12.touch[kTouchNextPage], (Rect{350, 400, 720, 820}));

    // Touch regions by meaning: top-left home page, top-right switch panel, bottom-left menu,
    // bottom-right next page; scaled in layout 2, not in layouts 3 and 6.
    LayoutGeometry g2 = ComputeLayoutGeometry(2, 150, sections, {});
    EXPECT_EQ(g2.touch[kTouchHomePage], (Rect{0, 0, 720, 135}));
    EXPECT_EQ(g2.touch[kTouchSwitchPanel], (Rect{720, 0, 1440, 135}));
    EXPECT_EQ(g2.touch[kTouchMenu], (Rect{0, 135, 720, 270}));
    EXPECT_EQ(g2.touch[kTouchNextPage], (Rect{720, 135, 1440, 270}));
    LayoutGeometry g3 = ComputeLayoutGeometry(3, 150, sections, {});
    EXPECT_EQ(g3.touch[kTouchNextPage], (Rect{350, 260, 720, 540}));
    EXPECT_EQ(g3.touch[kTouchHomePage], (Rect{0, 0, 350, 250}));
}

TEST(LayoutGeometry, SwitchControlsAndStatusBox) {
    CellPositionSections sections = DefaultCellPositions();
    LayoutGeometry g = ComputeLayoutGeometry(13, 100, sections, {2, 5, false});
    for (int i = 0; i < kSwitchCount; ++i) {
        const ControlPlacement* b = Control(g, kSwitchButtonFirstId + i);
        const ControlPlacement* l = Control(g, kSwitchLabelFirstId + i);
        EXPECT_EQ(*b, (ControlPlacement{kSwitchButtonFirstId + i, 1230, 138 + 32 * i, 32, 32, i < 5}));
        EXPECT_EQ(*l, (ControlPlacement{kSwitchLabelFirstId + i, 1274, 146 + 32 * i, 100, 18, i < 5}));
    }
    EXPECT_EQ(*Control(g, kStatusBoxId), (ControlPlacement{kStatusBoxId, 20, 860, 970, 100, false}));

    LayoutGeometry off = ComputeLayoutGeometry(2, 100, sections, {0, 12, true});
    EXPECT_FALSE(Control(off, kSwitchButtonFirstId)->shown);
    EXPECT_EQ(*Control(off, kStatusBoxId), (ControlPlacement{kStatusBoxId, 20, 450, 670, 100, true}));

    LayoutGeometry one = ComputeLayoutGeometry(1, 100, sections, {1, 12, false});
    EXPECT_FALSE(Control(one, kSwitchButtonFirstId)->shown);
    EXPECT_EQ(Control(one, kSwitchLabelFirstId)->x, 744);
}

TEST(LayoutGeometry, ShownSwitchLabelsHaveRoomForTheirTextInsideTheWindow) {
    // Eight characters of the dialog font need about 75 pixels. Where the window's edge is nearer, the
    // window grows (layout 2 at zoom 100: 1200 -> 1223); where the window leaves more, the labels
    // reach up to its edge. A label column outside the window (the status box shown at zoom 150 in
    // layout 2) moves nothing.
    CellPositionSections sections = DefaultCellPositions();
    const LayoutGeometry two = ComputeLayoutGeometry(2, 100, sections, {1, 12, false});
    EXPECT_EQ(two.windowWidth, 1223);
    EXPECT_EQ(Control(two, kSwitchLabelFirstId)->width, 75);
    EXPECT_EQ(Control(ComputeLayoutGeometry(14, 100, sections, {1, 12, false}), kSwitchLabelFirstId)->width,
              92);
    EXPECT_EQ(ComputeLayoutGeometry(2, 150, sections, {1, 3, true}).windowWidth, 900);
    EXPECT_EQ(ComputeLayoutGeometry(2, 100, sections, {0, 12, false}).windowWidth, 1200);  // no switches

    for (int layout : kLayoutIds)
        for (int zoom : {60, 80, 100, 125, 150, 200})
            for (bool status : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "layout " << layout << " zoom " << zoom << " status " << status);
                const LayoutGeometry g = ComputeLayoutGeometry(layout, zoom, sections, {1, 12, status});
                for (int i = 0; i < kSwitchCount; ++i) {
                    const ControlPlacement* l = Control(g, kSwitchLabelFirstId + i);
                    if (!l || !l->shown || l->x >= g.windowWidth) continue;
                    EXPECT_GE(l->width, 75);
                    EXPECT_LE(l->x + l->width, g.windowWidth);
                }
            }
}

TEST(LayoutGeometry, MenuItemsNotOfferedByLayouts0And1) {
    CellPositionSections sections = DefaultCellPositions();
    using namespace GaugeKind;
    EXPECT_EQ(ComputeLayoutGeometry(0, 100, sections, {}).menuItems.size(), 48u);
    LayoutGeometry g1 = ComputeLayoutGeometry(1, 100, sections, {});
    auto state = [&](int slot, int kind) -> int {  // 0 enabled, 1 grayed, 2 disabled
        for (const MenuItemState& m : g1.menuItems)
            if (m.slot == slot && m.kind == kind) return m.grayed ? 1 : 2;
        return 0;
    };
    EXPECT_EQ(state(3, Dial), 1);
    EXPECT_EQ(state(3, Data), 0);
    EXPECT_EQ(state(7, Histogram), 1);
    EXPECT_EQ(state(8, Histogram), 0);
    EXPECT_EQ(state(8, SmallText), 1);
    EXPECT_EQ(state(10, SmallText), 2);
    EXPECT_EQ(state(12, SmallText), 1);
    EXPECT_TRUE(ComputeLayoutGeometry(2, 100, sections, {}).menuItems.empty());
}

TEST(LayoutGeometry, HitCellTakesTheFirstRegionAndSkipsEmptyOnes) {
    std::array<Rect, kCellCount> cells{};
    cells[2] = {10, 10, 50, 50};
    cells[1] = {40, 40, 80, 80};
    cells[5] = {100, 100, 60, 60};  // swapped corners are put in order
    EXPECT_EQ(HitCell(cells, 45, 45), 1);
    EXPECT_EQ(HitCell(cells, 10, 10), 2);
    EXPECT_EQ(HitCell(cells, 50, 20), -1);  // right edge is outside
    EXPECT_EQ(HitCell(cells, 70, 70), 1);
    EXPECT_EQ(HitCell(cells, 90, 90), 5);
    EXPECT_EQ(HitCell(cells, 0, 0), -1);
}

// The zoom in force: the asked zoom when the window with its frame fits the screen's available area,
// else the largest whole percent below it that fits; none fitting, the one whose window goes least past.
TEST(ZoomThatFits, LargestZoomAtWhichTheFramedWindowFitsTheAvailableArea) {
    constexpr ui::FrameMargins kThin{1, 20, 1, 1};  // a light window manager's title bar and borders
    struct Case {
        const char* what;
        int layout;
        bool status;
        int asked;
        ui::Rect available;
        ui::FrameMargins frame;
        int zoom;
    };
    const Case cases[] = {
        // 1130 x 682 at 80; at 71 the frame's right edge is at 1025.
        {"demo layout on 1024 x 768", 14, false, 80, {0, 0, 1024, 768}, kThin, 70},
        {"a thicker frame takes more", 14, false, 80, {0, 0, 1024, 768}, {8, 30, 8, 8}, 69},
        // At 92 the window is 808 high with its frame at y 5.
        {"height binds on 1280 x 800", 14, false, 100, {0, 0, 1280, 800}, kThin, 91},
        {"a window that fits keeps its zoom", 14, false, 60, {0, 0, 1024, 768}, kThin, 60},
        {"no frame, no screen edge to spare", 14, false, 80, {0, 0, 1024, 768}, {}, 71},
        {"status box shown", 14, true, 80, {0, 0, 1024, 768}, kThin, 72},
        // 1200 wide at 100 but 1233 at 99: the window that fits at 100 keeps it, and one that does not
        // goes below 99.
        {"layout 2 fits at 100", 2, false, 100, {0, 0, 1210, 768}, kThin, 100},
        {"layout 2 one size down", 2, false, 100, {0, 0, 1200, 768}, kThin, 95},
        // A panel at the top: the window manager puts the frame below it, at y 30.
        {"a top panel pushes the window down", 14, false, 100, {0, 30, 1600, 768}, kThin, 84},
        {"an area right of a side panel", 14, false, 100, {100, 0, 1380, 1024}, kThin, 92},
        // A layout of fixed size gains nothing from another zoom.
        {"fixed size larger than the screen", 11, false, 80, {0, 0, 1024, 768}, kThin, 80},
        {"no zoom fits: the smallest window", 14, false, 80, {0, 0, 100, 100}, kThin, 1},
        {"layout 5 leaves the window as it is", 5, false, 150, {0, 0, 640, 480}, kThin, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LayoutOptions options{0, 0, c.status};
        const ui::ScreenArea screen{c.available, c.frame};
        EXPECT_EQ(
            ZoomThatFits(c.asked, screen, [&](int zoom) { return LayoutWindow(c.layout, zoom, options); }),
            c.zoom);
    }
}
