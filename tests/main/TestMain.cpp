// The test programs' main: each sets up the surroundings its tests are written for, whatever the shell
// that started it has: local time is UTC (the formatters and captures print local dates and times), Qt
// draws offscreen, and the settings store is a fresh folder of the program's own, so a test never reads
// or writes the settings of the person running it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <string>

namespace {

// Set in the environment of a death test's child, which runs this main again: it keeps its parent's
// folder, which the parent removes.
constexpr const char* kOwnConfig = "TAVIX_TEST_CONFIG";

std::string MakeConfigFolder() {
    if (const char* inherited = std::getenv(kOwnConfig); inherited && *inherited) return {};
    std::string pattern = (std::filesystem::temp_directory_path() / "tavix-test-config.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    ::setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    ::setenv(kOwnConfig, pattern.c_str(), 1);
    return pattern;
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string config = MakeConfigFolder();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (!config.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(config, ignored);
    }
    return result;
}
