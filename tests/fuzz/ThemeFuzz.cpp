// libFuzzer target for the theme reader: any bytes as a theme definition file, read over the
// built-in defaults. Bitmap names are looked up without touching the disk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/ThemeFile.h"
#include "platform/io/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    io::TextReader file = io::TextReader::FromBytes(bytes);
    ThemeData theme;
    int reports = 0;
    ThemeFileReader reader(
        file, "/theme/", theme, [&](const std::string& message) { reports += !message.empty(); },
        [](const std::string& folder, const std::string& name) -> std::optional<std::string> {
            // Names of an odd length are "found", so both outcomes are reached.
            if (name.size() % 2) return folder + name;
            return std::nullopt;
        });
    const bool ok = reader.ReadAll("/theme/theme.txt");
    if (!ok && reports == 0) std::abort();  // a failure is always said
    return 0;
}
