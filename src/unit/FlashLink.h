#pragma once
// What the flash operations share: the time-outs of each operation on the debugger wire, and the
// flag that keeps the readers off the link while one runs.
#include <atomic>

#include "platform/io/SerialPort.h"

namespace unit {

// interval, read per byte, read constant, write per byte, write constant (ms)
inline constexpr io::CommTimeouts kStandardEraseTimeouts{0, 1, 100, 1, 100};
inline constexpr io::CommTimeouts kZ16EraseTimeouts{20, 200, 1000, 20, 1000};
inline constexpr io::CommTimeouts kSaveFlashTimeouts{0, 40, 100, 10, 1000};

inline constexpr const char* kEraseQuestion = "Erase and Flash Data?";
inline constexpr const char* kSaveQuestion = "Save Flash Data?";

// m_bFlashing is 1 from the start of an operation until it ends, whichever way it ends.
class FlashingScope {
  public:
    explicit FlashingScope(std::atomic<int>& flag) : flag_(flag) { flag_ = 1; }
    ~FlashingScope() { flag_ = 0; }
    FlashingScope(const FlashingScope&) = delete;
    FlashingScope& operator=(const FlashingScope&) = delete;

  private:
    std::atomic<int>& flag_;
};

}  // namespace unit
