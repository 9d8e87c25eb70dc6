// Placing gauges with the right-click menu, and the page refresh every page and layout change uses.
#include <algorithm>

#include "app/CData_ViewerDlg.h"
#include "display/GaugeMenu.h"
#include "display/MainWindowView.h"

// Clears the whole draw list under m_mxData, dropping everything the previous page put there. It
// then asks for a full redraw and repaints at once when a main view exists.
void CData_ViewerDlg::RefreshPageDisplay() {
    {
        std::lock_guard lock(m_mxData);
        m_anDrawKind.fill(0);
        m_anDrawLevel.fill(0);
        m_anDrawX.fill(0);
        m_anDrawY.fill(0);
    }
    m_bFullRedraw = 1;
    if (m_pMainView) m_pMainView->RepaintNow();
}

void CData_ViewerDlg::OnContextMenu(int screenX, int screenY) {
    if (!m_pMainView) return;
    int x = screenX, y = screenY;
    m_pMainView->ScreenToClient(x, y);
    int cell = -1;
    // The first cell whose region holds the client point wins; a click outside every cell shows no
    // menu.
    for (int c = 0; c < display::kCellCount && cell < 0; ++c)
        if (m_aRgn[c].PtInRegion(x, y)) cell = c;
    if (cell < 0) return;
    m_nClickedCell = cell;
    if (int command = m_pMainView->TrackGaugeMenu(screenX, screenY)) OnGaugeKindCommand(command);
}

bool CData_ViewerDlg::OnGaugeKindCommand(int commandId) {
    std::optional<display::GaugeCommand> command = display::GaugeCommandOf(commandId);
    if (!command) return false;
    // The page index is clamped to 0..15 so it always addresses a row of m_abPageKind and
    // m_abPageCell.
    const int page = std::clamp(m_nCurPage.load(), 0, 15);
    {
        std::lock_guard lock(m_mxData);
        display::ApplyGaugeCommand(*command, m_nClickedCell, m_abPageKind[page][command->slot],
                                   m_abPageCell[page][command->slot]);
    }
    RefreshPageDisplay();
    return true;
}
