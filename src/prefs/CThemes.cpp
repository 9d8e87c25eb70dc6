#include "prefs/CThemes.h"

namespace prefs {

ui::DialogTemplate CThemesTemplate() {
    ui::DialogTemplate t(382, "THEMES");
    t.Add(ui::ControlKind::Custom, 1585).At(0, 0, 6, 4);
    t.Add(ui::ControlKind::Button, 1584, "Button1").At(6, 0);
    t.Add(ui::ControlKind::Button, ui::IDOK, "OK").At(6, 2);
    t.Add(ui::ControlKind::Button, ui::IDCANCEL, "Cancel").At(6, 3);
    return t;
}

CThemes::CThemes(ui::Host& host) : ui::PropertyPage(host, CThemesTemplate()) {}

}  // namespace prefs
