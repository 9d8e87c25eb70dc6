#pragma once
// The preferences sheet: the pages of one run, what each is handed from the main window, and how
// their values come back after the sheet ends with 1. CData_ViewerDlg::OnBnClickedDisplay runs it.
#include <string>
#include <utility>

#include "platform/ui/PropertySheet.h"
#include "prefs/SheetPages.h"

class CData_ViewerDlg;

namespace prefs {

inline constexpr const char* kSheetCaption = "Tavix Preferences";

// The pages of one run, in tab order; the THEMES page is made and destroyed with them but never shown.
struct SheetPages {
    explicit SheetPages(ui::Host& host);
    LabelsPage labels;
    FilesPage files;
    OptionsPage options;
    ConnectPage connect;
    N2kPage n2k;
    ChannelsPage channels;
    AlarmsPage alarms;
    NmeaTagsPage nmeaTags;
    CThemes themes;
    void AddTo(ui::PropertySheet& sheet);
};

// Copy in: the main window's settings into every page.
void CopyIntoPages(const CData_ViewerDlg& dlg, SheetPages& pages);
// The CONNECT page's device search, open test and USB list, over the settings file's device names.
void AttachConnectTools(const CData_ViewerDlg& dlg, SheetPages& pages);

// The project path split at its last separator: folder (with the separator) and file name.
std::pair<std::string, std::string> SplitProjectPath(const std::string& path);

// Copy back, one page each (the main window's data lock held by the caller).
void CopyConnectBack(CData_ViewerDlg& dlg, const ConnectPageValues& page);
void CopyOptionsBack(CData_ViewerDlg& dlg, const OptionsPageValues& page);
void CopyChannelsBack(CData_ViewerDlg& dlg, const ChannelsPageValues& page);
void CopyN2kBack(CData_ViewerDlg& dlg, const N2kPageValues& page);
void CopyAlarmsBack(CData_ViewerDlg& dlg, const AlarmsPageValues& page);
void CopyNmeaTagsBack(CData_ViewerDlg& dlg, const NmeaTagsPageValues& page);
void CopyLabelsBack(CData_ViewerDlg& dlg, const LabelsPageValues& page);

// A label as the table holds it: cut or blank-padded to exactly 8 characters.
std::string FixedLabel(const std::string& text);

// The option bytes the OPTIONS page gives back to the live image (the rest stay as they are).
bool IsOptionsByteCopiedBack(int index);

}  // namespace prefs
