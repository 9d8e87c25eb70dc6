#pragma once
// A dialog template: the id, caption and controls a dialog is built from. Templates are written as
// C++ builder functions, one per dialog, with the controls' numeric ids and captions:
//
//   ui::DialogTemplate AboutTemplate() {
//       ui::DialogTemplate t(100, "About Tavix");
//       t.Add(ui::ControlKind::Static, -1, "Tavix").At(0, 0, 1, 4);
//       t.Add(ui::ControlKind::Button, ui::IDOK, "OK").At(9, 3).Style(ui::kDefault);
//       return t;
//   }
//
// Controls are laid out on a grid of cells, or at absolute pixel rectangles when they have one (the
// main window places its buttons itself). The grid's cells are all alike until a view fits them to what
// the controls show (FitGrid). A spin with a buddy edit is drawn inside the edit's right end, as one
// control with it; the cell it was given stays free.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace ui {

struct DialogTemplate {
    DialogTemplate() = default;
    DialogTemplate(int templateId, std::string title) : id(templateId), caption(std::move(title)) {}

    int id = 0;
    std::string caption;
    Size size;           // client size in pixels; empty: what the grid needs
    int cellWidth = 90;  // grid cell in pixels (views may scale)
    int cellHeight = 26;
    // Fitted pitch of each column and row (gaps included); empty: every cell as above.
    std::vector<int> columnWidths;
    std::vector<int> rowHeights;
    std::vector<ControlSpec> controls;

    ControlSpec& Add(ControlKind kind, int controlId, std::string text = {}) {
        ControlSpec spec;
        spec.kind = kind;
        spec.id = controlId;
        spec.caption = std::move(text);
        controls.push_back(std::move(spec));
        return controls.back();
    }
    // Where a control starts: its own rectangle, or its grid cells (with a margin around the grid).
    Rect PlaceOf(const ControlSpec& spec) const;
    static constexpr int kGridMargin = 8;
    static constexpr int kGapX = 6;  // between neighbouring cells
    static constexpr int kGapY = 4;
    static constexpr int kFittedGapY = 2;  // rows of a fitted grid sit closer
    static constexpr int kSpinWidth = 18;
    // Whether a spin is drawn against its buddy edit (both on the grid), and the spin of an edit.
    bool IsAttachedSpin(const ControlSpec& spec) const;
    const ControlSpec* SpinOf(int editId) const;
    // The spec of a control, or nullptr.
    const ControlSpec* Find(int controlId) const;
    // Ids used more than once (-1 excepted); empty for a sound template.
    std::vector<int> DuplicateIds() const;
};

// What a control needs to show its whole text or picture; designed: the size the even grid gives it
// (a floor for controls whose content comes at run time).
using ControlMeasure = std::function<Size(const ControlSpec& spec, Size designed)>;

// Fits the grid to the controls: each column as wide as its widest control, each row as tall as its
// tallest (and at least as tall as the template's usual control), a control spanning cells widening
// them evenly. Columns holding only attached spins take no room; empty ones stay narrow spacers.
void FitGrid(DialogTemplate& t, const ControlMeasure& need);

}  // namespace ui
