#pragma once
// What every preferences page shares: taking the page's edits before PREFOK or PREFSAVE acts, the
// PREFOK / PREFCLOSE handlers, the empty handler, the page colours and the three bitmap buttons.
// Every page of the sheet derives from CPageCommon.
#include <array>
#include <cstdint>
#include <optional>

#include "platform/ui/BitmapButton.h"
#include "platform/ui/PropertySheet.h"

namespace prefs {

// Page text on black (0x00BBGGRR).
inline constexpr std::uint32_t kPageTextColour = 0x00F0E60A;  // red 10, green 230, blue 240
inline constexpr std::uint32_t kPageBackColour = 0x00000000;

// Ids of a page's PREFSAVE, PREFOK and PREFCLOSE buttons.
struct CommonButtonIds {
    int save;
    int ok;
    int close;
};

// Adds the three bitmap buttons (captions "PREFSAVE", "PREFOK", "PREFCLOSE") at a row of the grid.
void AddCommonButtons(ui::DialogTemplate& t, CommonButtonIds ids, int row, int col = 0, int span = 1);

class CPageCommon : public ui::PropertyPage {
  public:
    CPageCommon(ui::Host& host, ui::DialogTemplate tmpl) : ui::PropertyPage(host, std::move(tmpl)) {}

    // Takes what was typed or ticked on the page as leaving it would (its data exchange and checks).
    // False when a check failed: the page keeps the focus and the caller neither saves nor ends.
    bool TakePageEdits() { return OnKillActive(); }
    // Takes the page's edits, then ends the sheet with 1 (the sheet copies the page values back). A
    // failed check keeps the sheet open on this page.
    void OnBnClickedPrefOk() {
        if (TakePageEdits()) EndDialog(1);
    }
    // Ends the sheet with 0: nothing is copied back.
    void OnBnClickedPrefClose() { EndDialog(0); }
    static void OnNothing() {}
    std::optional<CtlColours> OnCtlColor(int id) override;

    // True once the page has been shown (its controls were built).
    bool WasOpened() const { return m_bOpened; }
    bool OnSetActive() override;

  protected:
    // Maps PREFOK to OnBnClickedPrefOk (okId 0: the page maps its own) and PREFCLOSE to
    // OnBnClickedPrefClose.
    void MapCommonButtons(int okId, int closeId);
    // Loads the pictures of the three buttons (call from OnInitDialog).
    void LoadCommonButtons(CommonButtonIds ids);
    std::array<ui::BitmapButton, 3> m_btnCommon;

  private:
    bool m_bOpened = false;
};

}  // namespace prefs
