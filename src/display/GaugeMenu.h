#pragma once
// The gauge-kind menu: one submenu per page slot, each item placing a gauge kind in that slot. Item
// command ids are fixed (the unit maker's tools share them); this table maps every id to its slot and
// kind and back.
#include <array>
#include <optional>

#include "app/GaugeStyle.h"

namespace display {

constexpr int kGaugeMenuSlots = 16;
constexpr int kGaugeMenuItemsPerSlot = 12;
constexpr int kGaugeMenuCommandCount = 188;

// Kinds in the order a slot's submenu lists them.
constexpr std::array<int, kGaugeMenuItemsPerSlot> kGaugeMenuKinds = {
    GaugeKind::Data,      GaugeKind::Histogram, GaugeKind::Bargraph,  GaugeKind::Indicator,
    GaugeKind::Dial,      GaugeKind::LargeDial, GaugeKind::LargeText, GaugeKind::LargeRamp,
    GaugeKind::SmallText, GaugeKind::BarText,   GaugeKind::HugeText,  GaugeKind::None};
// Item text of each kind in that order.
extern const std::array<const char*, kGaugeMenuItemsPerSlot> kGaugeMenuItemTexts;

// The command id of every item, a row per slot in the order of kGaugeMenuKinds; 0 where the slot's
// submenu has no such item (slots 12 to 15 have no INDICATOR).
// clang-format off
constexpr std::array<std::array<int, kGaugeMenuItemsPerSlot>, kGaugeMenuSlots> kGaugeMenuIds = {{
    //DATA   HISTO  BARGR  INDIC  DIAL   LDIAL  LTEXT  LRAMP  STEXT  BTEXT  HUGE   NONE
    {{32789, 32790, 32791, 32946, 32792, 32896, 32845, 32910, 32844, 32930, 32950, 32819}},  // slot 0
    {{32788, 32798, 32805, 32947, 32812, 32897, 32847, 32911, 32846, 32931, 32951, 32820}},  // slot 1
    {{32793, 32799, 32806, 32948, 32813, 32898, 32848, 32912, 32849, 32932, 32952, 32821}},  // slot 2
    {{32794, 32800, 32807, 32949, 32814, 32899, 32850, 32913, 32875, 32933, 32953, 32822}},  // slot 3
    {{32795, 32801, 32808, 32966, 32815, 32900, 32851, 32914, 32852, 32934, 32954, 32823}},  // slot 4
    {{32796, 32802, 32809, 32973, 32816, 32901, 32853, 32915, 32854, 32935, 32955, 32824}},  // slot 5
    {{32797, 32803, 32810, 32967, 32817, 32902, 32855, 32916, 32856, 32936, 32956, 32825}},  // slot 6
    {{32843, 32804, 32811, 32968, 32818, 32903, 32857, 32917, 32858, 32937, 32957, 32826}},  // slot 7
    {{32827, 32926, 32884, 32969, 32889, 32904, 32859, 32918, 32860, 32938, 32958, 32830}},  // slot 8
    {{32828, 32927, 32885, 32970, 32890, 32905, 32861, 32919, 32862, 32939, 32959, 32831}},  // slot 9
    {{32829, 32928, 32886, 32971, 32891, 32906, 32863, 32920, 32864, 32940, 32960, 32832}},  // slot 10
    {{32836, 32929, 32887, 32972, 32892, 32907, 32865, 32921, 32866, 32941, 32961, 32833}},  // slot 11
    {{32838, 32977, 32888,     0, 32893, 32909, 32867, 32922, 32868, 32942, 32962, 32834}},  // slot 12
    {{32837, 32976, 32895,     0, 32894, 32908, 32869, 32923, 32870, 32943, 32963, 32835}},  // slot 13
    {{32839, 32880, 32881,     0, 32882, 32883, 32871, 32924, 32872, 32944, 32964, 32841}},  // slot 14
    {{32840, 32876, 32877,     0, 32878, 32879, 32873, 32925, 32874, 32945, 32965, 32842}},  // slot 15
}};
// clang-format on

struct GaugeCommand {
    int slot;
    int kind;
    bool operator==(const GaugeCommand&) const = default;
};

// The slot and kind of a menu command, or none for an id that is not a gauge-kind item.
std::optional<GaugeCommand> GaugeCommandOf(int commandId);
// The command id of the item placing kind in slot, or 0 when that slot's submenu has no such item.
constexpr int GaugeCommandId(int slot, int kind) {
    if (slot < 0 || slot >= kGaugeMenuSlots) return 0;
    for (int i = 0; i < kGaugeMenuItemsPerSlot; ++i)
        if (kGaugeMenuKinds[i] == kind) return kGaugeMenuIds[slot][i];
    return 0;
}

// What a gauge-kind command does to the page table: the kind byte is written, and the cell byte too
// unless the kind is "NONE".
void ApplyGaugeCommand(const GaugeCommand& command, int clickedCell, unsigned char& kindByte,
                       unsigned char& cellByte);

}  // namespace display
