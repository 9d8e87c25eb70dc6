#include "platform/ui/qt/EndRequest.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

#include "platform/io/WriteInProgress.h"

namespace ui::qt {

namespace {

// The signal handler may only write to a descriptor; the event loop watches the other end.
int g_pipe[2] = {-1, -1};
// Set once an event loop has run: before that nobody reads the pipe (start-up may still be loading),
// and as nothing has changed yet that would need saving, a request ends the program at once.
volatile std::sig_atomic_t g_loopRan = 0;

void OnEndSignal(int signal) {
    if (!g_loopRan) {
        if (io::HoldEndSignal(signal)) return;
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
        ::raise(signal);
        return;
    }
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

void SetEndSignalHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : io::kEndSignals) ::sigaction(signal, &action, nullptr);
}

struct EndRequestState {
    QPointer<QSocketNotifier> notifier;
    std::function<void()> action;
};
EndRequestState& State() {
    static EndRequestState state;
    return state;
}

void DrainPipe() {
    unsigned char byte;
    while (::read(g_pipe[0], &byte, 1) == 1) {
    }
}

}  // namespace

void OnEndRequest(std::function<void()> action) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    EndRequestState& state = State();
    state.action = std::move(action);
    if (!state.notifier) {
        state.notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, app);
        QObject::connect(state.notifier, &QSocketNotifier::activated, state.notifier, [] {
            DrainPipe();
            // One request is handled in order; the next one ends the process as the signal does.
            SetEndSignalHandler(SIG_DFL);
            if (auto run = State().action) run();
        });
    }
    DrainPipe();
    // Posted events run in order, so this one marks the first loop before any work posted later.
    if (!g_loopRan)
        QMetaObject::invokeMethod(
            state.notifier, [] { g_loopRan = 1; }, Qt::QueuedConnection);
    SetEndSignalHandler(OnEndSignal);
}

}  // namespace ui::qt
