#pragma once
// Tests wait for what another thread or process brings about by polling the condition, never by a
// fixed sleep. The limit is generous: only a fault reaches it, so a loaded machine does not fail a
// right program.
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

namespace testsupport {

// Polls done until it holds or limit passes; false when it never held.
inline bool Eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The kernel's id of the calling thread, for WaitsForMutex.
inline pid_t ThisThreadId() {
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

// Whether this system shows what a thread waits on in the kernel (/proc/<tid>/syscall; some sandboxes
// do not): tests that watch a thread wait for a lock are skipped where it cannot be seen.
inline bool CanSeeThreadWaits() {
    std::ifstream file("/proc/self/syscall");
    long call = -1;
    return static_cast<bool>(file >> call);
}

// Whether thread tid of this process sleeps in the kernel waiting for mutex: the futex call a
// contended lock makes, on the mutex's own word (the first of the object). A test holding the mutex
// waits for this to know the other thread has come to the lock and stays there.
inline bool WaitsForMutex(pid_t tid, const std::mutex& mutex) {
    std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long call = -1;
    std::uintptr_t word = 0;
    if (!(file >> call >> std::hex >> word)) return false;  // "running", or the thread is gone
    return call == SYS_futex && word == reinterpret_cast<std::uintptr_t>(&mutex);
}

}  // namespace testsupport
