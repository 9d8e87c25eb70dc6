#pragma once
// The gauge-kind menu: one submenu per page slot, each item placing a gauge kind in that slot. Item
// command ids are fixed (the unit maker's tools share them); this table maps every id to its slot and
// kind and back.
#include <array>
#include <optional>

namespace display {

constexpr int kGaugeMenuSlots = 16;
constexpr int kGaugeMenuItemsPerSlot = 12;
constexpr int kGaugeMenuCommandCount = 188;

// Kinds in the order a slot's submenu lists them.
extern const std::array<int, kGaugeMenuItemsPerSlot> kGaugeMenuKinds;
// Item text of each kind in that order.
extern const std::array<const char*, kGaugeMenuItemsPerSlot> kGaugeMenuItemTexts;

struct GaugeCommand {
    int slot;
    int kind;
    bool operator==(const GaugeCommand&) const = default;
};

// The slot and kind of a menu command, or none for an id that is not a gauge-kind item.
std::optional<GaugeCommand> GaugeCommandOf(int commandId);
// The command id of the item placing kind in slot, or 0 when that slot's submenu has no such item.
int GaugeCommandId(int slot, int kind);

// What a gauge-kind command does to the page table: the kind byte is written, and the cell byte too
// unless the kind is "NONE".
void ApplyGaugeCommand(const GaugeCommand& command, int clickedCell, unsigned char& kindByte,
                       unsigned char& cellByte);

}  // namespace display
