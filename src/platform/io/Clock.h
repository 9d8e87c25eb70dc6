#pragma once
// Time as the program reads it; tests set their own.
#include <atomic>
#include <cstdint>
#include <ctime>

namespace io {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::uint64_t NowMs() = 0;  // monotonic milliseconds
    virtual std::time_t Now() = 0;      // wall-clock seconds since the epoch
};

class SystemClock : public Clock {
  public:
    std::uint64_t NowMs() override;
    std::time_t Now() override;
    static SystemClock& Instance();
};

class ManualClock : public Clock {
  public:
    explicit ManualClock(std::time_t wall = 0, std::uint64_t ms = 0) : wall_(wall), ms_(ms) {}
    std::uint64_t NowMs() override { return ms_; }
    std::time_t Now() override { return wall_; }
    void AdvanceMs(std::uint64_t ms) {
        ms_ += ms;
        wall_ += static_cast<std::time_t>((ms_ / 1000) - ((ms_ - ms) / 1000));
    }
    void SetWall(std::time_t wall) { wall_ = wall; }

  private:
    std::atomic<std::time_t> wall_;
    std::atomic<std::uint64_t> ms_;
};

}  // namespace io
