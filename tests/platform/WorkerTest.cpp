/*
 * Tests io::Worker, which runs a body on a background thread and passes the worker itself to that
 * body, so the body can block in SleepFor or WaitFd and still be woken by a stop. Each threaded
 * test has the body set an atomic flag and spins until it is set. It then stops the worker and
 * checks how the blocking call returned. Other tests call WaitFd from the test thread, restart
 * after a stop, refuse a second Start while running, and rely on the destructor to join a running
 * body.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

#include "platform/io/Worker.h"

using namespace std::chrono_literals;

namespace {

// Owns both ends of a pipe for the test's lifetime. Nothing is written unless a test does so,
// which keeps the read end unreadable: a poll on it ends only by timeout or by a stop.
struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(fds), 0); }
    ~Pipe() {
        ::close(fds[0]);
        ::close(fds[1]);
    }
};

TEST(Worker, StopWhileSleepingJoinsAtOnce) {
    io::Worker worker;
    std::atomic<bool> sleeping{false};
    std::atomic<int> sleepResult{-1};
    ASSERT_TRUE(worker.Start([&](io::Worker& self) {
        sleeping = true;
        sleepResult = self.SleepFor(1h) ? 1 : 0;
    }));
    while (!sleeping) std::this_thread::yield();
    // The bound is far below the hour the body asked for.
    EXPECT_TRUE(worker.StopAndJoin(10s));
    // SleepFor gave false, so the hour-long sleep was cut short by the stop rather than running
    // out.
    EXPECT_EQ(sleepResult, 0);
    EXPECT_FALSE(worker.Running());
}

TEST(Worker, StopWakesAPollOnTheLinkDescriptor) {
    Pipe quiet;
    io::Worker worker;
    std::atomic<int> result{-1};
    std::atomic<bool> waiting{false};
    ASSERT_TRUE(worker.Start([&](io::Worker& self) {
        waiting = true;
        result = static_cast<int>(self.WaitFd(quiet.fds[0], POLLIN, 1h));
    }));
    while (!waiting) std::this_thread::yield();
    EXPECT_TRUE(worker.StopAndJoin(10s));
    // The pipe never gets data, so Stopped can only come from the stop request waking the poll.
    EXPECT_EQ(result, static_cast<int>(io::Worker::Wait::Stopped));
}

TEST(Worker, WaitFdReportsReadyAndTimeout) {
    Pipe pipe;
    io::Worker worker;
    // The pipe is still empty, so the 1 ms wait times out. After the single byte below, the same
    // read end reports Ready at once despite the hour bound.
    EXPECT_EQ(worker.WaitFd(pipe.fds[0], POLLIN, 1ms), io::Worker::Wait::Timeout);
    ASSERT_EQ(::write(pipe.fds[1], "x", 1), 1);
    EXPECT_EQ(worker.WaitFd(pipe.fds[0], POLLIN, 1h), io::Worker::Wait::Ready);
    EXPECT_EQ(worker.WaitFd(-1, POLLIN, 1ms), io::Worker::Wait::Timeout);  // poll ignores a negative fd
    // After a stop request, WaitFd reports Stopped even though the byte is still unread and the
    // descriptor is readable.
    worker.RequestStop();
    EXPECT_EQ(worker.WaitFd(pipe.fds[0], POLLIN, 1h), io::Worker::Wait::Stopped);
}

TEST(Worker, RestartsAfterStopAndRefusesASecondStart) {
    io::Worker worker;
    std::atomic<int> runs{0};
    auto body = [&](io::Worker& self) {
        ++runs;
        // The loop ends only when SleepFor returns false, so each run lasts until a stop arrives.
        while (self.SleepFor(1h)) {
        }
    };
    ASSERT_TRUE(worker.Start(body));
    // A Start while the first body is running is refused and does not add to runs.
    EXPECT_FALSE(worker.Start(body));
    EXPECT_TRUE(worker.StopAndJoin());
    ASSERT_TRUE(worker.Start(body));
    // A fresh Start clears the stop request left behind by the previous StopAndJoin.
    EXPECT_FALSE(worker.StopRequested());
    EXPECT_TRUE(worker.StopAndJoin());
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(worker.StopAndJoin());  // nothing left to join
}

TEST(Worker, DestructorStopsAndJoins) {
    std::atomic<bool> ended{false};
    {
        io::Worker worker;
        worker.Start([&](io::Worker& self) {
            while (self.SleepFor(1h)) {
            }
            ended = true;
        });
    }
    // Leaving the scope ran the destructor, which woke the sleep and joined the thread before
    // ended was read here.
    EXPECT_TRUE(ended);
}

}  // namespace
