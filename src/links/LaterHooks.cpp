// Calls the reader cycle makes into parts that arrive later (switch control). They do nothing yet;
// each moves to its own room when that part lands.
#include <cstdint>
#include <string>

#include "app/CData_ViewerDlg.h"

void CData_ViewerDlg::ApplySwitchStatus(const std::string&) {}
