#pragma once
// Every dialog of the program, for pictures and layout checks: the templates each dialog is built from
// and the preferences sheet with the pages a fresh main window hands it.
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/ui/BitmapButton.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"

class CData_ViewerDlg;

namespace prefs {
struct SheetPages;
}

namespace gallery {

struct TemplateEntry {
    const char* name;
    ui::DialogTemplate (*build)();
};
// Every dialog and page template but the main window's, which places its own controls.
std::span<const TemplateEntry> DialogTemplates();

// A dialog built from a template alone; its bitmap buttons get their pictures as their own dialogs
// give them.
class TemplateDialog : public ui::Dialog {
  public:
    using ui::Dialog::Dialog;
    bool OnInitDialog() override;

  private:
    std::vector<ui::BitmapButton> buttons_;
};

// The preferences sheet as the main window opens it, with a fresh main window's values.
struct GallerySheet {
    explicit GallerySheet(ui::Host& host);
    ~GallerySheet();
    std::unique_ptr<CData_ViewerDlg> owner;
    std::unique_ptr<prefs::SheetPages> pages;
    ui::PropertySheet sheet;
};

// Hands every template dialog, then the preferences sheet ("prefs-sheet"), to `each` under its name; each
// is destroyed after.
void ForEveryDialog(ui::Host& host, const std::function<void(const char* name, ui::Dialog& dialog)>& each);

}  // namespace gallery
