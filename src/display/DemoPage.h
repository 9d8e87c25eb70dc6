#pragma once
// A full page of gauges for each layout, for people to look at (the layout pictures) and for the
// painter's benchmark: every kind the layout draws, spread over its cells, with moving levels.
#include "app/CData_ViewerDlg.h"

namespace display {

// Gives the cell-position sections the built-in values leave empty a plain grid for their layouts.
void FillEmptySectionsWithGrids(CellSections& x, CellSections& y);

// Puts 16 gauges of the kinds the layout draws on its cells into the draw list, with values and names;
// step moves the levels.
void FillDemoPage(CData_ViewerDlg& dlg, int layout, int step = 0);

}  // namespace display
