// Writes a PNG of every dialog and of every page of the preferences sheet, as the Qt view draws them
// with a project's names and values, so a person can look at each one, and lists the controls whose
// text is cut or that lie outside their window:
//   dialog-png [output folder (default: <build>/dialogs)] [project file (default: the demo's)]
// Exits with 1 when any control is cut or outside.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "DialogGallery.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/qt/QtHost.h"
#include "resources/BuiltinArt.h"

namespace {

// Boxes and file choosers of the pages' start-up go to the terminal instead of waiting for a person.
class PictureHost : public ui::qt::QtHost {
  public:
    int MessageBox(const std::string& text, const std::string& caption, unsigned) override {
        std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
        return ui::IDOK;
    }
    std::optional<std::string> FileDialog(const ui::FileDialogRequest&) override { return std::nullopt; }
};

int Report(const ui::qt::GrabResult& grab) {
    for (const auto& file : grab.files) std::printf("%s  %dx%d\n", file.c_str(), grab.width, grab.height);
    for (const auto& fault : grab.faults) std::printf("  cut: %s\n", fault.c_str());
    if (grab.width > 1024 || grab.height > 768) std::printf("  larger than 1024 x 768\n");
    return grab.ok && grab.faults.empty() && grab.width <= 1024 && grab.height <= 768 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string folder = argc > 1 ? argv[1] : TAVIX_DIALOG_DIR;
    const std::string project = argc > 2 ? argv[2] : TAVIX_DEMO_PROJECT;
    std::filesystem::create_directories(folder);
    if (!ui::qt::EnsureApplication()) return 1;
    resources::InstallBuiltinImages();
    PictureHost host;
    int status = 0;
    gallery::ForEveryDialog(host, {project}, [&](const char* name, ui::Dialog& dialog) {
        status |= Report(ui::qt::GrabDialog(dialog, folder + "/" + name));
    });
    return status;
}
