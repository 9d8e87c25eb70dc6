/*
 * Turns gauge-menu command ids into a slot and kind by scanning kGaugeMenuIds row by row, and
 * writes a chosen kind into a page's table bytes.
 */
#include "display/GaugeMenu.h"

#include "app/GaugeStyle.h"

namespace display {

using namespace GaugeKind;

const std::array<const char*, kGaugeMenuItemsPerSlot> kGaugeMenuItemTexts = {
    "DATA",       "HISTOGRAM",  "BARGRAPH",   "INDICATOR", "DIAL",      "LARGE DIAL",
    "LARGE TEXT", "LARGE RAMP", "SMALL TEXT", "BAR TEXT",  "HUGE TEXT", "NONE"};

namespace {
constexpr int ItemCount() {
    int count = 0;
    for (const auto& row : kGaugeMenuIds)
        for (int id : row) count += id != 0;
    return count;
}
// 16 slots of 12 items, less the 4 missing INDICATOR entries, give 188 non-zero ids; a table edit
// that breaks this count fails to compile.
static_assert(ItemCount() == kGaugeMenuCommandCount);
}  // namespace

std::optional<GaugeCommand> GaugeCommandOf(int commandId) {
    // 0 marks a missing item in the table, so it is refused before the scan could match one.
    if (commandId == 0) return std::nullopt;
    for (int slot = 0; slot < kGaugeMenuSlots; ++slot)
        for (int i = 0; i < kGaugeMenuItemsPerSlot; ++i)
            if (kGaugeMenuIds[slot][i] == commandId) return GaugeCommand{slot, kGaugeMenuKinds[i]};
    return std::nullopt;
}

void ApplyGaugeCommand(const GaugeCommand& command, int clickedCell, unsigned char& kindByte,
                       unsigned char& cellByte) {
    kindByte = static_cast<unsigned char>(command.kind);
    if (command.kind != None) cellByte = static_cast<unsigned char>(clickedCell);
}

}  // namespace display
