// Playback of a read-only log file arrives with its window and thread; until then RECORD on such a
// file starts nothing and there is nothing to stop.
#include "app/CData_ViewerDlg.h"

void CData_ViewerDlg::StartOrStopPlayback() {}
void CData_ViewerDlg::StopPlayback() {}
