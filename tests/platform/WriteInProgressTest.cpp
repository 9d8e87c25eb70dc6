// A request to end the process that comes while a file is being replaced ends it only once the file is
// whole: with the signal's default effect (a second request, after the first began the close) and with
// the end-request handler armed before the program can save anything.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "platform/io/TextFile.h"
#include "platform/io/WriteInProgress.h"
#include "platform/ui/qt/EndRequest.h"
#include "platform/ui/qt/QtHost.h"
#include "support/TempDir.h"

namespace {

TEST(WriteInProgress, AnEndSignalWaitsForTheWriteThenEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child writes where this process looks
    struct Case {
        const char* what;
        int signal;
        bool endRequestArmed;
    };
    const Case cases[] = {
        {"TERM, default effect", SIGTERM, false},
        {"HUP, default effect", SIGHUP, false},
        {"INT, end request armed, no loop run yet", SIGINT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string file = dir.File("table.txt");
        EXPECT_EXIT(
            {
                if (c.endRequestArmed && ui::qt::EnsureApplication())
                    ui::qt::OnEndRequest([] { std::_Exit(3); });
                {
                    const io::WriteInProgress writing;
                    ::raise(c.signal);
                    io::WriteFileAtomic(file, "whole");
                }
                std::_Exit(0);
            },
            ::testing::KilledBySignal(c.signal), "");
        EXPECT_EQ(dir.Read("table.txt"), "whole");
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++entries;
        EXPECT_EQ(entries, 1);  // no temporary beside it
    }
}

}  // namespace
