// Tavix: makes the desktop application and runs the application object, whose main window's modal loop
// is the program's event loop.
//
// --quit-after SECONDS closes the main window after that time as its close button does, after printing
// the window title; scripts and the end-to-end test use it where nobody is there to close the window.
// A request to end from outside (SIGTERM, Ctrl+C, SIGHUP) closes the main window the same way, so the
// settings and the project are saved and the links stop in order; with --quit-after it prints the title
// too, so a script can end the program as soon as it has seen what it waited for. Either way a box or
// file dialog that is open closes as Cancel would, and later ones are not shown (their text goes to
// stderr), so nothing waits for an answer nobody gives. A request that comes before the window's loop
// runs ends the program at once: there is nothing to save yet.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "app/MainWindow.h"
#include "app/TavixApp.h"
#include "platform/ui/qt/EndRequest.h"
#include "platform/ui/qt/QtHost.h"
#include "resources/BuiltinArt.h"

namespace {

// The seconds after "--quit-after", or 0 when the option is not given.
int QuitAfterSeconds(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--quit-after") == 0) return std::max(1, std::atoi(argv[i + 1]));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Pictures of a megabyte and more come and go (a layout's canvas surface and background, paint
    // copies): a fixed threshold keeps each in its own mapping, given back to the system when freed,
    // instead of the allocator raising the threshold and keeping freed pictures in its heap.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // Buttons and gauges without a theme file draw the built-in pictures.
    resources::InstallBuiltinImages();
    const int quitAfter = QuitAfterSeconds(argc, argv);
    return ui::qt::RunApplication(argc, argv, [quitAfter](ui::qt::QtHost& host) {
        CTavixApp app(host);
        ui::qt::OnEndRequest([&app, quitAfter] { app.EndFromOutside(quitAfter > 0); });
        std::mutex mx;
        std::condition_variable wake;
        bool ended = false;
        std::thread timer;
        if (quitAfter > 0) {
            timer = std::thread([&] {
                std::unique_lock lock(mx);
                if (wake.wait_for(lock, std::chrono::seconds(quitAfter), [&] { return ended; })) return;
                host.Post([&app] { app.EndFromOutside(true); });
            });
        }
        app.InitInstance();
        {
            std::lock_guard lock(mx);
            ended = true;
        }
        wake.notify_all();
        if (timer.joinable()) timer.join();
        return 0;
    });
}
