/*
 * Builds demonstration pages. FillEmptySectionsWithGrids gives unset cell-position sections a
 * regular grid, and FillDemoPage writes 16 gauges into the dialog's draw arrays. FillDemoPage
 * first picks a slot-to-(kind, cell) table by layout. Then, while holding m_mxData, it turns each
 * slot into a kind, level, position, value text and name. Positions are read from m_anCellX and
 * m_anCellY, so these must hold the layout's cells before the call. A larger step moves every
 * level.
 */
#include "display/DemoPage.h"

#include <cstdio>

namespace display {

namespace {

// Anchor c of a section lands at column c % columns and row c / columns, with columns dx pixels
// apart and rows dy pixels apart.
struct GridSpec {
    int section, columns, rows, dx, dy;
};
// Sections of layouts 3/6 (6 columns), 8 (4 columns) and 4/10 (4 columns).
constexpr GridSpec kGrids[] = {{6, 6, 8, 105, 125}, {8, 4, 12, 150, 85}, {10, 4, 12, 150, 75}};

// Kinds per layout family, largest first so smaller gauges are drawn over them.
constexpr int kWideKinds[] = {GaugeKind::LargeRamp, GaugeKind::Dial,      GaugeKind::BarText,
                              GaugeKind::HugeText,  GaugeKind::LargeText, GaugeKind::Bargraph,
                              GaugeKind::Data,      GaugeKind::SmallText};

}  // namespace

// A section is filled only when every anchor is 0 in both x and y, so a section with any built-in
// value keeps it. For example, in section 6 (6 columns, dx 105, dy 125), anchor 7 goes to x = 105
// * 1 = 105 and y = 125 * 1 = 125.
void FillEmptySectionsWithGrids(CellSections& x, CellSections& y) {
    for (const GridSpec& g : kGrids) {
        bool empty = true;
        for (int c = 0; c < kCellAnchorCount; ++c)
            empty = empty && x[g.section][c] == 0 && y[g.section][c] == 0;
        if (!empty) continue;
        for (int c = 0; c < kCellAnchorCount; ++c) {
            x[g.section][c] = g.dx * (c % g.columns);
            y[g.section][c] = g.dy * (c / g.columns);
        }
    }
}

void FillDemoPage(CData_ViewerDlg& dlg, int layout, int step) {
    using namespace GaugeKind;
    // Which kinds go where: a sensible page per layout family (slot -> kind, cell).
    struct Entry {
        int kind, cell;
    };
    std::array<Entry, 16> page{};
    switch (layout) {
        case 1:
            for (int s = 0; s < 16; ++s) page[s] = {Data, s};
            break;
        case 2:  // the built-in cells of layout 2 are a 4 x 4 grid of 180 x 60
            for (int s = 0; s < 16; ++s) page[s] = {SmallText, s};
            break;
        case 4:
        case 8:
        case 10:
        case 12:
            page = {{{LargeRamp, 0},
                     {Dial, 2},
                     {Dial, 3},
                     {HugeText, 8},
                     {LargeText, 12},
                     {Data, 16},
                     {Bargraph, 20},
                     {BarText, 24},
                     {Indicator, 28},
                     {Indicator, 29},
                     {SmallText, 30},
                     {SmallText, 31},
                     {Data, 17},
                     {Dial, 6},
                     {SmallText, 26},
                     {SmallText, 27}}};
            break;
        case 3:
        case 6:
            page = {{{LargeRamp, 0},
                     {LargeDial, 3},
                     {Dial, 12},
                     {Dial, 13},
                     {Histogram, 18},
                     {Bargraph, 19},
                     {Data, 15},
                     {SmallText, 16},
                     {SmallText, 17},
                     {Indicator, 22},
                     {Indicator, 23},
                     {SmallText, 20},
                     {LargeText, 14},
                     {BarText, 21},
                     {HugeText, 9},
                     {Data, 10}}};
            break;
        case 11:
        case 13:
        case 14:
        case 7:
        case 9:
            page = {{{LargeRamp, 0},
                     {LargeDial, 3},
                     {Dial, 1},
                     {Dial, 2},
                     {BarText, 12},
                     {Histogram, 18},
                     {Bargraph, 24},
                     {HugeText, 30},
                     {LargeText, 36},
                     {Data, 15},
                     {SmallText, 16},
                     {SmallText, 17},
                     {Indicator, 22},
                     {Indicator, 23},
                     {SmallText, 28},
                     {Data, 40}}};
            break;
        default:
            // Any layout not listed above cycles through kWideKinds: slot s gets kind s % 8 on
            // cell s.
            for (int s = 0; s < 16; ++s) page[s] = {kWideKinds[s % 8], s};
    }

    std::lock_guard lock(dlg.m_mxData);
    for (int s = 0; s < 16; ++s) {
        const int kind = page[s].kind, cell = page[s].cell;
        const GaugeKindLook look = LookOfKind(kind);
        // Kinds with no style record count as one frame, so their level is always 0, because value
        // stays below 100.
        const int frames = look.record >= 0 ? dlg.m_aGaugeStyle[look.record].m_nFrames : 1;
        // For example, s = 3 and step = 2 give (111 + 14) % 100 = 25. With 10 frames the level is
        // 25 * 10 / 100 = 2, and the text is "  25##3F", since 25 * 255 / 100 = 63.
        const int value = (s * 37 + step * 7) % 100;
        dlg.m_anDrawKind[s] = kind;
        dlg.m_anDrawLevel[s] = kind == Indicator ? (s + step) % 2 : (value * frames) / 100;
        dlg.m_anDrawX[s] = dlg.m_anCellX[cell];
        dlg.m_anDrawY[s] = dlg.m_anCellY[cell];
        char text[16];
        std::snprintf(text, sizeof text, "%4d##%02X", value, value * 255 / 100);
        std::copy(text, text + 8, dlg.m_aszSlotValueText[s].begin());
        dlg.m_aszSlotValueText[s][8] = 4;
        dlg.m_astrSlotName[s] = "SLOT" + std::to_string(s);
    }
}

}  // namespace display
