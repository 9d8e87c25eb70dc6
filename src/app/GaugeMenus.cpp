#include "app/GaugeMenus.h"

#include "app/CData_ViewerDlg.h"
#include "display/GaugeMenu.h"

namespace app {

namespace {

// The submenu items in their order: the kind each places and the entry of the type names that titles
// it (-1: the item is "NONE").
struct ItemKind {
    int kind;
    int typeName;
};
constexpr std::array<ItemKind, 12> kItemOrder = {{
    {GaugeKind::Data, 7},        // TEXT
    {GaugeKind::Histogram, 9},   // --------
    {GaugeKind::Bargraph, 3},    // HBars
    {GaugeKind::Indicator, 10},  // Indicator (slots 0..11 only)
    {GaugeKind::Dial, 1},        // SmallDial
    {GaugeKind::LargeDial, 2},   // HalfDial
    {GaugeKind::LargeRamp, 0},   // LargeDial
    {GaugeKind::SmallText, 8},   // SmallText
    {GaugeKind::LargeText, 6},   // LargeText
    {GaugeKind::BarText, 4},     // VBars
    {GaugeKind::HugeText, 5},    // HugeText
    {GaugeKind::None, -1},       // NONE
}};

}  // namespace

GaugeMenus BuildGaugeMenus(const std::array<std::string, kGaugeStyleCount>& typeNames,
                           const std::array<std::string, 88>& labels) {
    GaugeMenus menus;
    for (int slot = 0; slot < 16; ++slot) {
        for (const ItemKind& item : kItemOrder) {
            const int id = display::GaugeCommandId(slot, item.kind);
            if (id == 0) continue;
            menus.slotItems[slot].push_back({item.typeName < 0 ? "NONE" : typeNames[item.typeName], id});
        }
        menus.slotTitles[slot] = labels[slot];
    }
    return menus;
}

}  // namespace app

void CData_ViewerDlg::BuildGaugeMenus() {
    m_gaugeMenus = app::BuildGaugeMenus(m_astrGaugeTypeName, m_astrLabel);
    // The popup the right click opens: one submenu per slot, titled by the slot's label.
    m_menuGauge.DestroyMenu();
    for (int slot = 0; slot < 16; ++slot) {
        ui::Menu& submenu = m_menuGauge.AppendPopup(m_gaugeMenus.slotTitles[slot]);
        for (const app::MenuItem& item : m_gaugeMenus.slotItems[slot])
            submenu.AppendMenu(ui::MF_STRING, item.commandId, item.text);
    }
}
