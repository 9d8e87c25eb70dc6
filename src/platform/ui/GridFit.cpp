#include <algorithm>
#include <numeric>

#include "platform/ui/DialogTemplate.h"

namespace ui {

namespace {

constexpr int kSpacer = 12;  // an empty column keeps this much room

struct Need {
    const ControlSpec* spec;
    Size size;
};

// Widens the pitches of [first, first + span) so together they hold total; the extra is shared evenly.
void Stretch(std::vector<int>& pitches, int first, int span, int total) {
    const auto begin = pitches.begin() + first;
    const int have = std::accumulate(begin, begin + span, 0);
    if (have >= total) return;
    const int extra = total - have;
    for (int i = 0; i < span; ++i) begin[i] += extra / span + (i < extra % span ? 1 : 0);
}

// Controls one text line high: a row is at least as tall as the tallest of them.
bool IsOneLine(const ControlSpec& spec) {
    switch (spec.kind) {
        case ControlKind::Static:
        case ControlKind::CheckBox:
        case ControlKind::Radio:
        case ControlKind::Button:
        case ControlKind::Combo:
            return true;
        case ControlKind::Edit:
            return (spec.style & kMultiLine) == 0;
        default:
            return false;
    }
}

}  // namespace

void FitGrid(DialogTemplate& t, const ControlMeasure& need) {
    t.columnWidths.clear();
    t.rowHeights.clear();
    int columns = 0, rows = 0;
    std::vector<Need> needs;
    for (auto& spec : t.controls) {
        spec.fitted = Size{};
        if (!spec.rect.IsEmpty()) continue;
        const GridPos& g = spec.grid;
        columns = std::max(columns, g.col + g.colSpan);
        rows = std::max(rows, g.row + g.rowSpan);
    }
    if (columns == 0) return;
    std::vector<int> widths(static_cast<std::size_t>(columns), 0), heights(static_cast<std::size_t>(rows), 0);
    std::vector<bool> usedColumn(widths.size()), spinColumn(widths.size());
    int usual = 0;  // the tallest ordinary one-row control
    for (auto& spec : t.controls) {
        if (!spec.rect.IsEmpty()) continue;
        const GridPos& g = spec.grid;
        if (t.IsAttachedSpin(spec)) {
            for (int c = g.col; c < g.col + g.colSpan; ++c) spinColumn[static_cast<std::size_t>(c)] = true;
            continue;
        }
        const Size designed{g.colSpan * t.cellWidth - DialogTemplate::kGapX,
                            g.rowSpan * t.cellHeight - DialogTemplate::kGapY};
        Size size = need(spec, designed);
        if (spec.kind == ControlKind::Edit && t.SpinOf(spec.id)) size.width += DialogTemplate::kSpinWidth;
        needs.push_back({&spec, size});
        // An edit for a number or a limited text needs no more than its widest entry; one-line
        // controls keep their own height in a taller row.
        if (spec.kind == ControlKind::Edit && (spec.maxChars > 0 || (spec.style & kNumber)))
            spec.fitted.width = size.width;
        if (g.rowSpan == 1 && IsOneLine(spec)) spec.fitted.height = size.height;
        for (int c = g.col; c < g.col + g.colSpan; ++c) usedColumn[static_cast<std::size_t>(c)] = true;
        if (g.rowSpan == 1 && IsOneLine(spec)) usual = std::max(usual, size.height);
    }
    // One-cell controls first, then the spanning ones from the narrowest span up.
    std::stable_sort(needs.begin(), needs.end(), [](const Need& a, const Need& b) {
        return a.spec->grid.colSpan < b.spec->grid.colSpan;
    });
    for (const Need& n : needs)
        Stretch(widths, n.spec->grid.col, n.spec->grid.colSpan, n.size.width + DialogTemplate::kGapX);
    std::stable_sort(needs.begin(), needs.end(), [](const Need& a, const Need& b) {
        return a.spec->grid.rowSpan < b.spec->grid.rowSpan;
    });
    constexpr int gapY = DialogTemplate::kFittedGapY;
    for (auto& h : heights) h = usual + gapY;
    for (const Need& n : needs)
        Stretch(heights, n.spec->grid.row, n.spec->grid.rowSpan, n.size.height + gapY);
    // A column whose cells only held spins (they are drawn against their edits) takes no room.
    for (std::size_t c = 0; c < widths.size(); ++c)
        if (!usedColumn[c]) widths[c] = spinColumn[c] ? 0 : kSpacer;
    t.columnWidths = std::move(widths);
    t.rowHeights = std::move(heights);
}

}  // namespace ui
