#pragma once
// The application object: prepares the process, runs the main window until it closes, and ends.
#include <functional>
#include <string>

#include "app/CData_ViewerDlg.h"
#include "platform/ui/Host.h"

class CTavixApp {
  public:
    explicit CTavixApp(ui::Host& host) : m_host(host) {}

    // Runs the main window; when it closes the program ends, so this always returns false.
    bool InitInstance();

    // Shows the started window and returns when the user has closed it (the desktop's event loop; tests
    // leave it empty).
    std::function<void(CData_ViewerDlg&)> runWindow;
    // Where the settings live when not in the per-user store (tests, the demo).
    std::string settingsPath;

    CData_ViewerDlg* m_pMainWnd = nullptr;  // while the window runs

  private:
    ui::Host& m_host;
};
