#pragma once
// The CONNECT page of the preferences sheet.
#include "prefs/PageCommon.h"
#include "prefs/PageValues.h"

namespace prefs {

inline constexpr CommonButtonIds kCConnectSettingsButtons{1007, 1679, 1677};
ui::DialogTemplate CConnectSettingsTemplate();

class CConnectSettings : public CPageCommon {
  public:
    explicit CConnectSettings(ui::Host& host);
    bool OnInitDialog() override;

    ConnectPageValues m_values;
};

}  // namespace prefs
