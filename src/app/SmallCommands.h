#pragma once
// The main window's small commands as plain data and functions: the front-panel tool tips, the
// capture-name dialog of a RECORD double click, the grid toggle and the dialogs' colours.
#include <string>

#include "platform/ui/Dialog.h"
#include "platform/ui/Host.h"

namespace app {

// Front-panel control ids these commands use.
inline constexpr int kIdPage = 1002;
inline constexpr int kIdFlash = 1003;
inline constexpr int kIdRecord = 1004;
inline constexpr int kIdStop = 1005;
inline constexpr int kIdConnect = 1006;
inline constexpr int kIdSave = 1007;
inline constexpr int kIdDisplay = 1024;
inline constexpr int kIdClear = 1181;
inline constexpr int kIdSwitchFirst = 1534;
inline constexpr int kIdSwitchLast = 1545;

// The tool tip of a front-panel control; "" for a control without one.
std::string FrontPanelToolTip(int id);

// The Save As dialog a double click on RECORD opens for the capture file name.
ui::FileDialogRequest CaptureNameRequest();
// What the dialog's answer becomes: the chosen path, with ".txt" added when its name has no extension.
std::string CaptureNameFromChoice(const std::string& chosen);

// The grid overlay after a double click: on unless it was exactly on.
constexpr int NextGridState(int showGrid) {
    return showGrid == 1 ? 0 : 1;
}

// Text RGB(10, 230, 240) on black, as every dialog of the program paints its controls.
inline constexpr ui::Dialog::CtlColours kDialogColours{0x00F0E60Au, 0x00000000u};

}  // namespace app
