#pragma once
// The gauge-kind menu: one submenu per page slot, each item placing a gauge kind in that slot. Item
// command ids are fixed (the unit maker's tools share them); this table maps every id to its slot and
// kind and back.
#include <array>
#include <optional>

// clang-format off
// Every item as X(slot, kind, command id), the kind a GaugeKind name. One row per slot with its ids in
// the submenu's order (kGaugeMenuKinds); slots 12 to 15 have no INDICATOR item.
#define TAVIX_GAUGE_ROW(X, slot, data, histogram, bargraph, indicator, dial, largeDial, largeText, \
                        largeRamp, smallText, barText, hugeText, none)                             \
    X(slot, Data, data) X(slot, Histogram, histogram) X(slot, Bargraph, bargraph)                  \
    X(slot, Indicator, indicator) X(slot, Dial, dial) X(slot, LargeDial, largeDial)                \
    X(slot, LargeText, largeText) X(slot, LargeRamp, largeRamp) X(slot, SmallText, smallText)      \
    X(slot, BarText, barText) X(slot, HugeText, hugeText) X(slot, None, none)
#define TAVIX_GAUGE_ROW_NO_INDICATOR(X, slot, data, histogram, bargraph, dial, largeDial, largeText, \
                                     largeRamp, smallText, barText, hugeText, none)                  \
    X(slot, Data, data) X(slot, Histogram, histogram) X(slot, Bargraph, bargraph)                    \
    X(slot, Dial, dial) X(slot, LargeDial, largeDial)                                                \
    X(slot, LargeText, largeText) X(slot, LargeRamp, largeRamp) X(slot, SmallText, smallText)        \
    X(slot, BarText, barText) X(slot, HugeText, hugeText) X(slot, None, none)

//                                slot   DATA  HISTO  BARGR  INDIC   DIAL  LDIAL  LTEXT  LRAMP  STEXT  BTEXT   HUGE   NONE
#define TAVIX_GAUGE_KIND_COMMANDS(X)                                                                                        \
    TAVIX_GAUGE_ROW(X,               0, 32789, 32790, 32791, 32946, 32792, 32896, 32845, 32910, 32844, 32930, 32950, 32819) \
    TAVIX_GAUGE_ROW(X,               1, 32788, 32798, 32805, 32947, 32812, 32897, 32847, 32911, 32846, 32931, 32951, 32820) \
    TAVIX_GAUGE_ROW(X,               2, 32793, 32799, 32806, 32948, 32813, 32898, 32848, 32912, 32849, 32932, 32952, 32821) \
    TAVIX_GAUGE_ROW(X,               3, 32794, 32800, 32807, 32949, 32814, 32899, 32850, 32913, 32875, 32933, 32953, 32822) \
    TAVIX_GAUGE_ROW(X,               4, 32795, 32801, 32808, 32966, 32815, 32900, 32851, 32914, 32852, 32934, 32954, 32823) \
    TAVIX_GAUGE_ROW(X,               5, 32796, 32802, 32809, 32973, 32816, 32901, 32853, 32915, 32854, 32935, 32955, 32824) \
    TAVIX_GAUGE_ROW(X,               6, 32797, 32803, 32810, 32967, 32817, 32902, 32855, 32916, 32856, 32936, 32956, 32825) \
    TAVIX_GAUGE_ROW(X,               7, 32843, 32804, 32811, 32968, 32818, 32903, 32857, 32917, 32858, 32937, 32957, 32826) \
    TAVIX_GAUGE_ROW(X,               8, 32827, 32926, 32884, 32969, 32889, 32904, 32859, 32918, 32860, 32938, 32958, 32830) \
    TAVIX_GAUGE_ROW(X,               9, 32828, 32927, 32885, 32970, 32890, 32905, 32861, 32919, 32862, 32939, 32959, 32831) \
    TAVIX_GAUGE_ROW(X,              10, 32829, 32928, 32886, 32971, 32891, 32906, 32863, 32920, 32864, 32940, 32960, 32832) \
    TAVIX_GAUGE_ROW(X,              11, 32836, 32929, 32887, 32972, 32892, 32907, 32865, 32921, 32866, 32941, 32961, 32833) \
    TAVIX_GAUGE_ROW_NO_INDICATOR(X, 12, 32838, 32977, 32888,        32893, 32909, 32867, 32922, 32868, 32942, 32962, 32834) \
    TAVIX_GAUGE_ROW_NO_INDICATOR(X, 13, 32837, 32976, 32895,        32894, 32908, 32869, 32923, 32870, 32943, 32963, 32835) \
    TAVIX_GAUGE_ROW_NO_INDICATOR(X, 14, 32839, 32880, 32881,        32882, 32883, 32871, 32924, 32872, 32944, 32964, 32841) \
    TAVIX_GAUGE_ROW_NO_INDICATOR(X, 15, 32840, 32876, 32877,        32878, 32879, 32873, 32925, 32874, 32945, 32965, 32842)
// clang-format on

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
