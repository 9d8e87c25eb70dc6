#pragma once
// The gauge-kind menus of the right click: one submenu per page slot listing the gauge kinds by their
// (theme-renamable) names with fixed command ids, and a top menu of the 16 slots titled by their labels.
#include <array>
#include <string>
#include <vector>

#include "app/GaugeStyle.h"

namespace app {

struct MenuItem {
    std::string text;
    int commandId = 0;
};

struct GaugeMenus {
    std::array<std::vector<MenuItem>, 16> slotItems;  // the submenu of slot s
    std::array<std::string, 16> slotTitles;           // its entry in the top menu
};

// typeNames in the order the theme names them; labels 0..15 title the slots.
GaugeMenus BuildGaugeMenus(const std::array<std::string, kGaugeStyleCount>& typeNames,
                           const std::array<std::string, 88>& labels);

}  // namespace app
