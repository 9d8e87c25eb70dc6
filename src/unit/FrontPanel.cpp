// STOP, PAGE and the tachometer adjustments: commands the user sends to the connected unit.
#include <mutex>

#include "app/CData_ViewerDlg.h"
#include "links/ReaderCycle.h"
#include "links/UnitCommands.h"
#include "unit/TachAdjust.h"
#include "unit/UnitCommandText.h"

// Sends through SendToUnit and shows the failure code in an error box when the result is not 0;
// the result is handed back so a caller can act only on success, as the switch buttons do before
// showing their "sent" picture.
int CData_ViewerDlg::SendUnitCommand(const void* buffer, int length) {
    // SendToUnit takes the link for the exchange; the box shows after it has let go.
    const int result = SendToUnit(buffer, length, 0);
    if (result != 0) ui::ErrorBox(m_host, unit::SendFailureText(result));
    return result;
}

// Nothing changes while no unit is connected.
void CData_ViewerDlg::OnBnClickedStop() {
    if (m_bConnected == 0) return;
    // Only the value 1 counts as held; any other value is treated as released and becomes 1.
    const bool release = m_bStopActive == 1;
    m_bStopActive = release ? 0 : 1;
    // The pressed picture shows while the unit holds.
    if (m_pMainDialog) {
        // Releasing puts STOPU back as the normal picture, holding swaps the pair so STOPD shows.
        if (release)
            m_abtn[kBtnStop].LoadBitmaps("STOPU", "STOPD");
        else
            m_abtn[kBtnStop].LoadBitmaps("STOPD", "STOPU");
    }
    const std::string_view command = release ? links::kCmdHoldOff : links::kCmdHoldOn;
    SendUnitCommand(command.data(), static_cast<int>(command.size()));
    {
        // The status strings are cleared under the same mutex that guards m_strStatus2 and the
        // title in the PAGE handler.
        std::lock_guard data(m_mxData);
        m_strStatus.clear();
        m_strStatus2.clear();
    }
    ReaderSink()->SetTitle("");
    RefreshPageDisplay();
}

void CData_ViewerDlg::OnBnClickedPage() {
    // The page moves and the display refreshes even with no unit connected; only the command needs
    // a link. With four pages, page 3 goes back to 0.
    const int page = unit::NextPage(m_nCurPage, m_nPageCount);
    m_nCurPage = page;
    RefreshPageDisplay();
    if (m_bConnected == 0) return;
    // The button looks pressed only for the length of the send, and only when the main window
    // exists.
    ui::Control* button = m_pMainDialog ? m_abtn[kBtnPage].GetControl() : nullptr;
    if (button) button->SetState(true);
    SendUnitCommand(links::kCmdNextPage.data(), static_cast<int>(links::kCmdNextPage.size()));
    if (button) button->SetState(false);
    std::string title;
    {
        // The status and title are built under the lock, and SetTitle runs after it is released.
        std::lock_guard data(m_mxData);
        m_strStatus2 = unit::PageStatusText(page, m_bDisplaySync != 0);
        title = WindowTitle();
    }
    ReaderSink()->SetTitle(title);
    // The reader drops what the unit sent for the old page.
    m_bPurgeRequest = 1;
    RefreshPageDisplay();
}

// Every tachometer step passes through here, so none is sent while no unit is connected.
void CData_ViewerDlg::SendTachAdjust(char sign, int tach, int parameter, int value) {
    if (m_bConnected == 0) return;
    const std::string command = links::TachCommand(sign, tach, parameter, value);
    SendUnitCommand(command.data(), static_cast<int>(command.size()));
}

// Tach 0 is the port, tach 1 the starboard counter; parameter 0 is Scale, 1 PreScale, 2 Dial
// Scale, 3 N2K Scale.
void CData_ViewerDlg::SendTach0ScaleUp(int value) {
    SendTachAdjust('+', 0, 0, value);
}
void CData_ViewerDlg::SendTach0ScaleDown(int value) {
    SendTachAdjust('-', 0, 0, value);
}
void CData_ViewerDlg::SendTach1ScaleUp(int value) {
    SendTachAdjust('+', 1, 0, value);
}
void CData_ViewerDlg::SendTach1ScaleDown(int value) {
    SendTachAdjust('-', 1, 0, value);
}
void CData_ViewerDlg::SendTach0PreScaleUp(int value) {
    SendTachAdjust('+', 0, 1, value);
}
void CData_ViewerDlg::SendTach0PreScaleDown(int value) {
    SendTachAdjust('-', 0, 1, value);
}
void CData_ViewerDlg::SendTach1PreScaleUp(int value) {
    SendTachAdjust('+', 1, 1, value);
}
void CData_ViewerDlg::SendTach1PreScaleDown(int value) {
    SendTachAdjust('-', 1, 1, value);
}
void CData_ViewerDlg::SendTach0DialScaleUp(int value) {
    SendTachAdjust('+', 0, 2, value);
}
void CData_ViewerDlg::SendTach0DialScaleDown(int value) {
    SendTachAdjust('-', 0, 2, value);
}
void CData_ViewerDlg::SendTach1DialScaleUp(int value) {
    SendTachAdjust('+', 1, 2, value);
}
void CData_ViewerDlg::SendTach1DialScaleDown(int value) {
    SendTachAdjust('-', 1, 2, value);
}
void CData_ViewerDlg::SendTach0N2kScaleUp(int value) {
    SendTachAdjust('+', 0, 3, value);
}
void CData_ViewerDlg::SendTach0N2kScaleDown(int value) {
    SendTachAdjust('-', 0, 3, value);
}
void CData_ViewerDlg::SendTach1N2kScaleUp(int value) {
    SendTachAdjust('+', 1, 3, value);
}
void CData_ViewerDlg::SendTach1N2kScaleDown(int value) {
    SendTachAdjust('-', 1, 3, value);
}

// The pointer is not kept here; each call opens another modeless window whose counters start at 0.
void CData_ViewerDlg::OpenTachAdjust() {
    (new CTachAdjust(*this))->CreateModeless();
}
