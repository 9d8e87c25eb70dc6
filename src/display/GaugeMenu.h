#pragma once
// The gauge-kind menu: one submenu per page slot, each item placing a gauge kind in that slot. Item
// command ids are fixed (the unit maker's tools share them); this table maps every id to its slot and
// kind and back.
#include <array>
#include <optional>

// Every item: slot, kind (a GaugeKind name) and command id.
#define TAVIX_GAUGE_KIND_COMMANDS(X) \
    X(0, Data, 32789) X(0, Histogram, 32790) X(0, Bargraph, 32791) X(0, Indicator, 32946) \
    X(0, Dial, 32792) X(0, LargeDial, 32896) X(0, LargeText, 32845) X(0, LargeRamp, 32910) \
    X(0, SmallText, 32844) X(0, BarText, 32930) X(0, HugeText, 32950) X(0, None, 32819) X(1, Data, 32788) \
    X(1, Histogram, 32798) X(1, Bargraph, 32805) X(1, Indicator, 32947) X(1, Dial, 32812) \
    X(1, LargeDial, 32897) X(1, LargeText, 32847) X(1, LargeRamp, 32911) X(1, SmallText, 32846) \
    X(1, BarText, 32931) X(1, HugeText, 32951) X(1, None, 32820) X(2, Data, 32793) X(2, Histogram, 32799) \
    X(2, Bargraph, 32806) X(2, Indicator, 32948) X(2, Dial, 32813) X(2, LargeDial, 32898) \
    X(2, LargeText, 32848) X(2, LargeRamp, 32912) X(2, SmallText, 32849) X(2, BarText, 32932) \
    X(2, HugeText, 32952) X(2, None, 32821) X(3, Data, 32794) X(3, Histogram, 32800) X(3, Bargraph, 32807) \
    X(3, Indicator, 32949) X(3, Dial, 32814) X(3, LargeDial, 32899) X(3, LargeText, 32850) \
    X(3, LargeRamp, 32913) X(3, SmallText, 32875) X(3, BarText, 32933) X(3, HugeText, 32953) \
    X(3, None, 32822) X(4, Data, 32795) X(4, Histogram, 32801) X(4, Bargraph, 32808) \
    X(4, Indicator, 32966) X(4, Dial, 32815) X(4, LargeDial, 32900) X(4, LargeText, 32851) \
    X(4, LargeRamp, 32914) X(4, SmallText, 32852) X(4, BarText, 32934) X(4, HugeText, 32954) \
    X(4, None, 32823) X(5, Data, 32796) X(5, Histogram, 32802) X(5, Bargraph, 32809) \
    X(5, Indicator, 32973) X(5, Dial, 32816) X(5, LargeDial, 32901) X(5, LargeText, 32853) \
    X(5, LargeRamp, 32915) X(5, SmallText, 32854) X(5, BarText, 32935) X(5, HugeText, 32955) \
    X(5, None, 32824) X(6, Data, 32797) X(6, Histogram, 32803) X(6, Bargraph, 32810) \
    X(6, Indicator, 32967) X(6, Dial, 32817) X(6, LargeDial, 32902) X(6, LargeText, 32855) \
    X(6, LargeRamp, 32916) X(6, SmallText, 32856) X(6, BarText, 32936) X(6, HugeText, 32956) \
    X(6, None, 32825) X(7, Data, 32843) X(7, Histogram, 32804) X(7, Bargraph, 32811) \
    X(7, Indicator, 32968) X(7, Dial, 32818) X(7, LargeDial, 32903) X(7, LargeText, 32857) \
    X(7, LargeRamp, 32917) X(7, SmallText, 32858) X(7, BarText, 32937) X(7, HugeText, 32957) \
    X(7, None, 32826) X(8, Data, 32827) X(8, Histogram, 32926) X(8, Bargraph, 32884) \
    X(8, Indicator, 32969) X(8, Dial, 32889) X(8, LargeDial, 32904) X(8, LargeText, 32859) \
    X(8, LargeRamp, 32918) X(8, SmallText, 32860) X(8, BarText, 32938) X(8, HugeText, 32958) \
    X(8, None, 32830) X(9, Data, 32828) X(9, Histogram, 32927) X(9, Bargraph, 32885) \
    X(9, Indicator, 32970) X(9, Dial, 32890) X(9, LargeDial, 32905) X(9, LargeText, 32861) \
    X(9, LargeRamp, 32919) X(9, SmallText, 32862) X(9, BarText, 32939) X(9, HugeText, 32959) \
    X(9, None, 32831) X(10, Data, 32829) X(10, Histogram, 32928) X(10, Bargraph, 32886) \
    X(10, Indicator, 32971) X(10, Dial, 32891) X(10, LargeDial, 32906) X(10, LargeText, 32863) \
    X(10, LargeRamp, 32920) X(10, SmallText, 32864) X(10, BarText, 32940) X(10, HugeText, 32960) \
    X(10, None, 32832) X(11, Data, 32836) X(11, Histogram, 32929) X(11, Bargraph, 32887) \
    X(11, Indicator, 32972) X(11, Dial, 32892) X(11, LargeDial, 32907) X(11, LargeText, 32865) \
    X(11, LargeRamp, 32921) X(11, SmallText, 32866) X(11, BarText, 32941) X(11, HugeText, 32961) \
    X(11, None, 32833) X(12, Data, 32838) X(12, Histogram, 32977) X(12, Bargraph, 32888) \
    X(12, Dial, 32893) X(12, LargeDial, 32909) X(12, LargeText, 32867) X(12, LargeRamp, 32922) \
    X(12, SmallText, 32868) X(12, BarText, 32942) X(12, HugeText, 32962) X(12, None, 32834) \
    X(13, Data, 32837) X(13, Histogram, 32976) X(13, Bargraph, 32895) X(13, Dial, 32894) \
    X(13, LargeDial, 32908) X(13, LargeText, 32869) X(13, LargeRamp, 32923) X(13, SmallText, 32870) \
    X(13, BarText, 32943) X(13, HugeText, 32963) X(13, None, 32835) X(14, Data, 32839) \
    X(14, Histogram, 32880) X(14, Bargraph, 32881) X(14, Dial, 32882) X(14, LargeDial, 32883) \
    X(14, LargeText, 32871) X(14, LargeRamp, 32924) X(14, SmallText, 32872) X(14, BarText, 32944) \
    X(14, HugeText, 32964) X(14, None, 32841) X(15, Data, 32840) X(15, Histogram, 32876) \
    X(15, Bargraph, 32877) X(15, Dial, 32878) X(15, LargeDial, 32879) X(15, LargeText, 32873) \
    X(15, LargeRamp, 32925) X(15, SmallText, 32874) X(15, BarText, 32945) X(15, HugeText, 32965) \
    X(15, None, 32842)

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
