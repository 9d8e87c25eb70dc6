// Touch operation on the main window: taps on the four touch regions and the touch menu's actions.
#include <array>

#include "app/CData_ViewerDlg.h"
#include "app/SmallCommands.h"
#include "app/TouchMenu.h"
#include "display/MainWindowView.h"

void CData_ViewerDlg::OnLButtonUp(int x, int y) {
    // Taps do nothing unless touch mode is exactly 1.
    if (m_bTouchMode != 1) return;
    std::array<gfx::Rgn, display::kTouchRegionCount> regions;
    // The four touch regions sit in m_aRgn from kTouchRgnFirst on, and are copied into the fixed
    // array TouchRegionAt takes.
    for (int t = 0; t < display::kTouchRegionCount; ++t)
        regions[static_cast<std::size_t>(t)] = m_aRgn[static_cast<std::size_t>(kTouchRgnFirst + t)];
    const int region = app::TouchRegionAt(regions, x, y);
    if (region >= 0) RunTouchRegion(region);
}

void CData_ViewerDlg::RunTouchRegion(int region) {
    switch (region) {
        case display::kTouchNextPage:
            RunFrontPanelCommand(app::kIdPage);
            break;
        case display::kTouchSwitchPanel:
            OpenSwitchPanel();
            break;
        case display::kTouchHomePage: {
            // PAGE wraps from the page count to the first page.
            const int before = m_nCurPage;
            // Setting the current page to the page count makes the PAGE command wrap to the first
            // page. If the command is not dispatched, the previous page is put back.
            m_nCurPage = m_nPageCount;
            if (!RunFrontPanelCommand(app::kIdPage)) m_nCurPage = before;
            break;
        }
        case display::kTouchMenu:
            OpenTouchMenu();
            break;
        default:
            break;
    }
}

bool CData_ViewerDlg::RunFrontPanelCommand(int id) {
    // This is false when there is no main dialog or Dispatch reports the command was not handled.
    return m_pMainDialog != nullptr && m_pMainDialog->Dispatch(id, ui::Notify::Clicked);
}

void CData_ViewerDlg::OpenTouchMenu() {
    CTouchMenu menu(m_host);
    menu.m_bFullScreen = m_bFullScreen == 1 ? 1 : 0;
    menu.m_bRecording = (m_bPlaying == 1 || m_bCapturing == 1) ? 1 : 0;
    // Cancel leaves full screen and every action untouched.
    if (menu.DoModal() != ui::IDOK) return;

    // The placement is reapplied on any OK, even when the full-screen button was not pressed.
    m_bFullScreen = menu.m_bFullScreen;
    ApplyFullScreenPlacement();

    // Each action button closes the menu as it sets its flag, so one press sets just one of these.
    // Pressing the plain OK button sets none of them.
    if (menu.m_bNext) RunFrontPanelCommand(app::kIdPage);
    if (menu.m_bExit && m_pMainDialog) m_pMainDialog->OnOK();
    if (menu.m_bFlash) RunFrontPanelCommand(app::kIdFlash);
    if (menu.m_bPref) RunFrontPanelCommand(app::kIdDisplay);
    if (menu.m_bConnect) RunFrontPanelCommand(app::kIdConnect);
    if (menu.m_bRecord) RunFrontPanelCommand(app::kIdRecord);
    if (menu.m_bTacAdj) OpenTachAdjust();
    if (menu.m_bDrelkin) OpenSwitchPanel();
}

void CData_ViewerDlg::ApplyFullScreenPlacement() {
    if (!m_pMainView) return;
    const int width = m_layout.windowWidth, height = m_layout.windowHeight;
    const auto place = m_bFullScreen == 1 ? app::FullScreenPlacement(m_nDisplayType, width, height)
                                          : app::NormalPlacement(width, height);
    // A layout without a full-screen place, or a window not yet sized, stays where it is.
    if (!place) return;
    m_pMainView->MoveWindow(place->x, place->y, place->width, place->height);
    // A full redraw is requested before the immediate repaint, so the whole window is drawn at its
    // new size.
    m_bFullRedraw = 1;
    m_pMainView->RepaintNow();
}
