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

    // Asked to end from outside (a signal, --quit-after): boxes and dialogs that are open close as
    // Cancel would, then the window closes as its close button does (printing its title first when
    // asked); a window that is already closing goes on with its shut-down. On the user-interface thread.
    void EndFromOutside(bool printTitle);

    // Where the settings live when not in the per-user store (tests).
    std::string settingsPath;
    CMainWindow* m_pMainWnd = nullptr;  // while the window runs

  private:
    ui::Host& m_host;
};
