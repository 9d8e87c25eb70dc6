/*
 * Clamps the layout and page-count values, then loads the project's start-up tables in a fixed
 * order: twelve calibration tables, display labels, page descriptions, the log file name, then
 * options. Each table is read under the name the project gives, or is picked in a dialog under a
 * title when the project names none. A successful read is recorded in m_projectTableNames; a
 * failed one leaves an empty name and shows an error box. The label and options images are then
 * unpacked into working fields, and the page count and layout come from options bytes 0 and 6.
 */
#include "app/StartupLoad.h"

#include "app/CData_ViewerDlg.h"
#include "app/DisplayLabels.h"
#include "app/ProjectFile.h"

namespace app {

// For example 14 stays 14, while 15 or -1 become 5.
int BoundedDisplayType(int displayType) {
    return displayType >= 0 && displayType <= 14 ? displayType : 5;
}

// For example -3 gives 0, 20 gives 16 and 7 stays 7.
int BoundedPageCount(int pageCount) {
    return pageCount < 0 ? 0 : (pageCount > 16 ? 16 : pageCount);
}

std::string CalibrationTableTitle(int table) {
    return "Calibration Table " + std::to_string(table) + " ";
}

}  // namespace app

namespace {

// The table's name, or the title under which the user picks one; the ask flag goes with it.
struct TableRequest {
    std::string name;
    std::uint8_t ask;
};
// With no name, the title becomes the dialog's prefilled name and ask is 1, so ReadTableFile opens
// its picker first.
TableRequest Request(const std::string& name, const std::string& title) {
    return name.empty() ? TableRequest{title, 1} : TableRequest{name, 0};
}

}  // namespace

void CData_ViewerDlg::LoadStartupTables() {
    for (int i = 0; i < 12; ++i) {
        const auto request = Request(m_astrCalFile[i], app::CalibrationTableTitle(i));
        m_astrCalFile[i] = ReadTableFile(request.name, m_tblCal[i], request.ask);
        if (m_astrCalFile[i].empty()) {
            ui::ErrorBox(m_host, "Unable to load calibration tables");
        } else {
            m_projectTableNames.cal[i] = m_astrCalFile[i];
        }
    }

    auto labels = Request(m_strLabelsFile, "Display Labels");
    m_strLabelsFile = ReadTableFile(labels.name, m_tblDisplayLabels, labels.ask);
    if (m_strLabelsFile.empty()) {
        ui::ErrorBox(m_host, "Unable to load Display Labeltables");
    } else {
        m_projectTableNames.labels = m_strLabelsFile;
    }
    UnpackLabels();
    MarkLabelsSaved();

    auto pages = Request(m_strPageDescFile, "Page Descriptions");
    m_strPageDescFile = ReadTableFile(pages.name, m_tblPages, pages.ask);
    if (m_strPageDescFile.empty()) {
        ui::ErrorBox(m_host, "Unable to load Page Description tables");
    } else {
        m_projectTableNames.pages = m_strPageDescFile;
    }
    MarkPagesSaved();

    if (m_strLogFile.empty()) {
        ui::FileDialogRequest pick;
        pick.open = true;
        pick.defaultExt = "txt";
        pick.fileName = "Log File Name";
        pick.flags = ui::OFN_PATHMUSTEXIST | ui::OFN_OVERWRITEPROMPT;
        pick.filter = app::kLogFilter;
        if (auto chosen = m_host.FileDialog(pick)) m_strLogFile = *chosen;
    }

    // Zeroed first because the parser writes only the bytes the file's lines reach, so options
    // that a short file lacks read as 0.
    m_tblOptions.fill(0);
    auto options = Request(m_strOptionsFile, "Options");
    m_strOptionsFile = ReadTableFile(options.name, m_tblOptions, options.ask);
    if (m_strOptionsFile.empty()) {
        ui::ErrorBox(m_host, "Unable to load Gauge Options");
    } else {
        m_projectTableNames.options = m_strOptionsFile;
    }
    UnpackOptions();

    m_nCurPage = 0;
    m_nPageCount = app::BoundedPageCount(m_tblOptions[0]);
    m_nDisplayType = app::BoundedDisplayType(m_tblOptions[6]);
    m_strRxText.clear();
    m_rxMarks = {};
    BuildGaugeMenus();
}

void CData_ViewerDlg::UnpackLabels() {
    const auto decoded = app::DecodeLabelImage(m_tblDisplayLabels);
    m_abLabelSettings = decoded.settings;
    m_anSwitchIcon = decoded.switchIcon;
    for (int k = 0; k < 64; ++k) m_astrLabel[k] = decoded.labels[k];
    // Switch names are labels 16..27: label 16 names switch 0.
    for (int i = 0; i < 12; ++i) m_astrSwitchName[i] = m_astrLabel[16 + i];
    m_abLabelFlag = decoded.flags;
}

void CData_ViewerDlg::UnpackOptions() {
    const auto& o = m_tblOptions;
    std::copy(o.begin() + 32, o.begin() + 64, m_abChannelCfg.begin());
    std::copy(o.begin() + 64, o.begin() + 192, m_abAlarmCfg.begin());
    // Bits 4..6 stay in place, so 0x35 gives 0x30.
    m_nSwitchMode = o[5] & 0x70;
    // Byte 23 splits into two nibbles: 0x3A gives a count of 10 in bank 3.
    m_nSwitchCount = o[23] & 0x0F;
    m_nSwitchBank = o[23] >> 4;
    m_nSerialCommandMode2 = o[21];
    m_nTimeSource = o[197];
    m_nAdapterInitByte = o[367];
    // Only exactly 1 enables sync; 2 or any other value leaves it off.
    m_bDisplaySync = o[199] == 1 ? 1 : 0;
}
