#pragma once
// Two PGNs that do more than fill gauge slots: the switch bank status of the dashboard's own switch
// module, and the system time the window title shows after the link time.
#include <cstdint>
#include <optional>
#include <string>

#include "decode/N2kMessage.h"

namespace decode {

constexpr std::uint32_t kPgnSystemTime = 126992;
constexpr std::uint32_t kPgnSwitchBankStatus = 127501;

// Twelve characters "0" or "1": character k is "1" when indicator k + 1 is on (state 1).
std::string OwnSwitchStates(const N2kMessage& msg);

// True when the message comes from the chosen time source. The low four bits of timeSource are 0 for
// none, otherwise the message's time source (low four bits of byte 1) plus 1.
bool FromChosenTimeSource(const N2kMessage& msg, int timeSource);

// Seconds since 1 January 1970: days (bytes 2..3) and time of day (bytes 4..7, 0.0001 s). Nothing when
// either field holds a not-available, out-of-range or reserved code or was not carried: a moment
// needs both.
std::optional<std::int64_t> SystemTimeSeconds(const N2kMessage& msg);

// "  System Time %m/%d/%y  %H:%M:%S" of that moment in local time.
std::string SystemTimeText(std::int64_t seconds);

}  // namespace decode
