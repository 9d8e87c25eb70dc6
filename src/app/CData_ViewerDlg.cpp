#include "app/CData_ViewerDlg.h"

CData_ViewerDlg::CData_ViewerDlg(ui::Host& host, io::Clock& clock) : m_host(host), m_clock(clock) {}

CData_ViewerDlg::~CData_ViewerDlg() {
    // Readers and playback use members of every room: they end before any member goes.
    StopPlayback();
    if (ShutDownLinks(false)) return;
    // A reader that would not end still uses members: wait for it, and for the handle it then closes.
    for (io::Worker* reader : {&m_hSerialThread, &m_hTcpThread, &m_hUsbThread}) {
        while (!reader->StopAndJoin(std::chrono::hours(1))) {
        }
    }
}
