/*
 * Binary N2K frame parsing that never consumes input: always returns 0.
 */
#include "app/CData_ViewerDlg.h"

int CData_ViewerDlg::ParseBinaryN2kFrames(const std::uint8_t*, int) {
    return 0;
}
