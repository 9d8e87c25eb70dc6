#pragma once
// The look of each drawn gauge kind: its sprite strip, frame size and count, text offsets, fonts and
// colours. Start-up fills the records with built-in defaults, a theme may replace them, and the
// painter draws every kind from its record, its two fonts and its own sprite strip.
#include <array>
#include <cstdint>
#include <string>

#include "platform/gfx/Types.h"

// The gauge kinds a page slot can hold (3 and 7 are not used).
namespace GaugeKind {
constexpr int None = 0;
constexpr int Data = 1;
constexpr int Histogram = 2;
constexpr int Bargraph = 4;
constexpr int Indicator = 5;
constexpr int Dial = 6;
constexpr int LargeDial = 8;
constexpr int LargeRamp = 9;
constexpr int LargeText = 10;
constexpr int BarText = 11;
constexpr int SmallText = 12;
constexpr int HugeText = 13;
}  // namespace GaugeKind

using COLORREF = gfx::ColourRef;  // red + 256 x green + 65536 x blue

struct GaugeStyle {
    std::string m_strBitmap;  // sprite strip file; empty = the built-in strip
    std::string m_strGraphic;
    std::int32_t m_nWidth = 0, m_nHeight = 0;
    std::int32_t m_nFrames = 1;
    std::int32_t m_nLevelOffset = 0;
    std::int32_t m_nValueX = 0, m_nValueY = 0;
    std::int32_t m_nValueMul = 1, m_nValueDiv = 1;
    std::string m_strValueFont = "Arial";
    std::int32_t m_nValueFontHeight = 0;
    COLORREF m_clrValue = gfx::Rgb(70, 199, 131);
    std::int32_t m_nLabelX = 0, m_nLabelY = 0;
    std::string m_strLabelFont = "Arial";
    std::int32_t m_nLabelFontHeight = 0;
    COLORREF m_clrLabel = gfx::Rgb(70, 199, 131);
};

constexpr int kGaugeStyleCount = 11;
constexpr int kFontCount = 22;
constexpr int kBitmapSlotCount = 40;
constexpr int kMemDCCount = 22;
constexpr int kThemeBitmapCount = 12;

// The eleven records with the built-in defaults.
std::array<GaugeStyle, kGaugeStyleCount> DefaultGaugeStyles();
// The menu names of the gauge kinds before a theme renames them.
std::array<std::string, kGaugeStyleCount> DefaultGaugeTypeNames();

// Which record, fonts and sprite context serve a gauge kind; record -1 for kinds never drawn.
struct GaugeKindLook {
    int record = -1;
    int valueFont = -1;
    int labelFont = -1;
    int spriteDC = -1;    // index into the memory contexts
    int bitmapSlot = -1;  // index into the bitmap slots
};
GaugeKindLook LookOfKind(int kind);
// The gauge kind a record serves (the inverse of LookOfKind().record).
int KindOfRecord(int record);

// One font to create: record, value (true) or label text, weight.
struct FontSpec {
    int record;
    bool value;
    int weight;
};
extern const std::array<FontSpec, kFontCount> kFontSpecs;
// The order in which the fonts are created.
extern const std::array<int, kFontCount> kFontCreationOrder;

// Before the huge and large text fonts are made, displays 10 and 12 shrink those records' value and
// label heights to three quarters.
void ApplyDisplayFontRule(std::array<GaugeStyle, kGaugeStyleCount>& styles, int displayType);

// Where each bitmap slot comes from.
struct BitmapSlotSource {
    enum Kind { Unused, ResourceOnly, ThemeEntry, SpriteStrip } kind = Unused;
    int index = -1;    // theme entry (ThemeEntry) or record (SpriteStrip)
    int resource = 0;  // built-in resource number
    int width = 0, height = 0;
};
BitmapSlotSource SourceOfBitmapSlot(int slot);
// The bitmap slot that theme entry k replaces.
int BitmapSlotOfThemeEntry(int entry);
// The bitmap slot each memory context holds (-1: none, or chosen by the layout).
int BitmapSlotOfMemDC(int dc);

constexpr int kBackBufferDC = 16;
constexpr int kBackgroundDC = 17;
