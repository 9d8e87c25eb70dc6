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

// Command ids per slot, in the order of kGaugeMenuKinds; 0 where the slot has no such item.
constexpr int kIds[kGaugeMenuSlots][kGaugeMenuItemsPerSlot] = {
    {32789, 32790, 32791, 32946, 32792, 32896, 32845, 32910, 32844, 32930, 32950, 32819},
    {32788, 32798, 32805, 32947, 32812, 32897, 32847, 32911, 32846, 32931, 32951, 32820},
    {32793, 32799, 32806, 32948, 32813, 32898, 32848, 32912, 32849, 32932, 32952, 32821},
    {32794, 32800, 32807, 32949, 32814, 32899, 32850, 32913, 32875, 32933, 32953, 32822},
    {32795, 32801, 32808, 32966, 32815, 32900, 32851, 32914, 32852, 32934, 32954, 32823},
    {32796, 32802, 32809, 32973, 32816, 32901, 32853, 32915, 32854, 32935, 32955, 32824},
    {32797, 32803, 32810, 32967, 32817, 32902, 32855, 32916, 32856, 32936, 32956, 32825},
    {32843, 32804, 32811, 32968, 32818, 32903, 32857, 32917, 32858, 32937, 32957, 32826},
    {32827, 32926, 32884, 32969, 32889, 32904, 32859, 32918, 32860, 32938, 32958, 32830},
    {32828, 32927, 32885, 32970, 32890, 32905, 32861, 32919, 32862, 32939, 32959, 32831},
    {32829, 32928, 32886, 32971, 32891, 32906, 32863, 32920, 32864, 32940, 32960, 32832},
    {32836, 32929, 32887, 32972, 32892, 32907, 32865, 32921, 32866, 32941, 32961, 32833},
    {32838, 32977, 32888, 0, 32893, 32909, 32867, 32922, 32868, 32942, 32962, 32834},
    {32837, 32976, 32895, 0, 32894, 32908, 32869, 32923, 32870, 32943, 32963, 32835},
    {32839, 32880, 32881, 0, 32882, 32883, 32871, 32924, 32872, 32944, 32964, 32841},
    {32840, 32876, 32877, 0, 32878, 32879, 32873, 32925, 32874, 32945, 32965, 32842},
};

}  // namespace

std::optional<GaugeCommand> GaugeCommandOf(int commandId) {
    if (commandId == 0) return std::nullopt;
    for (int s = 0; s < kGaugeMenuSlots; ++s)
        for (int i = 0; i < kGaugeMenuItemsPerSlot; ++i)
            if (kIds[s][i] == commandId) return GaugeCommand{s, kGaugeMenuKinds[i]};
    return std::nullopt;
}

int GaugeCommandId(int slot, int kind) {
    if (slot < 0 || slot >= kGaugeMenuSlots) return 0;
    for (int i = 0; i < kGaugeMenuItemsPerSlot; ++i)
        if (kGaugeMenuKinds[i] == kind) return kIds[slot][i];
    return 0;
}

void ApplyGaugeCommand(const GaugeCommand& command, int clickedCell, unsigned char& kindByte,
                       unsigned char& cellByte) {
    kindByte = static_cast<unsigned char>(command.kind);
    if (command.kind != None) cellByte = static_cast<unsigned char>(clickedCell);
}

}  // namespace display
