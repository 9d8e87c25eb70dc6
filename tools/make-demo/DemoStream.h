#pragma once
// The demo stream: what a unit and its NMEA 2000 gateway send for a few minutes, as text lines with
// their checksums, values moving smoothly so that every gauge of the demo shows something alive.
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// "*hh": the XOR of every character after the leading '$', in upper-case hexadecimal.
std::string NmeaChecksum(const std::string& sentenceWithoutStar);

// A fixed-column "$IIXDR" sentence for one channel: value is 6 display characters ('#' for a blank)
// and the level, name up to 8 characters, channel 0..15. Ends with CR LF.
std::string XdrSentence(const std::string& display6, int level, const std::string& name, int channel);
// A "$PZRQN" sentence carrying one NMEA 2000 message. Ends with CR LF.
std::string PzrqnSentence(std::uint32_t pgn, std::uint32_t stampMs, int source,
                          const std::vector<std::uint8_t>& payload);
// A "$PZRQS" status sentence of kind V, D or H. Ends with CR LF.
std::string PzrqsSentence(char kind, const std::string& text);

// The whole demo stream: `seconds` of data, four sentences every 50 ms.
std::string DemoStreamText(int seconds);

}  // namespace demo
