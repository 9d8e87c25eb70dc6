// Fitting a template's grid to what its controls need: column widths, spans, rows, and spins drawn
// against their edits.
#include <gtest/gtest.h>

#include "platform/ui/DialogTemplate.h"

namespace {

using ui::ControlKind;

// Ten pixels a character, twenty high; a bitmap button needs 32 x 32.
ui::Size Need(const ui::ControlSpec& spec, ui::Size designed) {
    if (spec.kind == ControlKind::BitmapButton) return {32, 32};
    if (spec.kind == ControlKind::ListBox) return designed;
    if (spec.kind == ControlKind::Edit && spec.maxChars > 0) return {10 * spec.maxChars, 20};
    return {10 * static_cast<int>(spec.caption.size()), 20};
}

ui::Rect Place(const ui::DialogTemplate& t, int id) {
    return t.PlaceOf(*t.Find(id));
}

TEST(GridFit, ColumnsTakeTheirWidestControlAndSpansShareWhatTheyLack) {
    ui::DialogTemplate t(1, "fit");
    t.cellWidth = 100;
    t.Add(ControlKind::Static, 1, "aaaaaaaaaaaa").At(0, 0);              // 120
    t.Add(ControlKind::Static, 2, "a").At(1, 0);                         // 10
    t.Add(ControlKind::Button, 3, "bbbbb").At(0, 1);                     // 50
    t.Add(ControlKind::Static, 4, std::string(25, 'c')).At(2, 0, 1, 2);  // 250 over two columns
    t.Add(ControlKind::Static, 5, "d").At(0, 3);                         // column 2 stays empty
    const auto before = t.controls;
    ui::FitGrid(t, Need);

    // 126 and 56 for the one-cell controls, then each widened by 37 for the 256 the span needs.
    EXPECT_EQ(t.columnWidths, (std::vector<int>{163, 93, 12, 16}));
    EXPECT_EQ(Place(t, 1).Width(), 157);  // its column, less the gap
    EXPECT_EQ(Place(t, 4).Width(), 250);
    EXPECT_EQ(Place(t, 3).left, Place(t, 1).right + ui::DialogTemplate::kGapX);
    EXPECT_EQ(Place(t, 5).left, Place(t, 3).right + ui::DialogTemplate::kGapX + 12);
    // Ids, captions and order stay as they were.
    ASSERT_EQ(t.controls.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(t.controls[i].id, before[i].id);
        EXPECT_EQ(t.controls[i].caption, before[i].caption);
        EXPECT_EQ(t.controls[i].grid, before[i].grid);
    }
}

TEST(GridFit, SpinSitsAgainstItsEditAndItsOwnColumnTakesNoRoom) {
    ui::DialogTemplate t(1, "spin");
    t.Add(ControlKind::Static, 1, "Pages").At(0, 0);
    t.Add(ControlKind::Edit, 2).At(0, 1).Style(ui::kNumber).MaxChars(3);
    t.Add(ControlKind::Spin, 3).At(0, 5).Buddy(2).Range(0, 255);
    t.Add(ControlKind::Static, 4, "wide caption over the edit").At(1, 1);  // makes column 1 wide
    ui::FitGrid(t, Need);

    const ui::Rect edit = Place(t, 2), spin = Place(t, 3);
    EXPECT_EQ(edit.Width(), 30);  // its three digits, not the wide column
    EXPECT_EQ(spin.left, edit.right);
    EXPECT_EQ(spin.Width(), ui::DialogTemplate::kSpinWidth);
    EXPECT_EQ(spin.top, edit.top);
    EXPECT_EQ(spin.bottom, edit.bottom);
    EXPECT_EQ(t.columnWidths[5], 0);
    // The even grid draws the pair as one control too.
    ui::DialogTemplate even(1, "even");
    even.Add(ControlKind::Edit, 2).At(0, 1);
    even.Add(ControlKind::Spin, 3).At(0, 4).Buddy(2);
    EXPECT_EQ(Place(even, 3).left, Place(even, 2).right);
    EXPECT_EQ(Place(even, 3).right,
              ui::DialogTemplate::kGridMargin + 2 * even.cellWidth - ui::DialogTemplate::kGapX);
}

TEST(GridFit, RowsFitTheirTallestControlAndOneLineControlsKeepTheirHeight) {
    ui::DialogTemplate t(1, "rows");
    t.cellHeight = 40;
    t.Add(ControlKind::Static, 1, "a").At(0, 0);
    t.Add(ControlKind::Edit, 2).At(1, 0).MaxChars(4);
    t.Add(ControlKind::BitmapButton, 3, "FLASH").At(1, 1);
    t.Add(ControlKind::ListBox, 4).At(2, 0, 3, 1);  // designed 3 x 40 - 4 high
    ui::FitGrid(t, Need);

    const int gap = ui::DialogTemplate::kFittedGapY;
    ASSERT_EQ(t.rowHeights.size(), 5u);
    EXPECT_EQ(t.rowHeights[0], 20 + gap);
    EXPECT_EQ(t.rowHeights[1], 32 + gap);
    EXPECT_EQ(t.rowHeights[2] + t.rowHeights[3] + t.rowHeights[4], 116 + gap);
    const ui::Rect edit = Place(t, 2), button = Place(t, 3);
    EXPECT_EQ(edit.Height(), 20);
    EXPECT_EQ(edit.top - button.top, 6);  // in the middle of the taller row
    EXPECT_EQ(button.Height(), 32);
}

}  // namespace
