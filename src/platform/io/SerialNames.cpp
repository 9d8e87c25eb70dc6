/*
 * Turns COM port names from projects into device paths here. ParseComName pulls the number out of
 * a bare or device-namespace COM name, and DefaultComDevice maps it through three fixed ranges.
 * ResolveSerialDevice prefers a device named in the settings store over that map.
 */
#include <array>

#include "platform/io/SerialPort.h"
#include "platform/io/SettingsStore.h"

namespace io {

namespace {

struct ComRange {
    int first;
    const char* prefix;
};
// Each range covers kComsPerRange numbers from its first, so COM33 gives /dev/ttyUSB0 and COM70
// gives /dev/ttyACM5.
constexpr std::array<ComRange, 3> kComRanges{{{1, "/dev/ttyS"}, {33, "/dev/ttyUSB"}, {65, "/dev/ttyACM"}}};
constexpr int kComsPerRange = 32;

}  // namespace

std::optional<int> ParseComName(std::string_view path) {
    // The device namespace prefix may come with single or doubled back-slashes.
    for (std::string_view prefix : {"\\\\.\\", "\\\\\\\\.\\\\"}) {
        if (path.substr(0, prefix.size()) == prefix) {
            path.remove_prefix(prefix.size());
            break;
        }
    }
    // After the prefix only "COM" plus one to five digits passes, so the number stays below
    // 100000; "COM0" and "Com1" are rejected.
    if (path.size() < 4 || path.size() > 8) return std::nullopt;
    if (path.substr(0, 3) != "COM" && path.substr(0, 3) != "com") return std::nullopt;
    int number = 0;
    for (char c : path.substr(3)) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    if (number < 1) return std::nullopt;
    return number;
}

std::string DefaultComDevice(int comNumber) {
    for (const ComRange& range : kComRanges) {
        if (comNumber >= range.first && comNumber < range.first + kComsPerRange)
            return range.prefix + std::to_string(comNumber - range.first);
    }
    return {};
}

std::string ResolveSerialDevice(const std::string& path, const SettingsStore* settings) {
    const std::optional<int> com = ParseComName(path);
    if (!com) return path;
    if (settings) {
        if (std::optional<std::string> mapped = settings->ComPortDevice(*com); mapped && !mapped->empty())
            return *mapped;
    }
    return DefaultComDevice(*com);
}

}  // namespace io
