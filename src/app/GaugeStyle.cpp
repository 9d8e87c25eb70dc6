/*
 * Holds the built-in gauge look tables and the lookups that join them. A record number indexes
 * every per-record table: kStyleDefaults for geometry, kRecordLooks for kind, font pair, sprite
 * context and bitmap slot, and kStripArt for the built-in strip. SourceOfBitmapSlot tells which of
 * three tables fills a bitmap slot, and BitmapSlotOfMemDC ties memory contexts to slots.
 */
#include "app/GaugeStyle.h"

namespace {

struct StyleDefault {
    int width, height, frames, levelOffset, valueX, valueY, valueHeight, labelX, labelY, labelHeight;
};
// Records in order: large ramp, dial, bar text, bargraph, huge text, large text, data, small text,
// large dial, histogram, indicator.
constexpr StyleDefault kStyleDefaults[kGaugeStyleCount] = {
    {256, 230, 15, 255, 60, 100, 64, 85, 200, 24}, {128, 128, 14, 255, 34, 54, 24, 35, 108, 16},
    {320, 128, 11, 255, 80, 8, 64, 85, 100, 24},   {760, 60, 11, 255, 550, 10, 36, 10, 10, 24},
    {600, 150, 1, 0, 300, 0, 136, 35, 20, 46},     {350, 90, 1, 0, 180, 20, 40, 20, 20, 24},
    {350, 40, 1, 0, 220, 10, 24, 30, 10, 24},      {180, 32, 1, 0, 110, 10, 12, 10, 10, 12},
    {256, 230, 15, 255, 80, 50, 48, 95, 100, 24},  {350, 40, 1, 0, 220, 10, 14, 30, 10, 14},
    {180, 32, 1, 0, 110, 10, 12, 10, 10, 12},
};

// Per record: gauge kind, value font, label font, sprite context, sprite bitmap slot.
struct RecordLook {
    int kind, valueFont, labelFont, spriteDC, bitmapSlot;
};
constexpr RecordLook kRecordLooks[kGaugeStyleCount] = {
    {GaugeKind::LargeRamp, 2, 3, 7, 24},    {GaugeKind::Dial, 4, 5, 5, 20},
    {GaugeKind::BarText, 6, 7, 9, 26},      {GaugeKind::Bargraph, 8, 9, 10, 27},
    {GaugeKind::HugeText, 12, 13, 12, 29},  {GaugeKind::LargeText, 14, 15, 13, 30},
    {GaugeKind::Data, 16, 17, 14, 31},      {GaugeKind::SmallText, 18, 19, 15, 32},
    {GaugeKind::LargeDial, 10, 11, 8, 25},  {GaugeKind::Histogram, 0, 1, 6, 22},
    {GaugeKind::Indicator, 20, 21, 11, 28},
};

// A built-in bitmap's resource number and pixel size. In the strip table, each width is the
// record's frame width times its frame count, e.g. 256 × 15 = 3840 for the large ramp.
struct ResourceArt {
    int resource, width, height;
};
// Sprite strip of each record (built-in). The histogram has a plate of its own (254): the unit
// maker's numbering gives it the large ramp's strip, of which it would show a cut corner.
constexpr ResourceArt kStripArt[kGaugeStyleCount] = {
    {255, 3840, 256}, {226, 1792, 128}, {279, 3520, 128}, {282, 8360, 60}, {371, 600, 150}, {372, 350, 90},
    {373, 350, 40},   {381, 180, 32},   {418, 3840, 128}, {254, 350, 40},  {381, 180, 32},
};
// Theme entry k replaces slot kThemeEntrySlots[k]. These slots, the resource-only slots and the
// records' sprite slots do not overlap, so each slot has one source.
constexpr int kThemeEntrySlots[kThemeBitmapCount] = {8, 15, 9, 16, 11, 18, 6, 13, 10, 17, 12, 19};
constexpr ResourceArt kThemeArt[kThemeBitmapCount] = {
    {385, 900, 320},  {387, 900, 640},   {257, 1000, 540}, {258, 800, 540},
    {276, 1400, 620}, {275, 1200, 1060}, {260, 820, 850},  {261, 820, 1700},
    {408, 820, 860},  {409, 820, 1720},  {356, 1650, 820}, {355, 1650, 1640},
};
constexpr int kResourceOnlySlots[8] = {0, 1, 2, 3, 4, 37, 38, 39};
constexpr ResourceArt kResourceOnlyArt[8] = {
    {130, 2660, 25},  {217, 1605, 13}, {216, 1750, 50}, {266, 3500, 100},
    {267, 1680, 150}, {190, 75, 200},  {156, 75, 400},  {153, 75, 200},
};

}  // namespace

