#include "app/UnsavedChanges.h"

#include <algorithm>

#include "app/CData_ViewerDlg.h"
#include "app/DisplayLabels.h"

namespace app {

PagesState PagesStateOf(const std::uint8_t (&kind)[16][16], const std::uint8_t (&cell)[16][16],
                        const std::uint8_t (&nmea)[16]) {
    PagesState s;
    for (int p = 0; p < 16; ++p) {
        std::copy_n(kind[p], 16, s.kind.begin() + 16 * p);
        std::copy_n(cell[p], 16, s.cell.begin() + 16 * p);
    }
    // The mark a save adds to the kinds of some displays is not a change of the user's.
    for (auto& k : s.kind) k &= 0x0F;
    std::copy_n(nmea, 16, s.nmea.begin());
    return s;
}

LabelsState LabelsStateOf(std::span<const std::string> labels, const std::array<std::string, 12>& switchNames,
                          const std::array<int, 16>& switchIcons, const std::array<std::uint8_t, 13>& flags,
                          const std::array<std::uint8_t, 30>& settings) {
    LabelsState s;
    for (std::size_t i = 0; i < s.labels.size() && i < labels.size(); ++i) s.labels[i] = FileRow(labels[i]);
    for (std::size_t i = 0; i < s.switchNames.size(); ++i) s.switchNames[i] = FileRow(switchNames[i]);
    s.switchIcons = switchIcons;
    s.flags = flags;
    s.settings = settings;
    s.settings[25] = 0;
    return s;
}

}  // namespace app

app::PagesState CData_ViewerDlg::PagesStateNow() const {
    return app::PagesStateOf(m_tblPages.kind, m_tblPages.cell, m_tblPages.nmea);
}

app::LabelsState CData_ViewerDlg::LabelsStateNow() const {
    return app::LabelsStateOf(m_astrLabel, m_astrSwitchName, m_anSwitchIcon, m_abLabelFlag,
                              m_abLabelSettings);
}

void CData_ViewerDlg::MarkPagesSaved() {
    m_savedPages = PagesStateNow();
}

void CData_ViewerDlg::MarkLabelsSaved() {
    m_savedLabels = LabelsStateNow();
}

bool CData_ViewerDlg::SaveLabelTable() {
    if (!WriteDisplayLabelTable()) return false;
    MarkLabelsSaved();
    return true;
}

bool CData_ViewerDlg::SavePageTable() {
    if (!WritePageDefinitionTable()) return false;
    MarkPagesSaved();
    return true;
}

bool CData_ViewerDlg::ConfirmEnd() {
    // A table start-up has not loaded yet holds nothing of the user's (an end can come while start-up
    // still shows its boxes).
    const bool pages = m_savedPages && PagesStateNow() != *m_savedPages;
    const bool labels = m_savedLabels && LabelsStateNow() != *m_savedLabels;
    if (!pages && !labels) return true;
    if (m_host.Ending()) {
        // Asked to end from outside (a signal, --quit-after): keep the changes without asking, and end
        // whether or not the saves succeed (a failed one has said why).
        if (labels) SaveLabelTable();
        if (pages) SavePageTable();
        return true;
    }
    switch (ui::StatusBox(m_host, app::kSaveChangesQuestion, ui::MB_YESNOCANCEL)) {
        case ui::IDYES:
            // A save that fails has said why; the program keeps running so nothing is lost.
            return (!labels || SaveLabelTable()) && (!pages || SavePageTable());
        case ui::IDNO:
            return true;
        default:
            return false;
    }
}
