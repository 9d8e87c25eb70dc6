#pragma once
// The OPTIONS page of the preferences sheet.
#include "prefs/PageCommon.h"
#include "prefs/PageValues.h"

namespace prefs {

inline constexpr CommonButtonIds kGaugeOptionsButtons{1185, 1679, 1677};
ui::DialogTemplate GaugeOptionsTemplate();

class GaugeOptions : public CPageCommon {
  public:
    explicit GaugeOptions(ui::Host& host);
    bool OnInitDialog() override;

    OptionsPageValues m_values;
};

}  // namespace prefs
