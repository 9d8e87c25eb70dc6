/*
 * Reads the real clocks through one shared instance: steady milliseconds for intervals and wall
 * seconds for timestamps.
 */
#include "platform/io/Clock.h"

#include <chrono>

namespace io {

std::uint64_t SystemClock::NowMs() {
    using namespace std::chrono;
    // The steady clock's epoch is unspecified, so only differences between readings mean anything.
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::time_t SystemClock::Now() {
    return std::time(nullptr);
}

SystemClock& SystemClock::Instance() {
    static SystemClock clock;
    return clock;
}

}  // namespace io
