/*
 * Lays out, wires and draws the three shared bitmap buttons of a preferences page, and gives every
 * page the same colours and an opened flag. AddCommonButtons fills the template, MapCommonButtons
 * runs from the page constructor and LoadCommonButtons from OnInitDialog.
 */
#include "prefs/PageCommon.h"

namespace prefs {

void AddCommonButtons(ui::DialogTemplate& t, CommonButtonIds ids, int row, int col, int span) {
    // The buttons sit side by side, each span columns wide: with col 0 and span 2, PREFSAVE takes
    // column 0, PREFOK column 2 and PREFCLOSE column 4.
    t.Add(ui::ControlKind::BitmapButton, ids.save, "PREFSAVE").At(row, col, 1, span);
    t.Add(ui::ControlKind::BitmapButton, ids.ok, "PREFOK").At(row, col + span, 1, span);
    t.Add(ui::ControlKind::BitmapButton, ids.close, "PREFCLOSE").At(row, col + 2 * span, 1, span);
}

// The control id is ignored, so every control of the page gets the same text and background
// colour.
std::optional<ui::Dialog::CtlColours> CPageCommon::OnCtlColor(int /*id*/) {
    return CtlColours{kPageTextColour, kPageBackColour};
}

bool CPageCommon::OnSetActive() {
    // Set on each activation and never cleared, so it stays true once the page has been shown.
    m_bOpened = true;
    return ui::PropertyPage::OnSetActive();
}

void CPageCommon::MapCommonButtons(int okId, int closeId) {
    if (okId != 0) On(okId, ui::Notify::Clicked, [this] { OnBnClickedPrefOk(); });
    On(closeId, ui::Notify::Clicked, [this] { OnBnClickedPrefClose(); });
}

void CPageCommon::LoadCommonButtons(CommonButtonIds ids) {
    m_btnCommon[0].AutoLoad(ids.save, *this);
    m_btnCommon[1].AutoLoad(ids.ok, *this);
    m_btnCommon[2].AutoLoad(ids.close, *this);
}

}  // namespace prefs
