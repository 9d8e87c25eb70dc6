// Calls the reader cycle makes into parts that arrive later (switch control, the capture files and
// the colour display records). They do nothing yet; each moves to its own room when that part lands.
#include <cstdint>
#include <string>

#include "app/CData_ViewerDlg.h"

void CData_ViewerDlg::ApplySwitchStatus(const std::string&) {}
void CData_ViewerDlg::CaptureTimedRecord(int, const std::uint8_t*, int, bool) {}
void CData_ViewerDlg::WriteTextLogLine(const std::string&) {}
void CData_ViewerDlg::LogN2kBinaryBlock(const std::uint8_t*, int) {}
