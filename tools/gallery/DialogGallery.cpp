/*
 * Builds a main window from a project and sends each of the program's dialogs to a callback, made
 * as the program would make it. MakeOwner loads the project's tables and names into that owner,
 * and its values are copied into a set of sheet pages before any dialog is made, because the
 * calibration editors read the file list from those pages. Each entry of kDialogs makes one dialog
 * from the owner and the pages; that dialog goes to the callback under its name and is destroyed
 * before the next is made. The preferences sheet comes last, built by GallerySheet with pages of
 * its own.
 */
#include "DialogGallery.h"

#include <algorithm>

#include "app/AboutDlg.h"
#include "app/CData_ViewerDlg.h"
#include "app/DisplayLabels.h"
#include "app/FileCommit.h"
#include "app/TouchMenu.h"
#include "logging/PlaybackWindow.h"
#include "platform/io/Paths.h"
#include "prefs/CThemes.h"
#include "prefs/CalTableDlg.h"
#include "prefs/PreferencesSheet.h"
#include "unit/Drelkin.h"
#include "unit/FlashFileList.h"
#include "unit/TachAdjust.h"

namespace gallery {

namespace {

using Maker = std::unique_ptr<ui::Dialog> (*)(CData_ViewerDlg& owner, const prefs::SheetPages& pages);

// The name passed to the callback, and the function that makes the dialog.
struct Entry {
    const char* name;
    Maker make;
};

// For dialogs built from the host alone; the pages go unused.
template <typename T>
std::unique_ptr<ui::Dialog> Plain(CData_ViewerDlg& owner, const prefs::SheetPages&) {
    return std::make_unique<T>(owner.m_host);
}

// For dialogs whose constructor takes the main window itself.
template <typename T>
std::unique_ptr<ui::Dialog> OwnedBy(CData_ViewerDlg& owner, const prefs::SheetPages&) {
    return std::make_unique<T>(owner);
}

std::unique_ptr<ui::Dialog> SwitchPanel(CData_ViewerDlg& owner, const prefs::SheetPages&) {
    auto panel = std::make_unique<CDrelkin>(owner);
    // The panel gets the owner's switch names and states, so any project names show on it.
    panel->SetSwitches(owner.m_astrSwitchName, owner.m_abSwitchState);
    return panel;
}

std::unique_ptr<ui::Dialog> CalEditor(CData_ViewerDlg& owner, const prefs::SheetPages& pages) {
    auto editor = std::make_unique<CCalTable>(owner.m_host);
    // Opens the editor on table 0 of the files page's list.
    prefs::PrepareCalEditor(*editor, pages.files.m_values, 0);
    return editor;
}

// The row editor as a double click on the first row of sensor table 0 opens it.
std::unique_ptr<ui::Dialog> CalRowEditor(CData_ViewerDlg& owner, const prefs::SheetPages& pages) {
    const prefs::FilesPageValues& files = pages.files.m_values;
    prefs::CalTableModel table;
    table.Load(app::TableFileForReading(files.projectDir, files.calFiles[0]));
    auto editor = std::make_unique<CCalTableEdit>(owner.m_host);
    editor->m_edit = table.EditFieldsFor(0);
    return editor;
}

std::unique_ptr<ui::Dialog> FlashChooser(CData_ViewerDlg& owner, const prefs::SheetPages&) {
    auto chooser = std::make_unique<CFlashFileList>(owner.m_host);
    owner.PrepareFlashChooser(*chooser);
    return chooser;
}

// The callback sees the dialogs in this order, under these names.
constexpr Entry kDialogs[] = {
    {"about", Plain<CAboutDlg>},           {"touch-menu", Plain<CTouchMenu>},
    {"themes", Plain<prefs::CThemes>},     {"cal-table", CalEditor},
    {"cal-table-edit", CalRowEditor},      {"playback", OwnedBy<CFilePLayback>},
    {"tach-adjust", OwnedBy<CTachAdjust>}, {"drelkin", SwitchPanel},
    {"flash-file-list", FlashChooser},
};

}  // namespace

std::unique_ptr<CData_ViewerDlg> MakeOwner(ui::Host& host, const Project& project) {
    auto owner = std::make_unique<CData_ViewerDlg>(host);
    // With no project file the owner keeps the values of a fresh main window.
    if (!project.file.empty()) {
        const io::SplitPathResult parts = io::SplitPath(project.file);
        // A bare file name has no folder, so the current directory is used.
        owner->m_strProjectDir = parts.dir.empty() ? io::CurrentDirectory() : parts.dir;
        owner->m_strProjectFile = owner->ReadProjectFile(owner->m_strProjectDir, parts.name);
        // The tables load only when the project file was read to a non-empty result.
        if (!owner->m_strProjectFile.empty()) owner->LoadStartupTables();
    }
    if (project.nameCharacter != 0) {
        // The label records of the channels (0..15) and of the switches (16..27), as a labels file
        // holding such names loads.
        constexpr std::size_t kNameRecords = 28;
        auto names = owner->m_tblDisplayLabels.begin();
        // Fills 28 records of kNameChars bytes each with the one character, which UnpackLabels
        // then turns into the channel and switch names.
        std::fill(names, names + kNameRecords * app::kNameChars,
                  static_cast<std::uint8_t>(project.nameCharacter));
        owner->UnpackLabels();
    }
    return owner;
}

GallerySheet::GallerySheet(ui::Host& host, const CData_ViewerDlg& owner)
    : pages(std::make_unique<prefs::SheetPages>(host)), sheet(host, prefs::kSheetCaption, 0) {
    prefs::CopyIntoPages(owner, *pages);
    pages->AddTo(sheet);
}

// Defined here, where SheetPages is a complete type, so that unique_ptr can delete it.
GallerySheet::~GallerySheet() = default;

void ForEveryDialog(ui::Host& host, const Project& project,
                    const std::function<void(const char* name, ui::Dialog& dialog)>& each) {
    const std::unique_ptr<CData_ViewerDlg> owner = MakeOwner(host, project);
    // The stand-alone dialogs read what the pages are handed (the calibration editor's file and name).
    prefs::SheetPages values(host);
    prefs::CopyIntoPages(*owner, values);
    for (const Entry& entry : kDialogs) {
        const std::unique_ptr<ui::Dialog> dialog = entry.make(*owner, values);
        each(entry.name, *dialog);
        dialog->DestroyWindow();
    }
    GallerySheet gallery(host, *owner);
    each("prefs-sheet", gallery.sheet);
    gallery.sheet.DestroyWindow();
}

}  // namespace gallery
