/*
 * Builds the "Tachometer Adjustments" window from a grid template and wires each counter's two
 * buttons to step it. A table of eight entries holds, per counter, the owner's two send methods
 * and its label names, so StepUp and StepDown need only the counter's index. Each step clamps the
 * value through unit::TachCounterUp or TachCounterDown, rewrites the counter's label and then
 * calls the owner's send method with the new value; that method sends nothing while no unit is
 * connected. OnInitDialog sets every counter to 0, so each label opens as "name = default".
 */
#include "unit/TachAdjust.h"

#include "app/CData_ViewerDlg.h"
#include "unit/DialogColours.h"
#include "unit/UnitCommandText.h"

namespace {

// Counter i: port (even) or starboard (odd) of parameter i / 2. Its buttons are 1805 + 2i (up) and
// 1806 + 2i (down), its label 1821 + i.
struct TachCounter {
    // Called on the owner through member pointers, so a counter's index alone picks its send
    // method.
    void (CData_ViewerDlg::*up)(int);
    void (CData_ViewerDlg::*down)(int);
    const char* upName;    // the label after an up step and at open
    // Only the PreScale rows differ: "PreScale" at open and after an up step, "Pre Scale" after a
    // down step.
    const char* downName;  // the label after a down step
};
// Entry i must match buttons 1805 + 2i and 1806 + 2i: even entries are tach 0, odd ones tach 1,
// and i / 2 picks the parameter, so reordering would send to the wrong counter.
constexpr std::array<TachCounter, CTachAdjust::kCounters> kTachCounters = {{
    {&CData_ViewerDlg::SendTach0ScaleUp, &CData_ViewerDlg::SendTach0ScaleDown, "Scale", "Scale"},
    {&CData_ViewerDlg::SendTach1ScaleUp, &CData_ViewerDlg::SendTach1ScaleDown, "Scale", "Scale"},
    {&CData_ViewerDlg::SendTach0PreScaleUp, &CData_ViewerDlg::SendTach0PreScaleDown, "PreScale", "Pre Scale"},
    {&CData_ViewerDlg::SendTach1PreScaleUp, &CData_ViewerDlg::SendTach1PreScaleDown, "PreScale", "Pre Scale"},
    {&CData_ViewerDlg::SendTach0DialScaleUp, &CData_ViewerDlg::SendTach0DialScaleDown, "Dial Scale",
     "Dial Scale"},
    {&CData_ViewerDlg::SendTach1DialScaleUp, &CData_ViewerDlg::SendTach1DialScaleDown, "Dial Scale",
     "Dial Scale"},
    {&CData_ViewerDlg::SendTach0N2kScaleUp, &CData_ViewerDlg::SendTach0N2kScaleDown, "N2K Scale",
     "N2K Scale"},
    {&CData_ViewerDlg::SendTach1N2kScaleUp, &CData_ViewerDlg::SendTach1N2kScaleDown, "N2K Scale",
     "N2K Scale"},
}};

std::string CounterText(const char* name, int value) {
    // A value of 0 reads as "default"; ("Dial Scale", 3) gives "Dial Scale = 3".
    return std::string(name) + " = " + (value == 0 ? std::string("default") : std::to_string(value));
}

}  // namespace

ui::DialogTemplate TachAdjustTemplate() {
    ui::DialogTemplate t(CTachAdjust::kTemplateId, "Tachometer Adjustments");
    t.cellWidth = 48;
    t.cellHeight = 40;
    t.Add(ui::ControlKind::Static, -1, "PORT").At(0, 0, 1, 4);
    t.Add(ui::ControlKind::Static, -1, "STARBOARD").At(0, 5, 1, 4);
    // Rows 1 to 4 hold two counters each beside the header row; counter 5 goes to row 3 with its
    // up button at column 5, down at 6 and label across 7 to 9.
    for (int i = 0; i < CTachAdjust::kCounters; ++i) {
        const int row = 1 + i / 2;
        const int col = (i % 2) * 5;
        t.Add(ui::ControlKind::BitmapButton, CTachAdjust::kFirstButtonId + 2 * i, "TACADJUP").At(row, col);
        t.Add(ui::ControlKind::BitmapButton, CTachAdjust::kFirstButtonId + 2 * i + 1, "TACADJDN")
            .At(row, col + 1);
        t.Add(ui::ControlKind::Static, CTachAdjust::kFirstLabelId + i, "").At(row, col + 2, 1, 3);
    }
    // OK and Cancel take row 5 on the starboard side, and OK is the default button.
    t.Add(ui::ControlKind::Button, ui::IDOK, "PREFOK").At(5, 5, 1, 2).Style(ui::kDefault | ui::kGroup);
    t.Add(ui::ControlKind::Button, ui::IDCANCEL, "Cancel").At(5, 7, 1, 2);
    return t;
}

CTachAdjust::CTachAdjust(CData_ViewerDlg& owner)
    : ui::Dialog(owner.m_host, TachAdjustTemplate()), m_owner(owner) {
    // Each handler captures i by value, so every lambda keeps its own counter.
    for (int i = 0; i < kCounters; ++i) {
        On(kFirstButtonId + 2 * i, ui::Notify::Clicked, [this, i] { StepUp(i); });
        On(kFirstButtonId + 2 * i + 1, ui::Notify::Clicked, [this, i] { StepDown(i); });
    }
}

CTachAdjust::~CTachAdjust() = default;

bool CTachAdjust::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // Every opening starts from 0 without sending anything to the unit.
    m_anCounter.fill(0);
    // Buttons 0 to 15 are attached to ids 1805 to 1820, which ends just before the first label id
    // 1821.
    for (int b = 0; b < 2 * kCounters; ++b)
        m_abtn[static_cast<std::size_t>(b)].AutoLoad(kFirstButtonId + b, *this);
    for (int i = 0; i < kCounters; ++i)
        SetDlgItemText(kFirstLabelId + i, CounterText(kTachCounters[static_cast<std::size_t>(i)].upName, 0));
    return true;
}

std::optional<ui::Dialog::CtlColours> CTachAdjust::OnCtlColor(int) {
    return unit::kDialogColours;
}

void CTachAdjust::StepUp(int index) {
    int& counter = m_anCounter[static_cast<std::size_t>(index)];
    const TachCounter& spec = kTachCounters[static_cast<std::size_t>(index)];
    // The label changes before the send, and the value goes out even when unchanged: an up step at
    // 255 sends 255 again.
    counter = unit::TachCounterUp(counter);
    SetDlgItemText(kFirstLabelId + index, CounterText(spec.upName, counter));
    (m_owner.*spec.up)(counter);
}

void CTachAdjust::StepDown(int index) {
    int& counter = m_anCounter[static_cast<std::size_t>(index)];
    const TachCounter& spec = kTachCounters[static_cast<std::size_t>(index)];
    // A down step from 1 gives 0 and sends 0.
    counter = unit::TachCounterDown(counter);
    SetDlgItemText(kFirstLabelId + index, CounterText(spec.downName, counter));
    (m_owner.*spec.down)(counter);
}
