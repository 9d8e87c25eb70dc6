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
// main window places its buttons itself).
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
    // The spec of a control, or nullptr.
    const ControlSpec* Find(int controlId) const;
    // Ids used more than once (-1 excepted); empty for a sound template.
    std::vector<int> DuplicateIds() const;
};

}  // namespace ui
