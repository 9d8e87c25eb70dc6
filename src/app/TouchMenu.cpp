/*
 * Builds the touch menu from one table of nine picture buttons. The template places each button by
 * its index in the table, the constructor wires each button's click to its handler through the
 * same table, and OnInitDialog loads each button's pictures by its id. Each action handler sets
 * its own flag to 1 and closes the dialog with OK. The full-screen button instead toggles a flag
 * the caller both sets and reads back. The file also finds which touch region holds a point, and
 * works out the main window's full-screen and normal placements.
 */
#include "app/TouchMenu.h"

#include "app/SmallCommands.h"

namespace {

constexpr int kButtonSize = 96;
constexpr int kGap = 8;
// The step from one button's edge to the next in the grid: 96 + 8 = 104.
constexpr int kPitch = kButtonSize + kGap;

struct MenuButton {
    int id;
    const char* caption;  // also the name of its pictures
    void (CTouchMenu::*handler)();
};
// The order of this table fixes each button's grid place and its index in m_abtn, and
// kRecordButton and kFullScreenButton below depend on it.
constexpr std::array<MenuButton, CTouchMenu::kButtonCount> kMenuButtons = {{
    {CTouchMenu::kIdConnect, "TOUCHCONNECT", &CTouchMenu::OnBnClickedTouchConnect},
    {CTouchMenu::kIdRecord, "TOUCHRECORD", &CTouchMenu::OnBnClickedTouchRecord},
    {CTouchMenu::kIdFlash, "TOUCHFLASH", &CTouchMenu::OnBnClickedTouchFlash},
    {CTouchMenu::kIdPref, "TOUCHPREF", &CTouchMenu::OnBnClickedTouchPref},
    {CTouchMenu::kIdNext, "TOUCHNEXT", &CTouchMenu::OnBnClickedTouchNext},
    {CTouchMenu::kIdExit, "TOUCHEXIT", &CTouchMenu::OnBnClickedTouchExit},
    {CTouchMenu::kIdDrelkin, "TOUCHDRELKIN", &CTouchMenu::OnBnClickedTouchDrelkin},
    {CTouchMenu::kIdTacAdj, "TACADJ", &CTouchMenu::OnBnClickedTacAdj},
    {CTouchMenu::kIdFullScreen, "FULLSCREEN", &CTouchMenu::OnBnClickedFullScreen},
}};
// These must stay equal to the positions of RECORD and FULLSCREEN in kMenuButtons.
constexpr int kRecordButton = 1;      // index in kMenuButtons
constexpr int kFullScreenButton = 8;  // index in kMenuButtons

}  // namespace

ui::DialogTemplate TouchMenuTemplate() {
    ui::DialogTemplate t(428, "Touch Menus");
    for (int i = 0; i < CTouchMenu::kButtonCount; ++i) {
        const MenuButton& b = kMenuButtons[static_cast<std::size_t>(i)];
        // Three buttons per row, in index order. For example, i = 4 (NEXT) is column 1 of row 1,
        // so it sits at x = y = 8 + 104 = 112.
        t.Add(ui::ControlKind::BitmapButton, b.id, b.caption)
            .Place(ui::Rect::FromSize(kGap + kPitch * (i % 3), kGap + kPitch * (i / 3), kButtonSize,
                                      kButtonSize));
    }
    // Here bottom = 8 + 312 = 320. OK goes under the first column and Cancel under the third at x
    // = 216, which makes the dialog 320 wide and 354 tall.
    const int bottom = kGap + 3 * kPitch;
    t.Add(ui::ControlKind::Button, ui::IDOK, "OK").Place(ui::Rect::FromSize(kGap, bottom, 96, 26));
    t.Add(ui::ControlKind::Button, ui::IDCANCEL, "Cancel")
        .Place(ui::Rect::FromSize(kGap + 2 * kPitch, bottom, 96, 26));
    t.size = ui::Size{kGap + 3 * kPitch, bottom + 26 + kGap};
    return t;
}

CTouchMenu::CTouchMenu(ui::Host& host) : ui::Dialog(host, TouchMenuTemplate()) {
    // The member pointer is captured by value per button, so each click calls its own handler on
    // this dialog.
    for (const MenuButton& b : kMenuButtons)
        On(b.id, ui::Notify::Clicked, [this, handler = b.handler] { (this->*handler)(); });
}

CTouchMenu::~CTouchMenu() = default;

