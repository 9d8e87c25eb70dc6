#pragma once
// What the dashboard asks of the main window on the screen: placing its controls, sizing itself, the
// gauge-kind menu and repainting. The Qt view implements it; tests record it.
#include <string>

#include "display/LayoutGeometry.h"

namespace display {

class MainWindowView {
  public:
    virtual ~MainWindowView() = default;
    virtual void PlaceControl(const ControlPlacement& placement) = 0;
    virtual void SetControlText(int id, const std::string& text) = 0;
    virtual void LimitControlText(int id, int characters) = 0;
    virtual void MoveWindow(int x, int y, int width, int height) = 0;
    // flags: 0 enabled, or ui::MF_GRAYED / ui::MF_DISABLED.
    virtual void SetGaugeMenuItemState(int commandId, unsigned flags) = 0;
    // Shows the gauge-kind menu at a screen point; the chosen command id, or 0 when none was chosen.
    virtual int TrackGaugeMenu(int screenX, int screenY) = 0;
    virtual void ScreenToClient(int& x, int& y) const = 0;
    // Invalidates the whole window without erasing and paints it before returning.
    virtual void RepaintNow() = 0;
};

constexpr unsigned kMenuGrayed = 0x1;    // MF_GRAYED
constexpr unsigned kMenuDisabled = 0x2;  // MF_DISABLED

}  // namespace display
