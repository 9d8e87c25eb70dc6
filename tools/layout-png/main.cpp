// Writes a PNG of every screen layout showing a full demo page, so a person can look at each one:
//   layout-png [output folder (default: <build>/layouts)] [zoom percent] [status]
// The pictures are the main window's client area after a reset paint and one paint with values ("status"
// sizes the windows for the status box shown). Pixels the paints leave untouched show magenta, and
// the tool then ends with status 1 naming the layouts.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/CData_ViewerDlg.h"
#include "display/DemoPage.h"
#include "platform/gfx/Bmp.h"
#include "platform/gfx/GuiApp.h"
#include "platform/ui/headless/ScriptedHost.h"
#include "resources/BuiltinArt.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string folder = argc > 1 ? argv[1] : TAVIX_LAYOUT_DIR;
    std::filesystem::create_directories(folder);
    const int zoom = argc > 2 ? std::atoi(argv[2]) : 100;
    const bool status = argc > 3 && std::string(argv[3]) == "status";
    const gfx::Pixel unpainted = gfx::MakePixel(255, 0, 255);
    int failed = 0;
    gfx::EnsureGuiApp();
    resources::InstallBuiltinImages();

    for (int layout = 0; layout <= 14; ++layout) {
        ui::ScriptedHost host;
        CData_ViewerDlg dlg(host);
        dlg.m_nDisplayType = layout;
        dlg.m_nDisplayScale = zoom;
        dlg.m_bShowGrid = 1;
        dlg.m_clrGrid = gfx::Rgb(60, 60, 60);
        dlg.m_nShowComStatus = status ? 1 : 0;
        dlg.SetDefaultGaugeStyles();
        display::FillEmptySectionsWithGrids(dlg.m_anThemeCellX, dlg.m_anThemeCellY);
        dlg.CreateGaugeGraphics();
        dlg.ApplyDisplayType(layout);
        dlg.m_bmpWindow.FillRect(dlg.m_bmpWindow.Bounds(), unpainted);
        dlg.m_bFullRedraw = 1;
        dlg.OnPaint();
        display::FillDemoPage(dlg, layout, 3);
        dlg.m_bFullRedraw = 0;
        dlg.OnPaint();

        // Layout 5 does not size the window: its picture is all the paint makes.
        const gfx::Rect client = dlg.m_layout.windowWidth > 0
                                     ? gfx::Rect{0, 0, dlg.m_layout.windowWidth, dlg.m_layout.windowHeight}
                                     : dlg.m_bmpWindow.Bounds();
        const gfx::Bitmap shown = dlg.m_bmpWindow.Crop(client);
        int left = 0;
        for (int y = 0; y < shown.Height(); ++y)
            for (int x = 0; x < shown.Width(); ++x) left += shown.At(x, y) == unpainted;
        if (left > 0) {
            std::fprintf(stderr, "layout %d: %d pixels of the window left unpainted\n", layout, left);
            failed = 1;
        }
        const std::string path = folder + "/layout-" + std::to_string(layout) + ".png";
        if (!gfx::WritePngFile(path, shown)) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return failed;
}
