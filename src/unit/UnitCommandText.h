#pragma once
// The bytes of the commands the front panel, the switch buttons and the adapter programming send to
// a unit, built from plain values so that each can be checked on its own.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace unit {

// The box every unit command shows when its send fails.
std::string SendFailureText(int code);

// ----- pages
// The page after `page`: back to the first once the page count is reached. The count is taken within
// 1..16, so a table that claims more pages than exist never walks past the last one.
int NextPage(int page, int pageCount);
// The right half of the title after PAGE: " Display %i Page %i" with two synchronised displays of
// eight pages each, else " Page %i".
std::string PageStatusText(int page, bool displaySync);

// ----- tachometer adjustment
// A counter after an up step (at most 255) and after a down step (1 and below give 0: the default).
int TachCounterUp(int counter);
int TachCounterDown(int counter);

// ----- switch module
constexpr int kSwitchCount = 12;
// Button pictures by number: normal and pressed image of each state.
constexpr int kSwitchOnImage = 346, kSwitchOnImagePressed = 347;
constexpr int kSwitchOffImage = 348, kSwitchOffImagePressed = 349;
constexpr int kSwitchPendingImage = 487, kSwitchPendingImagePressed = 488;
constexpr int kPanelOnImage = 471, kPanelOnImagePressed = 472;
constexpr int kPanelOffImage = 473, kPanelOffImagePressed = 474;

// Two bits per switch, switch k at bits 2k..2k+1: 01 on, 00 off, 11 leave alone. Switch `pressed`
// gets the opposite of its state, the others 0..11 their state; 12..15 are always left alone.
std::uint32_t SwitchStateWord(std::span<const std::uint8_t, 16> states, int pressed);
// Text links over the network: a hex NMEA 2000 sentence of PGN 127502 (47 bytes). The unit takes the
// fixed "*22" in place of a checksum.
std::string SwitchHexSentence(int bank, std::uint32_t word);
// Text links over serial and USB: the switch form of the transducer sentence (31 bytes), turning
// switch k off when it is on and on otherwise; "*66" is fixed as well.
std::string SwitchXdrSentence(int k, bool isOn);
// Binary links: a framed 0x94 message of PGN 127502 (priority 7, to everyone): the bank, the word's
// three low bytes and FF FF FF FF.
constexpr std::size_t kSwitchFrameMax = 2 + 2 * 17 + 2;  // every body byte doubled
std::vector<std::uint8_t> SwitchControlFrame(int bank, std::uint32_t word);

// Applies a switch status text ("0"/"1" per switch) to the stored states. Returns, per switch, the
// state it changed to (0 or 1), or -1 where it stays: another character, no change, or no character.
std::array<int, kSwitchCount> ApplySwitchText(const std::string& status, std::span<std::uint8_t, 16> states);

// ----- NMEA 2000 adapter programming
constexpr int kAdapterPgnRows = 30;
constexpr int kAdapterTransmitRows = 24;
extern const std::array<const char*, kAdapterPgnRows> kAdapterPgns;  // six hex digits each

struct AdapterStep {
    enum class Way { Unit, Direct };
    std::string bytes;  // 25 bytes: the 23-character command and two NULs
    Way way = Way::Unit;
    int pauseAfterMs = 0;
    bool askFirst = false;  // sent only when the user agrees to program the adapter
};
// The whole sequence for an enable list (options bytes 336..367): 0 in a row's high nibble lets the
// adapter transmit that PGN, 0 in its low nibble receive it; byte 30's low nibble 0 receives all.
// The last step is the one that needs the user's consent.
std::vector<AdapterStep> AdapterProgramSteps(std::span<const std::uint8_t, 32> enableList);

}  // namespace unit
