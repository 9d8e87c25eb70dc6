#pragma once
// The unit's options table: a 1536-byte image kept as a byte-line table file with one fixed comment per
// byte. This unit is the codec the OPTIONS page and the pages that rewrite one section in place share:
// the image built from the page values, the exact text of every line, the whole file, its reading back
// into page values, and the in-place section rewrite.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/TableFile.h"
#include "platform/ui/Host.h"

namespace prefs {

inline constexpr std::size_t kOptionsSize = 1536;
using OptionsImage = std::array<std::uint8_t, kOptionsSize>;
inline constexpr const char* kOptionsHeader = "[TABLE][7800][1][512]";

// Sections of the image that pages rewrite in place.
struct OptionsSection {
    int first;
    int count;
};
inline constexpr OptionsSection kChannelSection{32, 32};   // CHANNELS page
inline constexpr OptionsSection kAlarmSection{64, 128};    // ALARMS page
inline constexpr OptionsSection kN2kSection{256, 80};      // NMEA 2000 page
inline constexpr OptionsSection kAdapterSection{336, 32};  // CONNECT page

// The adapter list (bytes 336..367) carries different comment names depending on who writes it.
enum class AdapterNames { WholeFile, ConnectPage };

// The text of the line for option byte `index` holding `value`, without its line end. Every writer of
// the file uses this, so a section rewritten in place reads exactly as the whole-file writer has it.
std::string OptionsLine(int index, std::uint8_t value, AdapterNames names = AdapterNames::WholeFile);

// The lines of one section of image.
std::vector<std::string> OptionsLines(const OptionsImage& image, OptionsSection section,
                                      AdapterNames names = AdapterNames::WholeFile);

// The bytes of the whole file: the header and 1536 lines, each ended by CR LF.
std::string OptionsFileBytes(const OptionsImage& image);

// One pulse input of the OPTIONS page.
struct PulseInputValues {
    int input = 0;  // mode combo of the input (inputs 0/1: 0..3; input 2: 0..9 with the time bases)
    int mode = 0;   // the "Mode" combo index
    int prescale = 0;
    int scale = 0;
    int time = 0;
    int gain = 0;  // display gain

    bool operator==(const PulseInputValues&) const = default;
};

// The OPTIONS page's values that bytes 0..255 hold (the page keeps the controls; these are its values).
struct OptionsValues {
    int modelCode = 0;  // DisplayType 0..14
    int pages = 0;
    int pulseCount = 0;
    int analogInputs = 0;
    int nmeaInputs = 0;  // carried from the file
    int switchMode = 0;  // 0..4
    int demoMode = 0;    // 0x80 or 0
    int rtcAdjust = 0;   // -128..127
    std::array<PulseInputValues, 3> pulse{};
    int inputPorts = 1;  // bit 0 USB, bit 1 serial
    int serialOutMode = 0;
    int baudIndex = 0;          // the "Baud Rate" combo: 4800, 9600, 19200, 38400, 57600, 115200
    int baudDivisor = 0;        // byte 19 as read (shown by the baud radios)
    int serialCommandMode = 0;  // carried from the file
    int cluster = 0;            // 0x80 or 0
    int slave = 0;              // 0 master, 1 slave
    int switchCount = 0;
    int switchId = 0;
    int alarmEnable = 0;    // 1 or 0
    int unitAlarm = 0;      // 0x80 or 0
    int alarmPolarity = 0;  // 0 active high, 1 active low
    int invertDisplay = 0;
    int backlight = 0;  // level in bits 0..6, on at start in bit 7
    int usb1Mode = 0;
    int usb2 = 0;  // USB 2 mode x 2 with the log flags
    int port0Display = 0;
    int timeSource = 0;  // NMEA 2000 time: input + 16 x output
    int usbBaudIndex = 0;
    int displaySync = 0;
    int statusOff = 0;  // a set bit switches a status message off
    int resetGph = 0;
    int httpEnable = 0;
    std::array<int, 4> timerEnable{1, 1, 1, 1};  // carried from the file
    int timer3Hb = 0;                            // carried from the file
    int timer3Lb = 0;
    int baseTimer = 0;  // 0 (1X) or 8 (2X)
    int lcdTempAdjust = 255;
    int logRate = 0;
    // Working values the page carries from the file.
    std::array<std::uint8_t, 32> channels{};     // bytes 32..63
    std::array<std::uint8_t, 32> alarmValues{};  // bytes 64..95
    std::array<int, 12> invert{};                // invert flag of rows 0..11
    std::array<std::uint8_t, 16> alarmMode{};
    std::array<std::uint8_t, 16> alarmMap{};
    std::array<std::uint8_t, 32> reserved{};  // bytes 224..255 as read (227 is the log rate)

    bool operator==(const OptionsValues&) const = default;
};

// Baud divisors of the baud list, in list order.
inline constexpr std::array<int, 6> kBaudDivisors{240, 120, 60, 30, 20, 10};

// The image the OPTIONS page saves: bytes 0..255 from values, the HTTP address field, the update
// markers, and everything else from table (the main window's loaded options as handed to the page).
// An address longer than the 61 characters the field holds is cut there.
OptionsImage BuildOptionsImage(const OptionsValues& values, const OptionsImage& table,
                               std::string_view httpAddress, bool updateEeprom);

// Page values from bytes 0..255 of an image (the inverse of BuildOptionsImage where the page can tell).
OptionsValues UnpackOptions(const OptionsImage& image);

// Reading an options file for the page: bytes 0..255 only.
struct OptionsReadResult {
    using Status = app::TableReadStatus;
    Status status = Status::Read;
    OptionsImage image{};  // bytes 0..255 as read (the rest zero)
    int bytesRead = 0;
    bool ok() const { return status == Status::Read; }
};
OptionsReadResult ParseOptionsFile(std::string_view fileBytes);
OptionsReadResult ReadOptionsFile(const std::string& path);
// The message for a failed read of path ("" when it succeeded).
std::string OptionsReadMessage(const OptionsReadResult& result, std::string_view path);
// How a bad line of an options file is reported, before the path.
inline constexpr const char* kBadOptionsLine = "Error Format must be db ' ";

// Writes the whole file through a temporary file; shows "File Saved" or the error, as the page does.
bool SaveOptionsFile(ui::Host& host, const std::string& path, const OptionsImage& image);

// Rewrites one section of an existing options file from image, keeping every other byte of it.
enum class RewriteResult { Done, CannotOpen, TooShort, WriteFailed };
RewriteResult RewriteOptionsSection(const std::string& path, const OptionsImage& image,
                                    OptionsSection section, AdapterNames names = AdapterNames::WholeFile);
// The same from the section's own bytes (bytes[0] is option byte section.first; count bytes).
RewriteResult RewriteOptionsSection(const std::string& path, OptionsSection section,
                                    std::span<const std::uint8_t> bytes,
                                    AdapterNames names = AdapterNames::WholeFile);
// Shows the outcome as the pages do ("File Saved" on success). True when the section was written.
bool ReportRewrite(ui::Host& host, RewriteResult result, const std::string& path);

}  // namespace prefs
