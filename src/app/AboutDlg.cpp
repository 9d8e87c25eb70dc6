/*
 * Builds the About box as a dialog template: the eight help texts as static controls, one per row
 * from row 0, then an OK button. CAboutDlg only hands this template to ui::Dialog.
 */
#include "app/AboutDlg.h"

#include <array>

namespace {

constexpr std::array<const char*, 8> kHelpTexts = {
    "RECORD - used to start recording of data to file specified by SAVE FILE button or play back log file",
    "SELECT - used to select the current menu item. Same as bottom button on unit.",
    "SAVE FILE - used to save current display names and page configurations.",
    "CONNECT - used to make connection to selected port - red when not connected, green when connected",
    "FLASH - used to erase and then send a formatted  data file to the unit",
    "SCROLL - used to scroll through menu choices on unit. Same as top button on unit",
    "SETTINGS PAGES - used to bring up settings dialog to access options and change configurations",
    "CLEAR - used to clear current display page of all graphics formats",
};

}  // namespace

ui::DialogTemplate AboutDlgTemplate() {
    ui::DialogTemplate t(100, "About Tavix");
    t.cellWidth = 150;
    t.cellHeight = 22;
    int row = 0;
    // row ends at the count of texts, 8, so the OK button takes the row just below the last text,
    // and adding a text moves it down.
    for (const char* text : kHelpTexts) t.Add(ui::ControlKind::Static, -1, text).At(row++, 0, 1, 5);
    t.Add(ui::ControlKind::Button, ui::IDOK, "OK").At(row, 4).Style(ui::kDefault | ui::kGroup);
    return t;
}

CAboutDlg::CAboutDlg(ui::Host& host) : ui::Dialog(host, AboutDlgTemplate()) {}

CAboutDlg::~CAboutDlg() = default;
