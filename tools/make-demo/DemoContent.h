#pragma once
// What the demo project holds: the sixteen channels with their labels and sources, the pages of gauges,
// the options and calibration tables, and the theme's cell positions.
#include <array>
#include <cstdint>
#include <string>

#include "app/CData_ViewerDlg.h"
#include "prefs/OptionsTable.h"

namespace demo {

// The screen layout the demo runs in (every gauge kind is drawn there) and its page count.
inline constexpr int kDisplayType = 14;
inline constexpr int kPageCount = 4;

// Channel labels 0..15 (the display label table's first rows).
extern const std::array<const char*, 16> kChannelLabels;

// Fills the window object's labels, switch names and label settings as the demo's label table has them.
void FillLabels(CData_ViewerDlg& dlg);
// Fills the page table image: gauge kinds and cells of the demo's pages.
void FillPages(CData_ViewerDlg::PageImage& pages);
// The options image: layout, pages, channel flags (two calibrated channels), one alarm window and the
// NMEA 2000 sources of the gauge slots.
prefs::OptionsImage OptionsImage();

// One calibration table: 256 lines as the calibration editor saves them.
std::string CalibrationTableFile(int table);

// The cell-position section the demo's layout uses (its gauges sit at these anchors).
struct Section {
    std::array<int, 48> x{}, y{};
};
Section DemoLayoutSection();

}  // namespace demo
