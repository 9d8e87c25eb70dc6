#pragma once
// A thread that can always be stopped: a stop request, a wake-up descriptor for poll-based waits,
// interruptible sleeps and a bounded join. Nothing is ever killed.
#include <poll.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace io {

class Worker {
  public:
    Worker();
    ~Worker();  // requests stop and joins (without a bound: the body must end)
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Starts body on a new thread. False when already running.
    bool Start(std::function<void(Worker&)> body);
    bool Running() const { return running_.load(); }

    void RequestStop();  // sets the flag and wakes every wait
    bool StopRequested() const { return stop_.load(); }

    // Sleeps up to ms; returns false at once when a stop is requested.
    bool SleepFor(std::chrono::milliseconds ms);
    // A descriptor that becomes readable when a stop is requested (for poll() with the link's fd).
    int WakeFd() const { return wakeFd_; }

    enum class Wait { Ready, Timeout, Stopped, Failed };
    // Waits up to timeout until fd has any of events (POLLIN, POLLOUT), or a stop is requested.
    // A stop wins over a ready fd. EINTR restarts the wait with the time that is left.
    Wait WaitFd(int fd, short events, std::chrono::milliseconds timeout);

    // Requests stop and joins, waiting at most bound. True when the thread has ended.
    bool StopAndJoin(std::chrono::milliseconds bound = std::chrono::milliseconds(5000));
    // True when called on this worker's own thread.
    bool IsCurrentThread() const;

  private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
    std::mutex mx_;
    std::condition_variable cv_;
    bool finished_ = true;
    int wakeFd_ = -1;
};

}  // namespace io
