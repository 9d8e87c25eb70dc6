#include "DemoTheme.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "DemoContent.h"
#include "app/DefaultCellPositions.h"
#include "app/GaugeStyle.h"
#include "app/ThemeFile.h"
#include "resources/GaugeArt.h"

namespace demo {

namespace {

std::string Number(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%03d", value);
    return text;
}

std::string Numbers(std::initializer_list<int> values) {
    std::string line = "[";
    for (int v : values) {
        if (line.size() > 1) line += ',';
        line += Number(v);
    }
    return line + "]";
}

std::string Colour(COLORREF c) {
    return Numbers(
        {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)});
}

// The demo's colours: amber values, pale blue labels, a dim blue grid.
constexpr COLORREF kValueColour = gfx::Rgb(255, 190, 60);
constexpr COLORREF kLabelColour = gfx::Rgb(150, 205, 255);
constexpr COLORREF kGridColour = gfx::Rgb(40, 60, 110);

const std::array<const char*, kGaugeStyleCount> kKindsInFileOrder = {
    "Large ramp", "Dial", "Large dial", "Bar graph", "Bar text", "Huge text",
    "Large text", "Data", "Small text", "Histogram", "Indicator"};

// The menu names of the kinds in file order, saying what the built-in art draws for each.
const std::array<const char*, kGaugeStyleCount> kKindNames = {
    "Bar Ramp",   "Small Dial", "Half Dial",  "Long Bar",  "Number + Bar", "Huge Number",
    "Large Text", "Text",       "Small Text", "Histogram", "Indicator"};

// Built by appending: GCC 12 takes a literal put in front of a temporary string for an overlapping copy
// (a false -Wrestrict warning).
std::string Bracketed(std::string_view text) {
    std::string out = "[";
    out += text;
    out += ']';
    return out;
}

void Entry(std::string& out, const std::string& label, const std::string& value) {
    out += label + "\n" + value + "\n";
}

// A grid of rows of six with the given columns and row height, for layouts without built-in anchors.
void Grid(CellSections& xs, CellSections& ys, int section, int columns, int columnWidth, int rows,
          int rowHeight) {
    for (int c = 0; c < kCellAnchorCount; ++c) {
        const int row = std::min(c / columns, rows);
        xs[section][c] = (c % columns) * columnWidth;
        ys[section][c] = row * rowHeight;
    }
}

}  // namespace

std::string BackgroundBitmapName(int themeEntry) {
    char name[32];
    std::snprintf(name, sizeof name, "demo-bg%02d.bmp", themeEntry);
    return name;
}

std::string StripBitmapName(int styleRecord) {
    char name[32];
    std::snprintf(name, sizeof name, "demo-gauge%02d.bmp", styleRecord);
    return name;
}

std::string ThemeText() {
    std::string out = "[Tavix_Theme_Defination_file]\n[Version 1.1]\n";
    for (int k = 0; k < kThemeBitmapCount; ++k)
        Entry(out, "Background bitmap " + std::to_string(k), Bracketed(BackgroundBitmapName(k)));

    const auto styles = DefaultGaugeStyles();
    for (int n = 0; n < kGaugeStyleCount; ++n) {
        const int record = kThemeRecordOrder[static_cast<std::size_t>(n)];
        const GaugeStyle& s = styles[static_cast<std::size_t>(record)];
        const std::string kind = kKindsInFileOrder[static_cast<std::size_t>(n)];
        Entry(out, kind + " bitmap", Bracketed(StripBitmapName(record)));
        Entry(out, kind + " graphic name", Bracketed(kKindNames[static_cast<std::size_t>(n)]));
        // Two frames (tools/theme-art draws an off and an on one): the indicator's level follows its
        // reading, so it lights.
        const int frames = record == LookOfKind(GaugeKind::Indicator).record
                               ? resources::art::kIndicatorStripFrames
                               : s.m_nFrames;
        Entry(out, kind + " frame width, height, frames, level offset",
              Numbers({s.m_nWidth, s.m_nHeight, frames, s.m_nLevelOffset}));
        Entry(out, kind + " value x, y, multiplier, divisor",
              Numbers({s.m_nValueX, s.m_nValueY, s.m_nValueMul, s.m_nValueDiv}));
        Entry(out, kind + " value font", Bracketed(s.m_strValueFont));
        Entry(out, kind + " value font height", Numbers({s.m_nValueFontHeight}));
        Entry(out, kind + " value colour", Colour(kValueColour));
        Entry(out, kind + " label x, y", Numbers({s.m_nLabelX, s.m_nLabelY}));
        Entry(out, kind + " label font", Bracketed(s.m_strLabelFont));
        Entry(out, kind + " label font height", Numbers({s.m_nLabelFontHeight}));
        Entry(out, kind + " label colour", Colour(kLabelColour));
    }
    Entry(out, "Grid colour", Colour(kGridColour));

    // Sections with built-in anchors keep them; the layouts whose built-in sections are empty (3 and 6,
    // 8, 4 and 10) get grids of their own; the demo's layout gets the demo's arrangement.
    auto cells = DefaultCellPositions();
    for (int section : {3, 4, 5, 12, 15}) Grid(cells.x, cells.y, section, 6, 160, 7, 100);
    Grid(cells.x, cells.y, 6, 6, 100, 4, 120);
    Grid(cells.x, cells.y, 8, 4, 150, 8, 85);
    Grid(cells.x, cells.y, 10, 4, 150, 10, 75);
    const Section demo = DemoLayoutSection();
    for (int c = 0; c < kCellAnchorCount; ++c) {
        cells.x[14][c] = demo.x[static_cast<std::size_t>(c)];
        cells.y[14][c] = demo.y[static_cast<std::size_t>(c)];
    }
    for (int k = 0; k < kCellSectionCount; ++k) {
        out += "Cell positions " + std::to_string(k) + ": 8 rows of x, then 8 rows of y\n";
        out += Numbers({k}) + "\n";
        for (const CellSections* values : {&cells.x, &cells.y}) {
            for (int row = 0; row < 8; ++row) {
                const auto& v = (*values)[static_cast<std::size_t>(k)];
                const std::size_t at = static_cast<std::size_t>(row * 6);
                out += Numbers({v[at], v[at + 1], v[at + 2], v[at + 3], v[at + 4], v[at + 5]}) + "\n";
            }
        }
    }
    return out;
}

}  // namespace demo
