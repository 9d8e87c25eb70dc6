#include "display/GaugeMenu.h"

#include "app/GaugeStyle.h"

namespace display {

using namespace GaugeKind;

const std::array<int, kGaugeMenuItemsPerSlot> kGaugeMenuKinds = {Data,      Histogram, Bargraph,  Indicator,
                                                                 Dial,      LargeDial, LargeText, LargeRamp,
                                                                 SmallText, BarText,   HugeText,  None};
const std::array<const char*, kGaugeMenuItemsPerSlot> kGaugeMenuItemTexts = {
    "DATA",       "HISTOGRAM",  "BARGRAPH",   "INDICATOR", "DIAL",      "LARGE DIAL",
    "LARGE TEXT", "LARGE RAMP", "SMALL TEXT", "BAR TEXT",  "HUGE TEXT", "NONE"};

namespace {

struct Item {
    int slot, kind, id;
};
#define TAVIX_GAUGE_ITEM(slot, Kind, id) {slot, GaugeKind::Kind, id},
constexpr Item kItems[] = {TAVIX_GAUGE_KIND_COMMANDS(TAVIX_GAUGE_ITEM)};
#undef TAVIX_GAUGE_ITEM
static_assert(sizeof(kItems) / sizeof(kItems[0]) == kGaugeMenuCommandCount);

}  // namespace

std::optional<GaugeCommand> GaugeCommandOf(int commandId) {
    if (commandId == 0) return std::nullopt;
    for (const Item& item : kItems)
        if (item.id == commandId) return GaugeCommand{item.slot, item.kind};
    return std::nullopt;
}

int GaugeCommandId(int slot, int kind) {
    for (const Item& item : kItems)
        if (item.slot == slot && item.kind == kind) return item.id;
    return 0;
}

void ApplyGaugeCommand(const GaugeCommand& command, int clickedCell, unsigned char& kindByte,
                       unsigned char& cellByte) {
    kindByte = static_cast<unsigned char>(command.kind);
    if (command.kind != None) cellByte = static_cast<unsigned char>(clickedCell);
}

}  // namespace display
