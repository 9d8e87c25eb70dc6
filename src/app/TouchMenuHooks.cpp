// What a touch tap opens that unit control provides: the switch panel and the tachometer window.
#include "app/CData_ViewerDlg.h"

void CData_ViewerDlg::TouchOpenSwitchPanel() {}

void CData_ViewerDlg::TouchOpenTachAdjust() {}
