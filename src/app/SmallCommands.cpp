// The main window's small commands: CLEAR, the grid overlay, the capture file name, tool tips and
// control colours.
#include "app/SmallCommands.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "app/CData_ViewerDlg.h"
#include "app/ProjectFile.h"
#include "display/MainWindowView.h"
#include "platform/io/Paths.h"

namespace app {

namespace {

struct ToolTipText {
    int id;
    const char* text;
};
// Ids missing from this table fall through to the switch range check.
constexpr std::array<ToolTipText, 8> kToolTips = {{
    {kIdPage, "Next - click to goto next display screen"},
    {kIdFlash, "Flash - click to upload files to Remote Sensor Unit"},
    {kIdRecord, "Data Log - click to start recording or playback"},
    {kIdStop, "USB Log - click to start USB data log"},
    {kIdConnect, "Connect - click to connect to Remote Sensor Unit"},
    {kIdSave, "Save - click to save current screen layout"},
    {kIdDisplay, "Preferences - click to change system settings"},
    {kIdClear, "Clear Screen - click to erase current screen"},
}};

}  // namespace

std::string FrontPanelToolTip(int id) {
    for (const ToolTipText& tip : kToolTips)
        if (tip.id == id) return tip.text;
    // Switches are counted from 1, so kIdSwitchFirst gives "Switch/Indicator 1". Any other id
    // gives an empty string.
    if (id >= kIdSwitchFirst && id <= kIdSwitchLast)
        return "Switch/Indicator " + std::to_string(id - (kIdSwitchFirst - 1)) +
               " - Red=OFF, Green=ON, Yellow=UNKNOWN";
    return {};
}

// A Save dialog that offers "Tavix_Log" with the txt extension and the log filter.
ui::FileDialogRequest CaptureNameRequest() {
    ui::FileDialogRequest request;
    request.open = false;
    request.defaultExt = "txt";
    request.fileName = "Tavix_Log";
    request.flags = ui::OFN_OVERWRITEPROMPT;
    request.filter = kLogFilter;
    return request;
}

std::string CaptureNameFromChoice(const std::string& chosen) {
    // The dialog adds the default extension to a typed name without one; hosts that do not are covered.
    const std::string name = io::SplitPath(chosen).name;
    // "run" becomes "run.txt", "run.csv" is kept as it is, and an empty file-name part returns the
    // choice unchanged.
    if (name.empty() || name.find('.') != std::string::npos) return chosen;
    return chosen + ".txt";
}

}  // namespace app

void CData_ViewerDlg::OnBnClickedClear() {
    // The button toggles. The first press empties the current page's kind bytes and the draw kinds
    // under the data lock. The second press reloads every page from the page description file.
    if (m_bClearMode == 0) {
        m_abtn[kBtnClear].LoadBitmaps("CLEARD", "CLEARU");
        // The page index is clamped to 0..15 so that it always indexes m_abPageKind.
        const int page = std::clamp(m_nCurPage.load(), 0, 15);
        {
            std::lock_guard lock(m_mxData);
            std::fill(std::begin(m_abPageKind[page]), std::end(m_abPageKind[page]), std::uint8_t{0});
            m_anDrawKind.fill(0);
        }
        m_bClearMode = 1;
    } else {
        m_abtn[kBtnClear].LoadBitmaps("CLEARU", "CLEARD");
        // With no page description file, nothing is reloaded and the cleared page stays empty.
        if (!m_strPageDescFile.empty()) {
            // Every page comes back as the file holds it; gauge menu changes since the last SAVE are gone.
            m_strPageDescFile = ReadTableFile(m_strPageDescFile, m_tblPages, 0);
            // A failed read stores an empty name, so later second presses reload nothing.
            if (m_strPageDescFile.empty()) {
                ui::ErrorBox(m_host, "Unable to load Page Description tables");
            } else {
                m_projectTableNames.pages = m_strPageDescFile;
                MarkPagesSaved();
            }
        }
        m_bClearMode = 0;
    }
    m_bFullRedraw = 1;
    // The view may not exist yet. The flag alone then makes the next paint a whole-window paint.
    if (m_pMainView) m_pMainView->RepaintNow();
}

void CData_ViewerDlg::OnLButtonDblClk() {
    m_bShowGrid = app::NextGridState(m_bShowGrid);
    m_bFullRedraw = 1;
    if (m_pMainView) m_pMainView->RepaintNow();
}

void CData_ViewerDlg::OnBnDoubleclickedRecord() {
    // A cancelled dialog keeps the old name.
    if (auto chosen = m_host.FileDialog(app::CaptureNameRequest()))
        m_strLogFile = app::CaptureNameFromChoice(*chosen);
}

bool CData_ViewerDlg::OnToolTipNotify(int id, bool namesControl, std::string& text) const {
    // Only requests that name a control are answered. Those return true even when the text is
    // empty.
    if (!namesControl) return false;
    text = app::FrontPanelToolTip(id);
    return true;
}

ui::Dialog::CtlColours CData_ViewerDlg::OnCtlColor(int /*id*/) const {
    // Every control gets the same colours, whatever its id.
    return app::kDialogColours;
}
