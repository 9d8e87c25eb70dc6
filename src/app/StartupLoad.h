#pragma once
// Start-up loading of the project's tables and the working fields unpacked from them.
#include <string>

namespace app {

// A layout id the layout tables know (0..14); any other behaves as layout 5, which draws nothing.
int BoundedDisplayType(int displayType);
// The number of pages the PAGE button walks: at most the 16 pages the page table holds.
int BoundedPageCount(int pageCount);

// "Calibration Table %d " for table i (the title the file dialog shows when the project names none).
std::string CalibrationTableTitle(int table);

}  // namespace app
