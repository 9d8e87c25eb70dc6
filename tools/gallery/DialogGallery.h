#pragma once
// Every dialog of the program, for pictures and layout checks: each made by its own class and opened
// with the values the main window gives it, from a project when one is named, so the pictures show the
// names, values and colours a user sees.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"

class CData_ViewerDlg;

namespace prefs {
struct SheetPages;
}

namespace gallery {

struct Project {
    // The project file whose tables the main window loads; empty: a fresh main window's values.
    std::string file;
    // Not 0: every channel label and switch name is eight of this character (the widest the font has
    // shows whether the pages leave room for any name).
    char nameCharacter = 0;
};

// The main window the dialogs are opened from, with the project's tables loaded.
std::unique_ptr<CData_ViewerDlg> MakeOwner(ui::Host& host, const Project& project);

// The preferences sheet as the main window opens it, with the owner's values.
struct GallerySheet {
    GallerySheet(ui::Host& host, const CData_ViewerDlg& owner);
    ~GallerySheet();
    std::unique_ptr<prefs::SheetPages> pages;
    ui::PropertySheet sheet;
};

// Hands every dialog, then the preferences sheet ("prefs-sheet"), to `each` under its name; each is
// destroyed after.
void ForEveryDialog(ui::Host& host, const Project& project,
                    const std::function<void(const char* name, ui::Dialog& dialog)>& each);

}  // namespace gallery
