#pragma once
// "Tachometer Adjustments": eight scale counters of the port and starboard tachometers, each stepped
// up or down by its two buttons; every step sends the new value to the unit. The counters start at 0
// (the unit's default) each time the window opens; nothing is stored. Modeless: the object deletes
// itself when its window closes.
#include <array>

#include "platform/ui/BitmapButton.h"
#include "platform/ui/Dialog.h"

class CData_ViewerDlg;

ui::DialogTemplate TachAdjustTemplate();

class CTachAdjust : public ui::Dialog {
  public:
    static constexpr int kTemplateId = 508;
    static constexpr int kFirstButtonId = 1805;  // up, down of counter 0, then counter 1 ...
    static constexpr int kFirstLabelId = 1821;
    static constexpr int kCounters = 8;

    explicit CTachAdjust(CData_ViewerDlg& owner);
    ~CTachAdjust() override;

    bool OnInitDialog() override;
    std::optional<CtlColours> OnCtlColor(int id) override;

    int Counter(int index) const { return m_anCounter[static_cast<std::size_t>(index)]; }

  private:
    void StepUp(int index);
    void StepDown(int index);

    CData_ViewerDlg& m_owner;
    std::array<ui::BitmapButton, 2 * kCounters> m_abtn;
    std::array<int, kCounters> m_anCounter{};
};
