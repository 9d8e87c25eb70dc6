/*
 * Builds and runs the Drelkin switch panel. DrelkinTemplate lays out twelve bitmap buttons, each
 * with a name static. The constructor binds each button's click to OnBnClickedSwitch, and the
 * opener hands in names and states through SetSwitches. OnShowWindow writes the names and picks
 * each button's picture from its state. A click flips the panel's own state copy, redraws that
 * picture and calls the matching main-window sender from kSenders. Colours come from the shared
 * kDialogColours.
 */
#include "unit/Drelkin.h"

#include "app/CData_ViewerDlg.h"
#include "app/DisplayLabels.h"
#include "unit/DialogColours.h"
#include "unit/UnitCommandText.h"

namespace {

// The main window's sender of each switch.
constexpr std::array<void (CData_ViewerDlg::*)(), CDrelkin::kSwitches> kSenders = {
    &CData_ViewerDlg::OnBnClickedDrelkin0,  &CData_ViewerDlg::OnBnClickedDrelkin1,
    &CData_ViewerDlg::OnBnClickedDrelkin2,  &CData_ViewerDlg::OnBnClickedDrelkin3,
    &CData_ViewerDlg::OnBnClickedDrelkin4,  &CData_ViewerDlg::OnBnClickedDrelkin5,
    &CData_ViewerDlg::OnBnClickedDrelkin6,  &CData_ViewerDlg::OnBnClickedDrelkin7,
    &CData_ViewerDlg::OnBnClickedDrelkin8,  &CData_ViewerDlg::OnBnClickedDrelkin9,
    &CData_ViewerDlg::OnBnClickedDrelkin10, &CData_ViewerDlg::OnBnClickedDrelkin11,
};

}  // namespace

ui::DialogTemplate DrelkinTemplate() {
    ui::DialogTemplate t(CDrelkin::kTemplateId, "Drelkin");
    t.cellWidth = 48;
    t.cellHeight = 44;
    // Three columns of four, top to bottom: a button and its name beside it.
    for (int k = 0; k < CDrelkin::kSwitches; ++k) {
        // For k = 6: row 2 and col 4, so the button sits in column 4 and its name spans columns 5
        // to 7. The OK and Cancel buttons take row 4 below the twelve.
        const int row = k % 4;
        const int col = (k / 4) * 4;
        t.Add(ui::ControlKind::BitmapButton, CDrelkin::kFirstSwitchId + k, "DKRED").At(row, col);
        t.Add(ui::ControlKind::Static, CDrelkin::kFirstLabelId + k, "")
            .At(row, col + 1, 1, 3)
            .HoldsName(app::kNameChars);
    }
    t.Add(ui::ControlKind::BitmapButton, ui::IDOK, "PREFOK").At(4, 8).Style(ui::kDefault | ui::kGroup);
    t.Add(ui::ControlKind::Button, ui::IDCANCEL, "Cancel").At(4, 9, 1, 2);
    return t;
}

CDrelkin::CDrelkin(CData_ViewerDlg& owner) : ui::Dialog(owner.m_host, DrelkinTemplate()), m_owner(owner) {
    for (int k = 0; k < kSwitches; ++k)
        On(kFirstSwitchId + k, ui::Notify::Clicked, [this, k] { OnBnClickedSwitch(k); });
}

CDrelkin::~CDrelkin() = default;

bool CDrelkin::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    for (int k = 0; k < kSwitches; ++k)
        m_abtnSwitch[static_cast<std::size_t>(k)].AutoLoad(kFirstSwitchId + k, *this);
    m_btnOk.AutoLoad(ui::IDOK, *this);
    for (int k = 0; k < kSwitches; ++k)
        SetDlgItemText(kFirstLabelId + k, m_astrLabel[static_cast<std::size_t>(k)]);
    // Every state starts at 1 here. The states given by SetSwitches survive only if that call
    // comes after this one.
    m_abState.fill(1);
    return true;
}

void CDrelkin::SetSwitches(const std::array<std::string, kSwitches>& labels,
                           const std::array<std::uint8_t, 16>& states) {
    m_astrLabel = labels;
    // All 16 bytes are copied, but only indices 0 to 11 belong to a switch.
    m_abState = states;
}

void CDrelkin::OnShowWindow(bool show) {
    // Hide notifications and calls made before the window exists change nothing.
    if (!show || !IsWindow()) return;
    for (int k = 0; k < kSwitches; ++k) {
        SetDlgItemText(kFirstLabelId + k, m_astrLabel[static_cast<std::size_t>(k)]);
        ShowSwitchImage(k);
    }
}

void CDrelkin::ShowSwitchImage(int k) {
    // Any non-zero state shows the on pictures.
    const bool on = m_abState[static_cast<std::size_t>(k)] != 0;
    m_abtnSwitch[static_cast<std::size_t>(k)].LoadBitmaps(
        on ? unit::kPanelOnImage : unit::kPanelOffImage,
        on ? unit::kPanelOnImagePressed : unit::kPanelOffImagePressed);
}

void CDrelkin::OnBnClickedSwitch(int k) {
    std::uint8_t& state = m_abState[static_cast<std::size_t>(k)];
    // 1 becomes 0, and any other value, 0 included, becomes 1.
    state = state == 1 ? 0 : 1;
    ShowSwitchImage(k);
    (m_owner.*kSenders[static_cast<std::size_t>(k)])();
    // Invalidate plus UpdateWindow repaints at once instead of waiting for the next paint message.
    Invalidate(0);
    UpdateWindow();
}

void CDrelkin::OnOK() {
    ui::Dialog::OnOK();
}

std::optional<ui::Dialog::CtlColours> CDrelkin::OnCtlColor(int) {
    return unit::kDialogColours;
}
