#pragma once
// The main window as a dialog on the screen: it carries the front-panel controls, forwards the user's
// actions to the main window object and shows what the painter drew. The window's state lives in
// CData_ViewerDlg; this class only joins it to the dialog model and its view.
#include <memory>
#include <optional>
#include <string>

#include "app/CData_ViewerDlg.h"
#include "display/MainWindowView.h"
#include "display/RepaintPacer.h"
#include "links/PostingCycleSink.h"
#include "platform/ui/Dialog.h"

// Template 102 "Data_Viewer": the command buttons, the OK button, the switch buttons with their labels,
// the hidden static 1008 and the status box. The layouts place them.
ui::DialogTemplate MainWindowTemplate();

class CMainWindow : public ui::Dialog, public display::MainWindowView {
  public:
    explicit CMainWindow(CData_ViewerDlg& dlg);
    ~CMainWindow() override;

    bool OnInitDialog() override;
    void OnDestroy() override;
    // OK and the close button end the program once unsaved pages and labels are dealt with; Escape does
    // nothing, so a stray key press cannot end it.
    void OnOK() override;
    void OnClose() override;
    void OnEscapeKey() override {}
    const gfx::Bitmap* OnPaint() override;
    void OnContextMenu(ui::Point screen) override;
    bool OnCommand(int id) override;
    void OnLButtonUp(unsigned flags, ui::Point client) override;
    void OnLButtonDblClk(unsigned flags, ui::Point client) override;
    std::string OnToolTipText(int id) override;
    std::optional<CtlColours> OnCtlColor(int id) override;
    // The window fits its screen again at the zoom that fits now.
    void OnDisplayChange() override { m_dlg.OnDisplayChange(); }

    // display::MainWindowView
    void PlaceControl(const display::ControlPlacement& placement) override;
    void SetControlText(int id, const std::string& text) override;
    void LimitControlText(int id, int characters) override;
    void MoveWindow(int x, int y, int width, int height) override;
    void SetGaugeMenuItemState(int commandId, unsigned flags) override;
    int TrackGaugeMenu(int screenX, int screenY) override;
    void ScreenToClient(int& x, int& y) const override;
    void RepaintNow() override;

  private:
    // Carries out what the pacer decided for a reader's repaint request.
    void Repaint(const display::RepaintPacer::Step& step);

    CData_ViewerDlg& m_dlg;
    std::shared_ptr<bool> m_alive;  // false once the window is gone
    std::shared_ptr<links::PostingCycleSink> m_sink;
    bool m_painted = false;  // the shown window has had its first paint
    display::RepaintPacer m_pacer;
    bool m_fullPending = false;   // a whole-window paint was asked for and has not run yet
    bool m_resetPending = false;  // ... and it is a reset
    bool m_prepainted = false;    // the window picture is up to date; the screen shows its changed parts
};

// The window size before a layout has placed anything.
inline constexpr int kStartWindowWidth = 1024;
inline constexpr int kStartWindowHeight = 600;
