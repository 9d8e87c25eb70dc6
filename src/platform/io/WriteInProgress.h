#pragma once
// A file being replaced (its temporary beside it, the settings store's lock) must not be left half done
// by a request to end the process that would end it where it stands: the default effect of TERM, INT
// or HUP, or the end-request handler before the program can save anything. Such a request is held
// while a write is in progress and takes effect, as the signal's default, when the last one ends.
#include <csignal>

namespace io {

// The signals by which the session, a terminal or a service manager ask the program to end.
inline constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

class WriteInProgress {
  public:
    WriteInProgress();
    ~WriteInProgress();
    WriteInProgress(const WriteInProgress&) = delete;
    WriteInProgress& operator=(const WriteInProgress&) = delete;
};

// For a handler of an end signal that is about to end the process: true when a write is in progress
// and the signal is kept until it ends. A second one while one is kept is not held. Async-signal-safe.
bool HoldEndSignal(int signal);

}  // namespace io
