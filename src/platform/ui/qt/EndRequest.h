#pragma once
// A request from outside to end the program (SIGTERM from the session or a service manager, Ctrl+C in
// a terminal, SIGHUP when the terminal goes) turned into work on the user-interface thread, so the
// program can close its window and shut down in its own order instead of dying where it stands.
#include <functional>

namespace ui::qt {

// From now on SIGTERM, SIGINT and SIGHUP run action on the user-interface thread (through the event
// loop; call this on that thread once the application exists). Only the first request is handled so:
// afterwards the three signals have their default effect again, so a program that cannot close still
// ends on a second request (one that comes while a file is being replaced ends it once the file is
// whole, see io::WriteInProgress). A later call replaces the action and arms the signals again. A request
// that comes before any event loop has run (start-up still loading) ends the process at once, as the
// signal's default does.
void OnEndRequest(std::function<void()> action);

}  // namespace ui::qt
