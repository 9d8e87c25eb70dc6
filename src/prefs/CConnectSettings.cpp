#include "prefs/CConnectSettings.h"

namespace prefs {

ui::DialogTemplate CConnectSettingsTemplate() {
    ui::DialogTemplate t(270, "CONNECT");
    AddCommonButtons(t, kCConnectSettingsButtons, 0);
    return t;
}

CConnectSettings::CConnectSettings(ui::Host& host) : CPageCommon(host, CConnectSettingsTemplate()) {
    MapCommonButtons(kCConnectSettingsButtons.ok, kCConnectSettingsButtons.close);
}

bool CConnectSettings::OnInitDialog() {
    LoadCommonButtons(kCConnectSettingsButtons);
    return CPageCommon::OnInitDialog();
}

}  // namespace prefs
