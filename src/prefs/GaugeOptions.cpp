#include "prefs/GaugeOptions.h"

namespace prefs {

ui::DialogTemplate GaugeOptionsTemplate() {
    ui::DialogTemplate t(201, "OPTIONS");
    AddCommonButtons(t, kGaugeOptionsButtons, 0);
    return t;
}

GaugeOptions::GaugeOptions(ui::Host& host) : CPageCommon(host, GaugeOptionsTemplate()) {
    MapCommonButtons(kGaugeOptionsButtons.ok, kGaugeOptionsButtons.close);
}

bool GaugeOptions::OnInitDialog() {
    LoadCommonButtons(kGaugeOptionsButtons);
    return CPageCommon::OnInitDialog();
}

}  // namespace prefs