bool CTouchMenu::OnInitDialog() {
    // Only the out flags are cleared. m_bFullScreen and m_bRecording are set by the caller before
    // the dialog opens and are kept.
    m_bNext = m_bExit = m_bFlash = m_bConnect = m_bPref = m_bRecord = m_bDrelkin = m_bTacAdj = 0;
    for (std::size_t i = 0; i < kMenuButtons.size(); ++i) m_abtn[i].AutoLoad(kMenuButtons[i].id, *this);
    // A running recording and full screen show as held-down buttons.
    if (m_bRecording == 1) m_abtn[kRecordButton].LoadBitmaps("TOUCHRECORDD", "TOUCHRECORDU");
    if (m_bFullScreen == 1) m_abtn[kFullScreenButton].LoadBitmaps("FULLSCREEND", "FULLSCREENU");
    ui::Dialog::OnInitDialog();
    return true;
}

std::optional<ui::Dialog::CtlColours> CTouchMenu::OnCtlColor(int /*id*/) {
    return app::kDialogColours;
}

// The choice only reaches the caller through DoModal returning OK, which OnOK provides.
void CTouchMenu::Choose(std::uint8_t& flag) {
    flag = 1;
    OnOK();
}

void CTouchMenu::OnBnClickedTouchConnect() {
    Choose(m_bConnect);
}
void CTouchMenu::OnBnClickedTouchRecord() {
    Choose(m_bRecord);
}
void CTouchMenu::OnBnClickedTouchFlash() {
    Choose(m_bFlash);
}
void CTouchMenu::OnBnClickedTouchPref() {
    Choose(m_bPref);
}
void CTouchMenu::OnBnClickedTouchNext() {
    Choose(m_bNext);
}
void CTouchMenu::OnBnClickedTouchExit() {
    Choose(m_bExit);
}
void CTouchMenu::OnBnClickedTouchDrelkin() {
    Choose(m_bDrelkin);
}
void CTouchMenu::OnBnClickedTacAdj() {
    Choose(m_bTacAdj);
}
void CTouchMenu::OnBnClickedFullScreen() {
    // Flips the state the caller passed in, so the same field carries the new state back out.
    m_bFullScreen = m_bFullScreen == 1 ? 0 : 1;
    OnOK();
}

namespace app {

// Regions are tried in array order, so where regions overlap the lower index wins.
int TouchRegionAt(const std::array<gfx::Rgn, 4>& regions, int x, int y) {
    for (int r = 0; r < static_cast<int>(regions.size()); ++r)
        if (regions[static_cast<std::size_t>(r)].PtInRegion(x, y)) return r;
    return -1;
}

namespace {

// Full-screen places: fixed, or the normal size less a margin (layouts whose size follows the zoom).
struct FullScreenRow {
    // The two entries let one row serve two layouts, for example {4, 10} or {7, 9}.
    int layouts[2];  // a layout alone is listed twice
    int x, y;
    int width, height;    // fixed size, when widthLess is negative
    int widthLess = -1;   // else: normal width - widthLess
    int heightLess = -1;  // and normal height - heightLess
};
// Margin rows take their size from the normal window. For layout 7 at 900 x 600, the row {7, 9}
// gives (2, 2, 774, 590).
constexpr FullScreenRow kFullScreen[] = {
    {{2, 2}, 4, 4, 900, 340},    {{3, 3}, 2, 2, 800, 560},      {{4, 10}, 4, 4, 640, 820},
    {{6, 6}, 4, 4, 775, 560},    {{7, 9}, 2, 2, 0, 0, 126, 10}, {{8, 8}, 4, 5, 780, 960},
    {{11, 11}, 4, 4, 1200, 560}, {{12, 12}, 4, 4, 480, 825},    {{13, 14}, 2, 2, 0, 0, 130, 1},
};

}  // namespace

std::optional<WindowPlacement> FullScreenPlacement(int layout, int width, int height) {
    for (const FullScreenRow& row : kFullScreen) {
        if (row.layouts[0] != layout && row.layouts[1] != layout) continue;
        if (row.widthLess < 0) return WindowPlacement{row.x, row.y, row.width, row.height};
        // Before a layout has sized the window there is nothing to take the margin from.
        const WindowPlacement place{row.x, row.y, width - row.widthLess, height - row.heightLess};
        // With no size yet, the width is 0 - 126 = -126, so no placement is given.
        if (place.width <= 0 || place.height <= 0) return std::nullopt;
        return place;
    }
    return std::nullopt;
}

std::optional<WindowPlacement> NormalPlacement(int width, int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    return WindowPlacement{10, 10, width, height};
}

}  // namespace app
