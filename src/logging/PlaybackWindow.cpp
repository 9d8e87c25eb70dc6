/*
 * Builds the playback window from a template of five bitmap transport buttons, a slider and a
 * position line, and ties it to the owner's PlaybackControls. Each button click goes through
 * Press, which gets the new flags from PlaybackModeAfter, stores them for the thread and swaps the
 * button pictures. Moving the slider stores its position for the stop mode. The owner moves the
 * slider and text through SetFilePosition, and PostNcDestroy tells the owner the window is going.
 */
#include "logging/PlaybackWindow.h"

#include <string>

#include "app/CData_ViewerDlg.h"
#include "unit/DialogColours.h"

namespace {

// One row of kButtons: the control id, the picture base, the tooltip, the button passed to
// PlaybackModeAfter and the flag that shows it pressed.
struct TransportButton {
    int id;
    const char* base;  // the caption, and its pictures' name before "U" or "D"
    const char* tip;
    logging::PlaybackButton button;
    unsigned flag;
};
// The index k is shared by m_btn, the template's column and PlaybackMode's flags[k]. The order
// also matches the flags' bits, so flags[k] is bit k of the mode.
constexpr std::array<TransportButton, 5> kButtons = {{
    {CFilePLayback::kIdFastForward, "PB_PF", "Fast Forward through Log File",
     logging::PlaybackButton::FastForward, logging::kFastForward},
    {CFilePLayback::kIdStepForward, "PB_SF", "Single Step Forward through Log File",
     logging::PlaybackButton::StepForward, logging::kStepForward},
    {CFilePLayback::kIdStop, "PB_STOP", "Stop Playback and use Slider", logging::PlaybackButton::Stop,
     logging::kStopAndSlide},
    {CFilePLayback::kIdStepBackward, "PB_SB", "Single Step Backward through Log File",
     logging::PlaybackButton::StepBackward, logging::kStepBackward},
    {CFilePLayback::kIdFastReverse, "PB_PB", "Fast Reverse through Log File",
     logging::PlaybackButton::FastReverse, logging::kFastReverse},
}};

}  // namespace

// Row 0 holds the buttons in kButtons order, one cell each, and the slider and position text take
// rows 1 and 2. The slider's range matches the positions NextPlaybackPosition works in.
ui::DialogTemplate PlaybackWindowTemplate() {
    ui::DialogTemplate t(CFilePLayback::kTemplateId, "Log Playback");
    t.cellWidth = 48;
    t.cellHeight = 40;
    int col = 0;
    for (const TransportButton& b : kButtons)
        t.Add(ui::ControlKind::BitmapButton, b.id, b.base).At(0, col++).Tip(b.tip);
    t.Add(ui::ControlKind::Slider, CFilePLayback::kIdSlider).At(1, 0, 1, 5).Range(0, logging::kPlaybackEnd);
    t.Add(ui::ControlKind::Static, CFilePLayback::kIdPosition, logging::FilePositionText(0)).At(2, 0, 1, 5);
    return t;
}

// m_controls refers to the owner's atomics, which cannot be copied, so the thread sees every write
// the window makes.
CFilePLayback::CFilePLayback(CData_ViewerDlg& owner)
    : ui::Dialog(owner.m_host, PlaybackWindowTemplate()),
      m_owner(owner),
      m_controls(owner.m_playbackControls) {
    On(kIdFastForward, ui::Notify::Clicked, [this] { OnBnClickedFastForward(); });
    On(kIdStepForward, ui::Notify::Clicked, [this] { OnBnClickedStepForward(); });
    On(kIdStop, ui::Notify::Clicked, [this] { OnBnClickedStop(); });
    On(kIdStepBackward, ui::Notify::Clicked, [this] { OnBnClickedStepBackward(); });
    On(kIdFastReverse, ui::Notify::Clicked, [this] { OnBnClickedFastReverse(); });
    On(kIdSlider, ui::Notify::Scroll, [this] { OnHScroll(); });
}

CFilePLayback::~CFilePLayback() = default;

bool CFilePLayback::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // Each new window starts in stop, so the slider decides the position until a button is
    // pressed.
    m_controls.mode = logging::kStopAndSlide;
    EnableToolTips(true);
    for (std::size_t k = 0; k < kButtons.size(); ++k) m_btn[k].AutoLoad(kButtons[k].id, *this);
    return true;
}

void CFilePLayback::PostNcDestroy() {
    // The owner lets go of this window and stops playback; then the window deletes itself.
    m_owner.OnPlaybackWindowGone(this);
    ui::Dialog::PostNcDestroy();
}

// The playback thread reaches this through a task it posts, so it runs on the user-interface
// thread.
void CFilePLayback::SetFilePosition(int position) {
    GetDlgItem(kIdSlider).SetPos(position);
    SetDlgItemText(kIdPosition, logging::FilePositionText(position));
    Invalidate(0);
}

// Every control gets the same colours; the argument is not used.
std::optional<ui::Dialog::CtlColours> CFilePLayback::OnCtlColor(int) {
    return unit::kDialogColours;
}

int CFilePLayback::GetFilePosition() const {
    return GetDlgItem(kIdSlider).GetPos();
}

// For example, mode 4 (stop) gives {0, 0, 1, 0, 0}, and mode 0, after a single step was used up,
// gives all zeros.
std::array<std::uint8_t, 5> CFilePLayback::PlaybackMode() const {
    const unsigned mode = m_controls.mode.load();
    std::array<std::uint8_t, 5> flags{};
    for (std::size_t k = 0; k < kButtons.size(); ++k) flags[k] = (mode & kButtons[k].flag) ? 1 : 0;
    return flags;
}

void CFilePLayback::OnBnClickedFastForward() {
    Press(logging::PlaybackButton::FastForward);
}
void CFilePLayback::OnBnClickedStepForward() {
    Press(logging::PlaybackButton::StepForward);
}
void CFilePLayback::OnBnClickedStop() {
    Press(logging::PlaybackButton::Stop);
}
void CFilePLayback::OnBnClickedStepBackward() {
    Press(logging::PlaybackButton::StepBackward);
}
void CFilePLayback::OnBnClickedFastReverse() {
    Press(logging::PlaybackButton::FastReverse);
}

void CFilePLayback::OnHScroll() {
    m_nSliderPos = GetFilePosition();
    // The thread reads this value only while stop is set, clamped to 0..1000. The thread also
    // writes the slider value after every move, so stopping holds the last position.
    m_controls.slider = m_nSliderPos;
    SetDlgItemText(kIdPosition, logging::FilePositionText(m_nSliderPos));
}

void CFilePLayback::Press(logging::PlaybackButton button) {
    // Whatever the flags were, the stored result is the one flag PlaybackModeAfter gives.
    const unsigned mode = logging::PlaybackModeAfter(button, m_controls.mode.load());
    m_controls.mode = mode;
    ShowModeImages(mode);
    Invalidate(0);
}

// A button whose flag is set shows its pressed picture as the up image.
void CFilePLayback::ShowModeImages(unsigned mode) {
    // Pictures are named by base plus "U" or "D", for example PB_STOPU and PB_STOPD.
    for (std::size_t k = 0; k < kButtons.size(); ++k) {
        const std::string up = std::string(kButtons[k].base) + "U";
        const std::string down = std::string(kButtons[k].base) + "D";
        if (mode & kButtons[k].flag)
            m_btn[k].LoadBitmaps(down, up);
        else
            m_btn[k].LoadBitmaps(up, down);
    }
}
