#pragma once
// A main window object with a stand-in front panel: the main window's template as a plain dialog whose
// button commands are recorded, a view that records moves and repaints, and the built-in button
// pictures for the bitmap buttons.
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/MainWindow.h"
#include "display/MainWindowView.h"
#include "platform/ui/BitmapButton.h"
#include "resources/BuiltinArt.h"

struct RecordingView : display::MainWindowView {
    std::vector<std::string> moves;
    int repaints = 0;
    std::vector<int> fullRedrawAtRepaint;
    CData_ViewerDlg* dlg = nullptr;

    void PlaceControl(const display::ControlPlacement&) override {}
    void SetControlText(int, const std::string&) override {}
    void LimitControlText(int, int) override {}
    void MoveWindow(int x, int y, int w, int h) override {
        moves.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                        std::to_string(h));
    }
    void SetGaugeMenuItemState(int, unsigned) override {}
    int TrackGaugeMenu(int, int) override { return 0; }
    void ScreenToClient(int&, int&) const override {}
    void RepaintNow() override {
        ++repaints;
        if (dlg) fullRedrawAtRepaint.push_back(dlg->m_bFullRedraw);
    }
};

// Bitmap buttons find the program's own pictures while it lives.
struct BuiltinButtonImages {
    BuiltinButtonImages() {
        ui::SetButtonImageLoader([](const std::string& name) -> std::optional<ui::ButtonImage> {
            auto bitmap = resources::LoadBuiltinBitmap(name);
            if (!bitmap) return std::nullopt;
            const int w = bitmap->Width(), h = bitmap->Height();
            return ui::ButtonImage{std::make_shared<const gfx::Bitmap>(std::move(*bitmap)), w, h, name};
        });
    }
    ~BuiltinButtonImages() { ui::SetButtonImageLoader(nullptr); }
};

struct FrontPanelFixture : ProjectFixture {
    BuiltinButtonImages images;
    ui::Dialog panel{host, MainWindowTemplate()};
    RecordingView view;
    std::vector<int> commands;     // front-panel commands run, by button id
    std::vector<int> pageAtPress;  // m_nCurPage as each PAGE command found it

    FrontPanelFixture() {
        EXPECT_TRUE(panel.Create());
        view.dlg = &dlg;
        dlg.m_pMainDialog = &panel;
        dlg.m_pMainView = &view;
        dlg.m_abtn[CData_ViewerDlg::kBtnClear].AutoLoad(1181, panel);
        for (int id : {1002, 1003, 1004, 1006, 1024})
            panel.On(id, ui::Notify::Clicked, [this, id] {
                commands.push_back(id);
                if (id == 1002) pageAtPress.push_back(dlg.m_nCurPage);
            });
    }
    // The template ids of the modeless windows open now, which are then closed.
    std::vector<int> CloseModeless() {
        std::vector<int> ids;
        for (ui::Dialog* window : host.OpenModeless()) {
            ids.push_back(window->TemplateId());
            window->DestroyWindow();
        }
        return ids;
    }
    ~FrontPanelFixture() {
        CloseModeless();
        dlg.m_pMainDialog = nullptr;
        dlg.m_pMainView = nullptr;
    }
};
