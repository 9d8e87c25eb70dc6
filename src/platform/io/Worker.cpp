/*
 * Runs one body at a time on its own thread and lets any thread end it by request. RequestStop
 * sets an atomic flag under the mutex and notifies the condition variable that SleepFor and
 * StopAndJoin wait on. It also writes to an eventfd, which WaitFd polls beside the caller's
 * descriptor. When the body returns, the thread wrapper sets finished_ under the same mutex, and
 * Start and StopAndJoin check that flag before joining.
 */
#include "platform/io/Worker.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace io {

Worker::Worker() {
    // Nonblocking, so Start can drain it until read fails and RequestStop's write never blocks. If
    // creation fails, wakeFd_ is -1 and WaitFd polls the caller's descriptor alone.
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

Worker::~Worker() {
    if (thread_.joinable()) {
        RequestStop();
        // A body that owns its worker and drops it cannot join itself.
        if (IsCurrentThread()) {
            thread_.detach();
        } else {
            thread_.join();
        }
    }
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

bool Worker::Start(std::function<void(Worker&)> body) {
    // A previous run whose body has returned is joined here so the thread object can be reused;
    // one whose body is still running makes Start return false.
    if (thread_.joinable()) {
        std::unique_lock lock(mx_);
        if (!finished_) return false;
        lock.unlock();
        thread_.join();
    }
    // The old stop is cleared and the eventfd counter drained, so a stop meant for the last run
    // cannot wake the new body's WaitFd at once.
    stop_ = false;
    if (wakeFd_ >= 0) {
        std::uint64_t drain;
        while (::read(wakeFd_, &drain, sizeof drain) > 0) {
        }
    }
    {
        std::lock_guard lock(mx_);
        finished_ = false;
    }
    running_ = true;
    thread_ = std::thread([this, body = std::move(body)] {
        body(*this);
        running_ = false;
        std::lock_guard lock(mx_);
        finished_ = true;
        cv_.notify_all();
    });
    return true;
}

void Worker::RequestStop() {
    {
        std::lock_guard lock(mx_);
        // stop_ is set under mx_ so a waiter cannot test the predicate, miss the flag and then
        // miss the notify.
        stop_ = true;
    }
    cv_.notify_all();
    if (wakeFd_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(wakeFd_, &one, sizeof one);
    }
}

bool Worker::SleepFor(std::chrono::milliseconds ms) {
    std::unique_lock lock(mx_);
    // wait_for returns the predicate's value, so this is true only when the whole ms passed
    // without a stop.
    return !cv_.wait_for(lock, ms, [this] { return stop_.load(); });
}

Worker::Wait Worker::WaitFd(int fd, short events, std::chrono::milliseconds timeout) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + timeout;
    for (;;) {
        if (stop_.load()) return Wait::Stopped;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
        pollfd fds[2] = {{fd, events, 0}, {wakeFd_, POLLIN, 0}};
        const int n =
            ::poll(fds, wakeFd_ >= 0 ? 2 : 1, static_cast<int>(std::max<long long>(0, left.count())));
        // Checked again after poll, so a stop that arrives together with a ready fd returns
        // Stopped.
        if (stop_.load()) return Wait::Stopped;
        if (n < 0) {
            if (errno == EINTR) continue;
            return Wait::Failed;
        }
        if (n == 0) return Wait::Timeout;
        if (fds[0].revents & (POLLERR | POLLNVAL)) return Wait::Failed;
        if (fds[0].revents & (events | POLLHUP)) return Wait::Ready;
        // Reached when poll woke for neither error nor the asked events; the loop polls again for
        // the time left.
        if (clock::now() >= deadline) return Wait::Timeout;
    }
}

bool Worker::StopAndJoin(std::chrono::milliseconds bound) {
    if (!thread_.joinable()) return true;
    RequestStop();
    // The worker's own thread cannot join itself, but it still receives the stop request.
    if (IsCurrentThread()) return false;
    std::unique_lock lock(mx_);
    // Waiting for finished_ keeps the wait bounded; join then only reaps a thread whose body has
    // already returned.
    if (!cv_.wait_for(lock, bound, [this] { return finished_; })) return false;
    lock.unlock();
    thread_.join();
    return true;
}

bool Worker::IsCurrentThread() const {
    return thread_.joinable() && thread_.get_id() == std::this_thread::get_id();
}

}  // namespace io
