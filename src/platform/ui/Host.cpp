/*
 * Gives hosts without real dialogs or menus their defaults: a modal run builds, cancels and
 * destroys the dialog, a popup menu is dismissed, and a file dialog's chosen path is split into
 * name and folder.
 */
#include "platform/ui/Host.h"

#include "platform/io/Paths.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"

namespace ui {

int Host::RunModal(Dialog& dialog) {
    dialog.Create();
    // A dialog that ended itself during Create keeps its own result.
    if (!dialog.IsEnded()) dialog.EndDialog(IDCANCEL);
    const int result = dialog.Result();
    dialog.DestroyWindow();
    return result;
}

void Host::ShowModeless(Dialog& dialog) {
    dialog.Create();
}

int Host::TrackPopupMenu(const Menu&, Point, Dialog&) {
    return 0;
}

std::optional<FileDialogResult> RunFileDialog(Host& host, const FileDialogRequest& request) {
    auto path = host.FileDialog(request);
    if (!path) return std::nullopt;
    auto parts = io::SplitPath(*path);
    return FileDialogResult{*path, parts.name, parts.dir};
}

}  // namespace ui
