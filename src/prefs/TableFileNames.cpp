#include "prefs/TableFileNames.h"

namespace prefs {

ui::DialogTemplate TableFileNamesTemplate() {
    ui::DialogTemplate t(200, "FILES");
    AddCommonButtons(t, kTableFileNamesButtons, 0);
    return t;
}

TableFileNames::TableFileNames(ui::Host& host) : CPageCommon(host, TableFileNamesTemplate()) {
    MapCommonButtons(kTableFileNamesButtons.ok, kTableFileNamesButtons.close);
}

bool TableFileNames::OnInitDialog() {
    LoadCommonButtons(kTableFileNamesButtons);
    return CPageCommon::OnInitDialog();
}

}  // namespace prefs
