#pragma once
// The screen layouts: where the gauge cells sit, which parts of the window a right click or a touch
// hits, where the buttons and the status box go and how large the window is, for each display model
// at a given zoom. A pure function of the layout id, the zoom and the cell-position sections.
#include <array>
#include <functional>
#include <vector>

#include "app/DefaultCellPositions.h"
#include "platform/gfx/Types.h"
#include "platform/ui/Geometry.h"

namespace display {

// Rectangles as the layout computes them; a region made from one puts swapped corners in order.
using Rect = gfx::Rect;

constexpr int kCellCount = 42;
constexpr int kTouchRegionCount = 4;
// Touch regions by meaning.
enum TouchRegion { kTouchNextPage = 0, kTouchSwitchPanel = 1, kTouchHomePage = 2, kTouchMenu = 3 };

// Ids of the main window's controls that layouts place.
constexpr int kCommandButtonIds[8] = {1004, 1006, 1002, 1005, 1007, 1003, 1181, 1024};
constexpr int kSwitchButtonFirstId = 1534;
constexpr int kSwitchLabelFirstId = 1068;
constexpr int kStatusBoxId = 1569;
constexpr int kSwitchCount = 12;

struct ControlPlacement {
    int id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool shown = true;
    bool operator==(const ControlPlacement&) const = default;
};

// A gauge-kind item of a slot's menu that the layout does not offer.
struct MenuItemState {
    int slot;
    int kind;
    bool grayed;  // false: disabled without the grey look
    bool operator==(const MenuItemState&) const = default;
};

// What the layout routine needs besides the layout and zoom.
struct LayoutOptions {
    int switchMode = 0;
    int switchCount = 0;
    bool showStatus = false;
};

struct LayoutGeometry {
    int layout = 5;         // the layout in force (unknown ids give 5)
    int zoom = 100;         // the zoom percent it is computed at
    bool arranges = false;  // false: nothing but clearing anchors and regions (layout 5)
    std::array<int, kCellAnchorCount> cellX{}, cellY{};
    std::array<Rect, kCellCount> cells{};
    bool hasTouch = false;
    std::array<Rect, kTouchRegionCount> touch{};  // indexed by TouchRegion
    int layerPair = -1;                           // which pair of layer bitmaps the layout selects (-1 none)
    std::vector<ControlPlacement> controls;       // command buttons, switch buttons and labels, status box
    std::vector<MenuItemState> menuItems;         // items not offered (all others are enabled)
    bool resizeWindow = false;
    int windowX = 4, windowY = 5, windowWidth = 0, windowHeight = 0;
};

LayoutGeometry ComputeLayoutGeometry(int layout, int zoomPercent, const CellPositionSections& sections,
                                     const LayoutOptions& options);

// Where a window goes: its frame's top-left on the screen and its client area's size.
struct WindowBox {
    int x = 0, y = 0, width = 0, height = 0;
};

// How far the window with its frame goes past the right and bottom edges of the screen's available area,
// the two added (0: it fits). A window asked left of or above the area is counted from the area's edge,
// where the window manager puts it.
int Overflow(const WindowBox& window, const ui::ScreenArea& screen);

// The zoom in force for a window asked at askedZoom (1..200, whole percent): askedZoom when the window
// fits the screen, else the largest zoom below it at which it fits; when none does, the largest of
// those at which the window goes least past the screen.
int ZoomThatFits(int askedZoom, const ui::ScreenArea& screen,
                 const std::function<WindowBox(int zoom)>& windowAt);

// The window a layout asks for at a zoom (layouts that do not size the window give an empty box).
WindowBox LayoutWindow(int layout, int zoomPercent, const LayoutOptions& options);

// The cell a client point falls in: the first region holding it, or -1.
int HitCell(const std::array<Rect, kCellCount>& cells, int x, int y);

// Every layout id that arranges the window, in table order.
inline constexpr std::array<int, 15> kLayoutIds = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

}  // namespace display
