// The switch module: the twelve switch buttons send a command to toggle their switch; the module's
// status, when it comes back, sets the stored states and the buttons' pictures.
#include <algorithm>
#include <mutex>

#include "app/CData_ViewerDlg.h"
#include "links/LinkKinds.h"
#include "unit/Drelkin.h"
#include "unit/UnitCommandText.h"

namespace {

constexpr int kSwitchModeRemote = 0x30;
constexpr int kSwitchModeModule = 0x40;

}  // namespace

void CData_ViewerDlg::SendSwitchCommand(int k) {
    if (k < 0 || k >= unit::kSwitchCount) return;
    if (m_nSwitchMode != kSwitchModeRemote && m_nSwitchMode != kSwitchModeModule) return;
    std::array<std::uint8_t, 16> states;
    {
        std::lock_guard data(m_mxData);
        states = m_abSwitchState;
    }
    const std::uint32_t word = unit::SwitchStateWord(states, k);
    if (m_bConnected == 0) return;

    // The form follows the link that is open, whatever the settings say by now.
    const links::LinkTypeInfo link = links::LinkTypeOf(m_nOpenLinkType);
    std::string text;
    std::array<std::uint8_t, 38> frame{};
    const void* bytes = nullptr;
    int length = 0;
    if (link.binary) {
        length = BuildSwitchControlFrame(frame, word);
        bytes = frame.data();
    } else {
        text = link.kind == links::LinkKind::Network ? unit::SwitchHexSentence(m_nSwitchBank, word)
                                                     : unit::SwitchXdrSentence(k, states[k] == 1);
        bytes = text.data();
        length = static_cast<int>(text.size());
    }
    // The stored state stays until the module reports the change; meanwhile the button says "sent".
    if (SendUnitCommand(bytes, length) == 0)
        SetSwitchButtonImages(k, unit::kSwitchPendingImage, unit::kSwitchPendingImagePressed);
}

int CData_ViewerDlg::BuildSwitchControlFrame(std::array<std::uint8_t, 38>& buffer, std::uint32_t word) {
    const std::vector<std::uint8_t> frame = unit::SwitchControlFrame(m_nSwitchBank & 0xFF, word);
    const std::size_t n = std::min(frame.size(), buffer.size());
    std::copy_n(frame.begin(), n, buffer.begin());
    return static_cast<int>(n);
}

void CData_ViewerDlg::ApplySwitchStatus(const std::string& states) {
    const std::array<int, unit::kSwitchCount> changed = unit::ApplySwitchText(states, m_abSwitchState);
    if (std::all_of(changed.begin(), changed.end(), [](int c) { return c < 0; })) return;
    // Readers call this; the pictures change on the user-interface thread.
    m_host.Post([this, changed] {
        for (int k = 0; k < unit::kSwitchCount; ++k) {
            if (changed[static_cast<std::size_t>(k)] == 1)
                SetSwitchButtonImages(k, unit::kSwitchOnImage, unit::kSwitchOnImagePressed);
            else if (changed[static_cast<std::size_t>(k)] == 0)
                SetSwitchButtonImages(k, unit::kSwitchOffImage, unit::kSwitchOffImagePressed);
        }
    });
}

void CData_ViewerDlg::ForgetSwitchStates() {
    m_abSwitchState.fill(0);
    // Readers call this; the buttons show their own pictures (unknown) again on the user-interface thread.
    m_host.Post([this] {
        if (!m_pMainDialog) return;
        for (int k = 0; k < unit::kSwitchCount; ++k)
            m_abtn[static_cast<std::size_t>(kBtnSwitch0 + k)].LoadCaptionBitmaps();
    });
}

void CData_ViewerDlg::SetSwitchButtonImages(int k, int normal, int pressed) {
    // Without the main window (before it shows, after it closed) there is no button to change.
    if (!m_pMainDialog || k < 0 || k >= unit::kSwitchCount) return;
    m_abtn[static_cast<std::size_t>(kBtnSwitch0 + k)].LoadBitmaps(normal, pressed);
}

void CData_ViewerDlg::OpenSwitchPanel() {
    auto* panel = new CDrelkin(*this);
    panel->CreateModeless();
    std::array<std::uint8_t, 16> states;
    {
        std::lock_guard data(m_mxData);
        states = m_abSwitchState;
    }
    panel->SetSwitches(m_astrSwitchName, states);
    panel->OnShowWindow(true);
}

void CData_ViewerDlg::OnBnClickedDrelkin0() {
    SendSwitchCommand(0);
}
void CData_ViewerDlg::OnBnClickedDrelkin1() {
    SendSwitchCommand(1);
}
void CData_ViewerDlg::OnBnClickedDrelkin2() {
    SendSwitchCommand(2);
}
void CData_ViewerDlg::OnBnClickedDrelkin3() {
    SendSwitchCommand(3);
}
void CData_ViewerDlg::OnBnClickedDrelkin4() {
    SendSwitchCommand(4);
}
void CData_ViewerDlg::OnBnClickedDrelkin5() {
    SendSwitchCommand(5);
}
void CData_ViewerDlg::OnBnClickedDrelkin6() {
    SendSwitchCommand(6);
}
void CData_ViewerDlg::OnBnClickedDrelkin7() {
    SendSwitchCommand(7);
}
void CData_ViewerDlg::OnBnClickedDrelkin8() {
    SendSwitchCommand(8);
}
void CData_ViewerDlg::OnBnClickedDrelkin9() {
    SendSwitchCommand(9);
}
void CData_ViewerDlg::OnBnClickedDrelkin10() {
    SendSwitchCommand(10);
}
void CData_ViewerDlg::OnBnClickedDrelkin11() {
    SendSwitchCommand(11);
}
