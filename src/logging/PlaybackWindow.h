#pragma once
// The "Log Playback" window: five transport buttons and a position slider for the capture file being
// played. It is modeless and deletes itself when it closes; OK, Cancel and its close button do nothing,
// so it stays until playback stops. The thread never touches it: it reads the buttons and the slider
// through the main window's PlaybackControls and has its position shown through a posted call.
#include <array>
#include <cstdint>
#include <optional>

#include "logging/Playback.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/Dialog.h"

class CData_ViewerDlg;

// Template 494 "Log Playback".
ui::DialogTemplate PlaybackWindowTemplate();

class CFilePLayback : public ui::Dialog {
  public:
    static constexpr int kTemplateId = 494;
    static constexpr int kIdFastForward = 1800;
    static constexpr int kIdStepForward = 1799;
    static constexpr int kIdStop = 1005;
    static constexpr int kIdStepBackward = 1802;
    static constexpr int kIdFastReverse = 1803;
    static constexpr int kIdSlider = 1797;
    static constexpr int kIdPosition = 1798;

    explicit CFilePLayback(CData_ViewerDlg& owner);
    ~CFilePLayback() override;

    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void PostNcDestroy() override;
    // Text in the plain dialogs' colours on black.
    std::optional<CtlColours> OnCtlColor(int id) override;

    // Moves the slider and rewrites the percentage text.
    void SetFilePosition(int position);
    int GetFilePosition() const;
    // The mode flags in their order: fast forward, single step forward, stop, single step backward, fast
    // reverse (1 when set).
    std::array<std::uint8_t, 5> PlaybackMode() const;

    void OnBnClickedFastForward();
    void OnBnClickedStepForward();
    void OnBnClickedStop();
    void OnBnClickedStepBackward();
    void OnBnClickedFastReverse();
    void OnHScroll();

  private:
    void Press(logging::PlaybackButton button);
    void ShowModeImages(unsigned mode);

    CData_ViewerDlg& m_owner;
    logging::PlaybackControls& m_controls;
    int m_nSliderPos = 0;  // the slider position last reported by the user
    std::array<ui::BitmapButton, 5> m_btn;
};
