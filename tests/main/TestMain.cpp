// The test programs' main: each sets up the surroundings its tests are written for, whatever the shell
// that started it has: local time is UTC (the formatters and captures print local dates and times), Qt
// draws offscreen, and the settings store is a fresh folder of the program's own, so a test never reads
// or writes the settings of the person running it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace {

// Set in the environment of a death test's child, which runs this main again: it keeps its parent's
// folder, which the parent removes.
constexpr const char* kOwnConfig = "TAVIX_TEST_CONFIG";

// The fresh settings folder: empty in a death test's child, nullopt (and said why) when none can be made.
std::optional<std::string> MakeConfigFolder() {
    if (const char* inherited = std::getenv(kOwnConfig); inherited && *inherited) return std::string();
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    std::string pattern = (temp / "tavix-test-config.XXXXXX").string();
    if (!error && !::mkdtemp(pattern.data())) error.assign(errno, std::generic_category());
    if (error) {
        const char* tmpdir = std::getenv("TMPDIR");
        std::fprintf(stderr, "The tests' settings folder cannot be made in %s: %s\n",
                     !temp.empty() ? temp.c_str()
                     : tmpdir      ? tmpdir
                                   : "/tmp",
                     error.message().c_str());
        return std::nullopt;
    }
    ::setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    ::setenv(kOwnConfig, pattern.c_str(), 1);
    return pattern;
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // No test runs with the settings of whoever started it.
    const std::optional<std::string> config = MakeConfigFolder();
    if (!config) return 1;
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (!config->empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(*config, ignored);
    }
    return result;
}
