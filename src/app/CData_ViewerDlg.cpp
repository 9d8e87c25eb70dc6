#include "app/CData_ViewerDlg.h"

CData_ViewerDlg::CData_ViewerDlg(ui::Host& host, io::Clock& clock) : m_host(host), m_clock(clock) {}

CData_ViewerDlg::~CData_ViewerDlg() {
    // Readers and playback use members of every room: they end before any member goes.
    StopPlayback();
    ShutDownLinks();
}
