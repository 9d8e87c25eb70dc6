#pragma once
// The switch panel "Drelkin": the twelve switches of the module as buttons with their names. The
// panel keeps its own copy of the states, taken when it opens and toggled by its own buttons; each
// press also runs the main window's sender for that switch. Modeless: the object deletes itself
// when its window closes.
#include <array>
#include <cstdint>
#include <string>

#include "platform/ui/BitmapButton.h"
#include "platform/ui/Dialog.h"

class CData_ViewerDlg;

ui::DialogTemplate DrelkinTemplate();

class CDrelkin : public ui::Dialog {
  public:
    static constexpr int kTemplateId = 466;
    static constexpr int kFirstSwitchId = 1534;
    static constexpr int kFirstLabelId = 1068;
    static constexpr int kSwitches = 12;

    explicit CDrelkin(CData_ViewerDlg& owner);
    ~CDrelkin() override;

    bool OnInitDialog() override;
    // The opener's copy of the names and states, given after the window is made and before it shows.
    void SetSwitches(const std::array<std::string, kSwitches>& labels,
                     const std::array<std::uint8_t, 16>& states);
    // Names into the statics and each switch's picture from its state.
    void OnShowWindow(bool show) override;
    void OnOK() override;
    std::optional<CtlColours> OnCtlColor(int id) override;

    std::uint8_t State(int k) const { return m_abState[static_cast<std::size_t>(k)]; }

  private:
    void OnBnClickedSwitch(int k);
    void ShowSwitchImage(int k);

    CData_ViewerDlg& m_owner;
    std::array<ui::BitmapButton, kSwitches> m_abtnSwitch;
    ui::BitmapButton m_btnOk;
    std::array<std::string, kSwitches> m_astrLabel;
    std::array<std::uint8_t, 16> m_abState{};
};
