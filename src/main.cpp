// Tavix: makes the desktop application and runs the application object, whose main window's modal loop
// is the program's event loop.
#include "app/TavixApp.h"
#include "platform/ui/qt/QtHost.h"
#include "resources/BuiltinArt.h"

int main(int argc, char** argv) {
    // Buttons and gauges without a theme file draw the built-in pictures.
    resources::InstallBuiltinImages();
    return ui::qt::RunApplication(argc, argv, [](ui::qt::QtHost& host) {
        CTavixApp app(host);
        app.InitInstance();
        return 0;
    });
}
