#pragma once
// Touch operation: the touch menu (nine large picture buttons that each pick one action and close the
// menu), where a touch tap lands, and where the main window goes in full screen.
#include <array>
#include <cstdint>
#include <optional>

#include "platform/gfx/Rgn.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/Dialog.h"

// Template 428 "Touch Menus": the nine 96 x 96 buttons in three rows, then OK and Cancel.
ui::DialogTemplate TouchMenuTemplate();

class CTouchMenu : public ui::Dialog {
  public:
    static constexpr int kIdPref = 1671;
    static constexpr int kIdNext = 1672;
    static constexpr int kIdDrelkin = 1673;
    static constexpr int kIdConnect = 1674;
    static constexpr int kIdRecord = 1675;
    static constexpr int kIdFlash = 1676;
    static constexpr int kIdExit = 1677;
    static constexpr int kIdFullScreen = 1678;
    static constexpr int kIdTacAdj = 1679;
    static constexpr int kButtonCount = 9;

    explicit CTouchMenu(ui::Host& host);
    ~CTouchMenu() override;

    bool OnInitDialog() override;
    std::optional<CtlColours> OnCtlColor(int id) override;

    void OnBnClickedTouchConnect();
    void OnBnClickedTouchRecord();
    void OnBnClickedTouchFlash();
    void OnBnClickedTouchPref();
    void OnBnClickedTouchNext();
    void OnBnClickedTouchExit();
    void OnBnClickedTouchDrelkin();
    void OnBnClickedTacAdj();
    void OnBnClickedFullScreen();

    // What the user chose ("out"), and what the menu is told ("in").
    std::uint8_t m_bNext = 0;
    std::uint8_t m_bExit = 0;
    std::uint8_t m_bFullScreen = 0;  // in and out
    std::uint8_t m_bFlash = 0;
    std::uint8_t m_bConnect = 0;
    std::uint8_t m_bPref = 0;
    std::uint8_t m_bRecord = 0;
    std::uint8_t m_bDrelkin = 0;
    std::uint8_t m_bTacAdj = 0;
    std::uint8_t m_bRecording = 0;  // in: a recording or a playback runs

    // In the template's order: CONNECT, RECORD, FLASH, PREF, NEXT, EXIT, DRELKIN, TACADJ, FULLSCREEN.
    std::array<ui::BitmapButton, kButtonCount> m_abtn;

  private:
    void Choose(std::uint8_t& flag);
};

namespace app {

// The touch region (a display::TouchRegion) holding a client point: regions are tried in their order
// and the first wins; -1 when none holds it.
int TouchRegionAt(const std::array<gfx::Rgn, 4>& regions, int x, int y);

struct WindowPlacement {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowPlacement&) const = default;
};
// Where the main window goes when full screen is turned on in `layout`, whose normal window is
// width x height; none for a layout without a full-screen place (the window stays where it is).
std::optional<WindowPlacement> FullScreenPlacement(int layout, int width, int height);
// The normal place: (10, 10) at the layout's size; none before a layout has given the window a size.
std::optional<WindowPlacement> NormalPlacement(int width, int height);

}  // namespace app
