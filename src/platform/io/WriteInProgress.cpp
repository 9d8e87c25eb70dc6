#include "platform/io/WriteInProgress.h"

#include <atomic>
#include <mutex>

namespace io {

namespace {

std::mutex g_mx;   // the count and the saved actions, outside signal handlers
int g_writes = 0;  // under g_mx
struct sigaction g_saved[std::size(kEndSignals)];
// Read by the signal handlers: whether a write is in progress, and the signal kept until it ends.
std::atomic<bool> g_writing{false};
std::atomic<int> g_held{0};

void EndAtOnce(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
}

void HoldOrEnd(int signal) {
    if (!HoldEndSignal(signal)) EndAtOnce(signal);
}

}  // namespace

bool HoldEndSignal(int signal) {
    if (!g_writing.load()) return false;
    int none = 0;
    if (!g_held.compare_exchange_strong(none, signal)) return false;
    // The write may have ended meanwhile, past the point where it raises what is held: take it back.
    int mine = signal;
    return g_writing.load() || !g_held.compare_exchange_strong(mine, 0);
}

WriteInProgress::WriteInProgress() {
    std::lock_guard lock(g_mx);
    if (g_writes++ > 0) return;
    g_writing = true;
    // A signal with its default effect would end the process mid-write: it is held instead. A handler
    // of the program's own stays; it asks HoldEndSignal itself.
    struct sigaction hold {};
    hold.sa_handler = HoldOrEnd;
    sigemptyset(&hold.sa_mask);
    hold.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
        ::sigaction(kEndSignals[i], nullptr, &g_saved[i]);
        if (g_saved[i].sa_handler == SIG_DFL) ::sigaction(kEndSignals[i], &hold, nullptr);
    }
}

WriteInProgress::~WriteInProgress() {
    std::lock_guard lock(g_mx);
    if (--g_writes > 0) return;
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
        struct sigaction now {};
        ::sigaction(kEndSignals[i], nullptr, &now);
        if (now.sa_handler == HoldOrEnd) ::sigaction(kEndSignals[i], &g_saved[i], nullptr);
    }
    g_writing = false;
    if (const int held = g_held.exchange(0)) EndAtOnce(held);
}

}  // namespace io