// Two fonts per record, value then label, and kRecordLooks' font numbers index here. For example,
// the histogram (record 9) uses fonts 0 and 1, both sized from record 9.
const std::array<FontSpec, kFontCount> kFontSpecs = {{
    {9, true, 600}, {9, false, 600}, {0, true, 600},  {0, false, 600},  {1, true, 700}, {1, false, 600},
    {2, true, 700}, {2, false, 600}, {3, true, 700},  {3, false, 600},  {8, true, 600}, {8, false, 600},
    {4, true, 700}, {4, false, 600}, {5, true, 700},  {5, false, 600},  {6, true, 700}, {6, false, 600},
    {7, true, 700}, {7, false, 600}, {10, true, 700}, {10, false, 600},
}};
// Fonts are created in number order, except that the large dial's fonts 10 and 11 come right after
// record 0's.
const std::array<int, kFontCount> kFontCreationOrder = {0, 1,  2,  3,  10, 11, 4,  5,  6,  7,  8,
                                                        9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

std::array<GaugeStyle, kGaugeStyleCount> DefaultGaugeStyles() {
    std::array<GaugeStyle, kGaugeStyleCount> styles;
    // Only geometry and font heights come from the table; bitmap names, value scaling, font names
    // and colours keep GaugeStyle's member defaults.
    for (int r = 0; r < kGaugeStyleCount; ++r) {
        const StyleDefault& d = kStyleDefaults[r];
        GaugeStyle& s = styles[r];
        s.m_nWidth = d.width;
        s.m_nHeight = d.height;
        s.m_nFrames = d.frames;
        s.m_nLevelOffset = d.levelOffset;
        s.m_nValueX = d.valueX;
        s.m_nValueY = d.valueY;
        s.m_nValueFontHeight = d.valueHeight;
        s.m_nLabelX = d.labelX;
        s.m_nLabelY = d.labelY;
        s.m_nLabelFontHeight = d.labelHeight;
    }
    return styles;
}

std::array<std::string, kGaugeStyleCount> DefaultGaugeTypeNames() {
    return {"LargeDial", "SmallDial", "HalfDial",  "HBars",    "VBars",    "HugeText",
            "LargeText", "TEXT",      "SmallText", "--------", "Indicator"};
}

GaugeKindLook LookOfKind(int kind) {
    for (int r = 0; r < kGaugeStyleCount; ++r) {
        const RecordLook& l = kRecordLooks[r];
        // None never matches, and a kind with no record (3, 7 or any other number) gets the
        // default look with record -1.
        if (l.kind == kind && kind != GaugeKind::None)
            return {r, l.valueFont, l.labelFont, l.spriteDC, l.bitmapSlot};
    }
    return {};
}

int KindOfRecord(int record) {
    if (record < 0 || record >= kGaugeStyleCount) return GaugeKind::None;
    return kRecordLooks[record].kind;
}

void ApplyDisplayFontRule(std::array<GaugeStyle, kGaugeStyleCount>& styles, int displayType) {
    // Records 4 and 5 are huge text and large text. The cast truncates, so 136 becomes 102 and 46
    // becomes 34. A second call shrinks the heights again.
    if (displayType != 10 && displayType != 12) return;
    for (int r : {4, 5}) {
        styles[r].m_nValueFontHeight = static_cast<std::int32_t>(styles[r].m_nValueFontHeight * 0.75);
        styles[r].m_nLabelFontHeight = static_cast<std::int32_t>(styles[r].m_nLabelFontHeight * 0.75);
    }
}

BitmapSlotSource SourceOfBitmapSlot(int slot) {
    // Searched in order: resource-only slots, then theme entries, then sprite strips. A slot none
    // of them names, such as 5 or 33, comes back Unused.
    for (int i = 0; i < 8; ++i)
        if (kResourceOnlySlots[i] == slot)
            return {BitmapSlotSource::ResourceOnly, -1, kResourceOnlyArt[i].resource,
                    kResourceOnlyArt[i].width, kResourceOnlyArt[i].height};
    for (int k = 0; k < kThemeBitmapCount; ++k)
        if (kThemeEntrySlots[k] == slot)
            return {BitmapSlotSource::ThemeEntry, k, kThemeArt[k].resource, kThemeArt[k].width,
                    kThemeArt[k].height};
    for (int r = 0; r < kGaugeStyleCount; ++r)
        if (kRecordLooks[r].bitmapSlot == slot)
            return {BitmapSlotSource::SpriteStrip, r, kStripArt[r].resource, kStripArt[r].width,
                    kStripArt[r].height};
    return {};
}

int BitmapSlotOfThemeEntry(int entry) {
    return entry >= 0 && entry < kThemeBitmapCount ? kThemeEntrySlots[entry] : -1;
}

int BitmapSlotOfMemDC(int dc) {
    // Contexts 0..4 hold the slot of the same number, and 18..20 hold slots 37..39 (19 gives 38).
    // Other contexts take the slot of the record they draw sprites for; 16, 17 and 21 match none
    // and give -1.
    if (dc >= 0 && dc <= 4) return dc;
    if (dc >= 18 && dc <= 20) return dc + 19;
    for (const RecordLook& l : kRecordLooks)
        if (l.spriteDC == dc) return l.bitmapSlot;
    return -1;
}
