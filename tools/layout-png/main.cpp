// Writes a PNG of every screen layout showing a full demo page, so a person can look at each one:
//   layout-png [output folder (default: <build>/layouts)] [zoom percent]
// The pictures are what the window shows after a reset paint and one paint with values.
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
    gfx::EnsureGuiApp();
    resources::InstallBuiltinImages();

    for (int layout = 0; layout <= 14; ++layout) {
        ui::ScriptedHost host;
        CData_ViewerDlg dlg(host);
        dlg.m_nDisplayType = layout;
        dlg.m_nDisplayScale = zoom;
        dlg.m_bShowGrid = 1;
        dlg.m_clrGrid = gfx::Rgb(60, 60, 60);
        dlg.SetDefaultGaugeStyles();
        display::FillEmptySectionsWithGrids(dlg.m_anThemeCellX, dlg.m_anThemeCellY);
        dlg.CreateGaugeGraphics();
        dlg.ApplyDisplayType(layout);
        dlg.m_bFullRedraw = 1;
        dlg.OnPaint();
        display::FillDemoPage(dlg, layout, 3);
        dlg.m_bFullRedraw = 0;
        dlg.OnPaint();

        const std::string path = folder + "/layout-" + std::to_string(layout) + ".png";
        if (!gfx::WritePngFile(path, dlg.m_bmpWindow)) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
