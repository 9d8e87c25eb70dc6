// Start-up and shut-down steps that hand over to the other rooms (graphics, layouts, links, capture).
// The order in which start-up and shut-down call them is fixed in Startup.cpp.
#include <chrono>
#include <mutex>

#include "app/AboutDlg.h"
#include "app/CData_ViewerDlg.h"
#include "links/LinkKinds.h"

void CData_ViewerDlg::InitGaugeTypeNames() {
    m_astrGaugeTypeName = DefaultGaugeTypeNames();
}

// Default cell-position sections and gauge styles, the theme file when one is named, then the fonts,
// bitmaps and memory contexts.
void CData_ViewerDlg::StartupGraphics() {
    SetDefaultGaugeStyles();
    if (!m_strThemeFile.empty()) ReadThemeDefinitionFile(m_strThemeFile);
    CreateGaugeGraphics();
}

void CData_ViewerDlg::StartupLayout() {
    ApplyDisplayType(m_nDisplayType);
}

void CData_ViewerDlg::StartupAutoConnect() {
    OnBnClickedConnect();
}

// Stops the serial, playback, USB and network workers in that order, then closes the capture file, the
// port, the socket and the USB device.
void CData_ViewerDlg::StopLinksAndCloseHandles() {
    g_bUsbReaderRun = 0;
    StopReader(links::kReaderSerial, true);
    StopPlayback();
    StopReader(links::kReaderUsb, true);
    StopReader(links::kReaderNetwork, true);
    {
        std::lock_guard data(m_mxData);
        CloseCaptureFile();
    }
    // This closes the port, the socket and the USB device of the readers that have ended; one still
    // running closes its own when it ends.
    ShutDownLinks(false);
}

// The memory contexts let go of the bitmaps before the bitmaps go.
void CData_ViewerDlg::ReleaseGraphics() {
    for (auto& dc : m_aMemDC) dc.SelectBitmap(nullptr);
    for (auto& bitmap : m_aBitmap) bitmap = gfx::Bitmap();
    m_abBitmapLoaded.fill(true);  // nothing is decoded after this
}

void CData_ViewerDlg::ShowAboutBox() {
    CAboutDlg about(m_host);
    about.DoModal();
}
