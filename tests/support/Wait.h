#pragma once
// Tests wait for what another thread or process brings about by polling the condition, never by a
// fixed sleep. The limit is generous: only a fault reaches it, so a loaded machine does not fail a
// right program.
#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <string>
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

// The kernel ids of this process's threads.
inline std::set<pid_t> ThreadIds() {
    std::set<pid_t> ids;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (const dirent* e = ::readdir(dir)) {
            if (e->d_name[0] != '.') ids.insert(static_cast<pid_t>(std::stol(e->d_name)));
        }
        ::closedir(dir);
    }
    return ids;
}

// Whether thread tid of this process sleeps in the kernel in poll, as a link reader waiting for data
// does (see CanSeeThreadWaits).
inline bool WaitsInPoll(pid_t tid) {
    std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long call = -1;
    if (!(file >> call)) return false;
#ifdef SYS_poll
    if (call == SYS_poll) return true;
#endif
    return call == SYS_ppoll;
}

}  // namespace testsupport
