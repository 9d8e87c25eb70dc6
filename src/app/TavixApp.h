#pragma once
// The application object: prepares the process, runs the main window modally until it closes, and ends.
#include <string>

#include "platform/ui/Host.h"

class CMainWindow;

class CTavixApp {
  public:
    explicit CTavixApp(ui::Host& host) : m_host(host) {}

    // Runs the main window; when it closes the program ends, so this always returns false.
    bool InitInstance();

    // Where the settings live when not in the per-user store (tests).
    std::string settingsPath;
    CMainWindow* m_pMainWnd = nullptr;  // while the window runs

  private:
    ui::Host& m_host;
};
