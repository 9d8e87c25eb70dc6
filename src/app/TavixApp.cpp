#include "app/TavixApp.h"

#include <csignal>
#include <cstdio>

#include "app/MainWindow.h"

namespace {

// Sockets need no start-up here; a peer that goes away must not end the program with SIGPIPE.
bool InitSockets() {
    return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
}

}  // namespace

bool CTavixApp::InitInstance() {
    if (!InitSockets()) {
        m_host.MessageBox("Windows sockets initialization failed.", "", ui::MB_OK);
        return false;
    }
    CData_ViewerDlg dlg(m_host);
    if (!settingsPath.empty()) dlg.m_strSettingsPath = settingsPath;
    CMainWindow window(dlg);
    m_pMainWnd = &window;
    window.DoModal();
    m_pMainWnd = nullptr;
    return false;
}

void CTavixApp::EndFromOutside(bool printTitle) {
    m_host.EndRequested();
    ui::Dialog* window = m_pMainWnd;
    if (!window) return;
    if (printTitle) {
        std::printf("%s\n", window->GetWindowText().c_str());
        std::fflush(stdout);
    }
    if (window->IsWindow() && !window->IsEnded()) window->InputClose();
}
