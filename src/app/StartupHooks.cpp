// Start-up and shut-down steps whose work belongs to other rooms. Each does nothing until its room fills
// it in; the order in which start-up and shut-down call them is fixed in Startup.cpp.
#include "app/CData_ViewerDlg.h"

// The 11 gauge type names and the flash option text (gauge styles).
void CData_ViewerDlg::InitGaugeTypeNames() {}

// Default cell-position sections, default gauge styles, the theme file when one is named, the fonts,
// the bitmaps and the memory contexts (gauge styles, themes, graphics).
void CData_ViewerDlg::StartupGraphics() {}

// The screen layout m_nDisplayType (layouts).
void CData_ViewerDlg::StartupLayout() {}

// Connects as the CONNECT button does (links).
void CData_ViewerDlg::StartupAutoConnect() {}

// Stops the serial, playback, USB and network workers in that order, then closes the capture file, the
// port, the socket and the USB device (links, logging).
void CData_ViewerDlg::StopLinksAndCloseHandles() {}

// Fonts, bitmaps and memory contexts made at start-up (graphics).
void CData_ViewerDlg::ReleaseGraphics() {}

// The About box (user interface).
void CData_ViewerDlg::ShowAboutBox() {}
