#include "platform/gfx/GuiApp.h"

#include <QApplication>

namespace gfx {

bool EnsureGuiApp() {
    if (QCoreApplication::instance() != nullptr)
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    // Kept for the life of the process (Qt needs argc and argv to outlive the application);
    // reachable through these statics, so it is not a leak.
    // Without a display (a tool run over ssh, a test run by hand) draw offscreen instead of aborting.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tavix";
    static char* argv[] = {name, nullptr};
    // A widget application, so dialogs can still be made in a process that drew first.
    static QGuiApplication* app = new QApplication(argc, argv);
    return app != nullptr;
}

}  // namespace gfx

// The font configuration library keeps its caches until the process ends and never frees some of
// them; leak checkers in sanitizer builds would report that on every program that draws text.
// Called only by the leak checker, if one is linked in.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
