/*
 * Tests the touch-mode front panel: which rectangle of each layout turns a tap into next page,
 * switch panel, home or the touch menu, what each tap and each menu button runs, where the window
 * is placed in normal and full screen, and one whole run through the main window on the demo
 * project. TouchFixture builds on FrontPanelFixture, switches touch mode on with four pages and
 * applies a layout, then empties the view's recorded moves and repaints so each check sees only
 * what its own taps did. Taps go through OnLButtonUp, and any dialog a tap opens is answered by a
 * script queued with ScriptNextDialog before the tap.
 */
#include <cstring>

#include "TouchWindowSupport.h"
#include "app/TouchMenu.h"
#include "support/DemoProject.h"

namespace {

// kNone is the region number the cases below expect from TouchRegionAt for a point outside every
// touch region.
constexpr int kNext = display::kTouchNextPage, kSwitches = display::kTouchSwitchPanel,
              kHome = display::kTouchHomePage, kMenu = display::kTouchMenu, kNone = -1;

struct TouchFixture : FrontPanelFixture {
    // Four pages give next page and home something to walk, and touch mode is set before the
    // layout is applied.
    explicit TouchFixture(int layout = 2, int zoom = 100) {
        dlg.m_bTouchMode = 1;
        dlg.m_nPageCount = 4;
        Layout(layout, zoom);
    }
    // Clearing the moves and repaints after ApplyDisplayType keeps the layout's own placement out
    // of later checks, such as the single Normal() move expected after a menu tap.
    void Layout(int layout, int zoom = 100) {
        dlg.m_nDisplayType = layout;
        dlg.m_nDisplayScale = zoom;
        dlg.ApplyDisplayType(layout);
        view.moves.clear();
        view.repaints = 0;
    }
    // The four touch regions are copied in order from kTouchRgnFirst, so the result is the
    // region's offset in that run.
    int RegionAt(int x, int y) const {
        std::array<gfx::Rgn, 4> regions;
        for (int t = 0; t < 4; ++t)
            regions[static_cast<std::size_t>(t)] = dlg.m_aRgn[CData_ViewerDlg::kTouchRgnFirst + t];
        return app::TouchRegionAt(regions, x, y);
    }
    // The same "x,y wxh" text RecordingView::MoveWindow records, for the normal place (10, 10) at
    // the layout's window size.
    std::string Normal() const {
        return "10,10 " + std::to_string(dlg.m_layout.windowWidth) + "x" +
               std::to_string(dlg.m_layout.windowHeight);
    }
    // A tap on the touch menu's region that clicks `id` in the menu.
    void MenuTap(int id) {
        // The script answers the next dialog with template 428, the one captioned "Touch Menus",
        // and LastRefusal explains a click the dialog would not take.
        host.ScriptNextDialog([id](ui::DialogDriver& d) { EXPECT_TRUE(d.Click(id)) << d.LastRefusal(); },
                              428);
        // (10, 150) lies in layout 2's menu rectangle, x below 480 and y from 90 up to 179.
        dlg.OnLButtonUp(10, 150);
    }
};

TEST(TouchRegions, EdgesOfEachLayoutGroupMapToTheirActions) {
    struct Case {
        int layout, zoom, x, y, region;
    };
    // At zoom 100, layout 2 has home at x 0..479, y 0..89, the switch panel to its right up to x
    // 959, and next page and the menu below them down to y 179. At zoom 150 every edge is
    // multiplied by 1.5: for example 480 becomes 720 and 180 becomes 270, hence the cases at 719,
    // 1439 and 269.
    const Case cases[] = {
        // Layout 2 scales with the zoom; left and top edges belong to a region, right and bottom do not.
        {2, 100, 0, 0, kHome},
        {2, 100, 479, 89, kHome},
        {2, 100, 480, 0, kSwitches},
        {2, 100, 959, 89, kSwitches},
        {2, 100, 960, 0, kNone},
        {2, 100, 480, 90, kNext},
        {2, 100, 479, 90, kMenu},
        {2, 100, 0, 179, kMenu},
        {2, 100, 0, 180, kNone},
        {2, 150, 719, 134, kHome},
        {2, 150, 720, 0, kSwitches},
        {2, 150, 1439, 269, kNext},
        {2, 150, 1440, 0, kNone},
        // Layout 3 keeps its rectangles at any zoom, with a gap between the rows.
        {3, 150, 349, 249, kHome},
        {3, 150, 350, 0, kSwitches},
        {3, 150, 0, 255, kNone},
        {3, 150, 719, 539, kNext},
        {3, 150, 720, 539, kNone},
        {3, 150, 0, 260, kMenu},
        // Layout 7 leaves a column between home and the switch panel.
        {7, 100, 299, 0, kHome},
        {7, 100, 300, 0, kNone},
        {7, 100, 400, 0, kSwitches},
        {4, 100, 299, 349, kHome},
        {4, 100, 300, 350, kNext},
        {4, 100, 0, 350, kMenu},
        {11, 100, 500, 250, kNext},
        {11, 100, 499, 529, kMenu},
        {12, 100, 0, 400, kMenu},
        {12, 100, 0, 820, kNone},
        {13, 50, 249, 199, kHome},
        {13, 50, 250, 0, kSwitches},
        {13, 50, 499, 409, kNext},
        {13, 50, 500, 0, kNone},
        // No touch regions at all.
        {0, 100, 10, 10, kNone},
        {1, 100, 10, 10, kNone},
        {5, 100, 10, 10, kNone},
        {15, 100, 10, 10, kNone},
    };
    // One fixture serves every case, because Layout re-applies the display type each time.
    TouchFixture f;
    for (const Case& c : cases) {
        f.Layout(c.layout, c.zoom);
        EXPECT_EQ(f.RegionAt(c.x, c.y), c.region)
            << "layout " << c.layout << " zoom " << c.zoom << " at " << c.x << "," << c.y;
    }
}

TEST(TouchTaps, EachRegionRunsItsActionOnlyInTouchMode) {
    TouchFixture f;
    // The next-page tap and the home tap each press PAGE once, and pageAtPress records the page
    // each press found.
    f.dlg.m_nCurPage = 2;
    f.dlg.OnLButtonUp(700, 150);  // next page
    f.dlg.OnLButtonUp(100, 45);   // home: PAGE from the page count wraps to the first page
    EXPECT_EQ(f.commands, (std::vector<int>{1002, 1002}));
    // The second entry is 4, the page count itself, so home hands PAGE a value that is no page and
    // lets its wrap pick the first page.
    EXPECT_EQ(f.pageAtPress, (std::vector<int>{2, 4}));

    f.host.ScriptNextDialog([](ui::DialogDriver& d) { d.Click(ui::IDCANCEL); }, 428);
    f.dlg.OnLButtonUp(100, 150);  // the touch menu
    ASSERT_EQ(f.host.Dialogs().size(), 1u);
    EXPECT_EQ(f.host.Dialogs()[0].caption, "Touch Menus");

    // Template 466 is the switch panel window, and (959, 0) is the last column of the switch panel
    // rectangle.
    f.dlg.OnLButtonUp(700, 45);  // the switch panel, a new one on every tap
    f.dlg.OnLButtonUp(959, 0);
    EXPECT_EQ(f.CloseModeless(), (std::vector<int>{466, 466}));

    // With touch mode off, the same four points run no command, open no dialog and leave no
    // modeless window.
    f.dlg.m_bTouchMode = 0;
    f.commands.clear();
    const std::size_t shown = f.host.Dialogs().size();
    for (auto [x, y] : {std::pair{700, 150}, {100, 45}, {100, 150}, {700, 45}}) f.dlg.OnLButtonUp(x, y);
    EXPECT_TRUE(f.commands.empty());
    EXPECT_EQ(f.host.Dialogs().size(), shown);
    EXPECT_TRUE(f.host.OpenModeless().empty());
}

TEST(TouchTaps, HomeWithoutAPageCommandKeepsTheCurrentPage) {
    TouchFixture f;
    // Without a main dialog there is no PAGE button to press, so home must leave the current page
    // as it was.
    f.dlg.m_pMainDialog = nullptr;
    f.dlg.m_nCurPage = 3;
    f.dlg.OnLButtonUp(100, 45);
    EXPECT_EQ(f.dlg.m_nCurPage, 3);  // never left at the page count, which is no page
}

TEST(TouchMenu, EachButtonRunsExactlyItsActionAndPutsTheWindowInItsPlace) {
    struct Case {
        int button;
        std::vector<int> commands;
        bool ends;
        std::vector<int> windows;  // modeless windows opened, by template
    };
    const Case cases[] = {
        {CTouchMenu::kIdConnect, {1006}, false, {}},
        {CTouchMenu::kIdRecord, {1004}, false, {}},
        {CTouchMenu::kIdFlash, {1003}, false, {}},
        {CTouchMenu::kIdPref, {1024}, false, {}},
        {CTouchMenu::kIdNext, {1002}, false, {}},
        {CTouchMenu::kIdExit, {}, true, {}},
        {CTouchMenu::kIdDrelkin, {}, false, {466}},
        {CTouchMenu::kIdTacAdj, {}, false, {508}},
        {ui::IDOK, {}, false, {}},
    };
    // Each case gets a fresh fixture so commands, windows and moves do not carry over; only Exit
    // ends the panel, and every answer, OK included, moves the window once to its normal place.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        TouchFixture f;
        f.MenuTap(c.button);
        EXPECT_EQ(f.commands, c.commands);
        EXPECT_EQ(f.panel.IsEnded(), c.ends);
        EXPECT_EQ(f.CloseModeless(), c.windows);
        EXPECT_EQ(f.dlg.m_bFullScreen, 0);
        EXPECT_EQ(f.view.moves, std::vector<std::string>{f.Normal()});
        EXPECT_TRUE(f.host.Boxes().empty());
    }
}

// The touch menu puts the window at (10, 10), lower than the layout's (4, 5): in touch operation the zoom
// in force is one at which the window with its frame fits the screen there too (91 % fits 1280 x 800 only
// at the layout's place).
TEST(TouchMenu, TheZoomInForceFitsTheScreenWhereTheMenuPutsTheWindow) {
    const ui::ScreenArea screen{{0, 0, 1280, 800}, {1, 20, 1, 1}};
    for (const int touch : {0, 1}) {
        SCOPED_TRACE(touch);
        TouchFixture f;
        f.host.FakeScreen(screen);
        f.dlg.m_bTouchMode = touch;
        // Stderr is captured around the layout change only to swallow what it prints.
        testing::internal::CaptureStderr();
        f.Layout(14, 100);
        testing::internal::GetCapturedStderr();
        // Without touch the zoom is 91; in touch mode it drops to 90 so the window also fits at
        // (10, 10).
        EXPECT_EQ(f.dlg.m_layout.zoom, touch ? 90 : 91);
        // Touch mode is switched on only after the layout, so the tap is handled while the zoom
        // chosen above stays in force.
        f.dlg.m_bTouchMode = 1;
        f.host.ScriptNextDialog([](ui::DialogDriver& d) { EXPECT_TRUE(d.Click(ui::IDOK)); }, 428);
        f.dlg.OnLButtonUp(10, 500);  // layout 14's touch menu region
        ASSERT_EQ(f.view.moves, std::vector<std::string>{f.Normal()});
        const display::WindowBox normal{10, 10, f.dlg.m_layout.windowWidth, f.dlg.m_layout.windowHeight};
        EXPECT_EQ(display::Overflow(normal, screen) == 0, touch == 1);
    }
}

TEST(TouchMenu, CancelChangesNothing) {
    TouchFixture f;
    f.dlg.m_bFullScreen = 1;
    f.MenuTap(ui::IDCANCEL);
    EXPECT_EQ(f.dlg.m_bFullScreen, 1);
    EXPECT_TRUE(f.view.moves.empty());
    EXPECT_TRUE(f.commands.empty());
}

TEST(TouchMenu, FullScreenTogglesAndShowsPressedOnlyWhileOn) {
    TouchFixture f(13);
    const int w = f.dlg.m_layout.windowWidth, h = f.dlg.m_layout.windowHeight;
    // The full-screen width is w - 130, so w must exceed 130 for it to stay positive.
    ASSERT_GT(w, 130);
    std::vector<std::string> looks;
    for (int tap = 0; tap < 2; ++tap) {
        f.host.ScriptNextDialog(
            [&](ui::DialogDriver& d) {
                auto& menu = static_cast<CTouchMenu&>(d.GetDialog());
                // Button 8 is full screen; its up picture name shows whether it is drawn pressed,
                // read before the click changes the state.
                looks.push_back(menu.m_abtn[8].Images()[0].name);
                d.Click(CTouchMenu::kIdFullScreen);
            },
            428);
        f.dlg.OnLButtonUp(10, 500);
    }
    // The first tap goes full screen at (2, 2) with size w - 130 by h - 1; the second returns to
    // the normal place and clears the flag.
    EXPECT_EQ(looks, (std::vector<std::string>{"FULLSCREENU", "FULLSCREEND"}));
    EXPECT_EQ(f.view.moves, (std::vector<std::string>{
                                "2,2 " + std::to_string(w - 130) + "x" + std::to_string(h - 1), f.Normal()}));
    EXPECT_EQ(f.dlg.m_bFullScreen, 0);
    EXPECT_EQ(f.view.fullRedrawAtRepaint.back(), 1);
}

TEST(TouchMenu, RecordShowsPressedWhileRecordingOrPlaying) {
    struct Case {
        int capturing, playing;
        const char* look;
    };
    for (const Case c :
         {Case{0, 0, "TOUCHRECORDU"}, Case{1, 0, "TOUCHRECORDD"}, Case{0, 1, "TOUCHRECORDD"}}) {
        TouchFixture f;
        f.dlg.m_bCapturing = c.capturing;
        f.dlg.m_bPlaying = c.playing;
        std::string look;
        f.host.ScriptNextDialog(
            [&](ui::DialogDriver& d) {
                // Button 1 is RECORD, drawn pressed while capturing or playing.
                look = static_cast<CTouchMenu&>(d.GetDialog()).m_abtn[1].Images()[0].name;
                d.Click(ui::IDCANCEL);
            },
            428);
        f.dlg.OnLButtonUp(10, 150);
        EXPECT_EQ(look, c.look) << c.capturing << c.playing;
        f.dlg.m_bCapturing = 0;
        f.dlg.m_bPlaying = 0;
    }
}

TEST(TouchMenu, NineLargeButtonsAndOnlyTheAnswerFlagsCleared) {
    BuiltinButtonImages images;
    TestHost host;
    CTouchMenu menu(host);
    // Create clears the answer flags Next, Exit and TacAdj but keeps m_bFullScreen, which decides
    // the full-screen button's look.
    menu.m_bNext = menu.m_bExit = menu.m_bTacAdj = 1;
    menu.m_bFullScreen = 1;
    ASSERT_TRUE(menu.Create());
    EXPECT_EQ(menu.m_bNext + menu.m_bExit + menu.m_bTacAdj, 0);
    EXPECT_EQ(menu.m_bFullScreen, 1);
    for (const ui::BitmapButton& button : menu.m_abtn) {
        const ui::ButtonImage& up = button.Images()[0];
        EXPECT_EQ(up.width, 96) << up.name;
        EXPECT_EQ(up.height, 96) << up.name;
    }
    EXPECT_EQ(menu.m_abtn[0].Images()[0].name, "TOUCHCONNECTU");
    EXPECT_EQ(menu.m_abtn[7].Images()[0].name, "TACADJU");
    EXPECT_EQ(menu.OnCtlColor(CTouchMenu::kIdNext)->text, 0x00F0E60Au);
    EXPECT_TRUE(menu.Template().DuplicateIds().empty());
}

// Layouts 7 and 9 subtract 126 by 10 and layouts 13 and 14 subtract 130 by 1 from the given size,
// at (2, 2); the others use fixed rectangles.
TEST(FullScreenPlacement, PlacesByLayoutAndNeverWithoutASize) {
    using app::WindowPlacement;
    struct Case {
        int layout;
        std::optional<WindowPlacement> place;
    };
    const Case cases[] = {
        {0, std::nullopt},
        {1, std::nullopt},
        {2, WindowPlacement{4, 4, 900, 340}},
        {3, WindowPlacement{2, 2, 800, 560}},
        {4, WindowPlacement{4, 4, 640, 820}},
        {5, std::nullopt},
        {6, WindowPlacement{4, 4, 775, 560}},
        {7, WindowPlacement{2, 2, 1000 - 126, 800 - 10}},
        {8, WindowPlacement{4, 5, 780, 960}},
        {9, WindowPlacement{2, 2, 1000 - 126, 800 - 10}},
        {10, WindowPlacement{4, 4, 640, 820}},
        {11, WindowPlacement{4, 4, 1200, 560}},
        {12, WindowPlacement{4, 4, 480, 825}},
        {13, WindowPlacement{2, 2, 1000 - 130, 800 - 1}},
        {14, WindowPlacement{2, 2, 1000 - 130, 800 - 1}},
        {15, std::nullopt},
        {-1, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(app::FullScreenPlacement(c.layout, 1000, 800), c.place) << c.layout;
    // A size-derived placement needs a size, so 0 by 0 gives none, while layout 2's fixed
    // rectangle is still given.
    EXPECT_EQ(app::FullScreenPlacement(13, 0, 0), std::nullopt);
    EXPECT_EQ(app::FullScreenPlacement(2, 0, 0), (WindowPlacement{4, 4, 900, 340}));
    EXPECT_EQ(app::NormalPlacement(1000, 800), (WindowPlacement{10, 10, 1000, 800}));
    EXPECT_EQ(app::NormalPlacement(0, 0), std::nullopt);
}

// The whole window on the demo project (layout 14) in touch mode: a tap opens the touch menu, full
// screen moves the window, tool tips, the grid, CLEAR and the capture name through the front panel.
TEST(TouchWindow, CommandsThroughTheMainWindow) {
    // The current directory is restored afterwards, and config and project live in temporary
    // directories.
    KeepCurrentDirectory keep;
    TempDir config, project;
    ASSERT_TRUE(CopyDemoProject(project.Path()));
    {
        // The settings file makes the window load the demo project copied above.
        auto store = io::SettingsStore::OpenFile(config.File("tavix.ini"));
        store->WriteString("ProjectFilePath", project.File("demo.zrp"));
        store->WriteDword("ShowCOMStatus", 0x80);
    }
    BuiltinButtonImages images;
    TestHost host;
    CData_ViewerDlg dlg{host};
    dlg.m_strSettingsPath = config.File("tavix.ini");
    CMainWindow window(dlg);
    bool ran = false;
    // The script runs inside the main window's modal loop started by DoModal below, as the next
    // dialog with template 102.
    host.ScriptNextDialog(
        [&](ui::DialogDriver& d) {
            ran = true;
            // Loading the demo project is what turns on touch mode with layout 14.
            ASSERT_EQ(dlg.m_bTouchMode, 1);
            ASSERT_EQ(dlg.m_nDisplayType, 14);
            const int w = dlg.m_layout.windowWidth, h = dlg.m_layout.windowHeight;
            ASSERT_EQ(dlg.m_nCurPage, 0);
            // Two next-page taps take the page from 0 to 2, and home brings it back to 0.
            d.LeftClickAt(ui::Point{750, 600});  // next page
            d.LeftClickAt(ui::Point{750, 600});
            EXPECT_EQ(dlg.m_nCurPage, 2);
            d.LeftClickAt(ui::Point{100, 100});  // home
            EXPECT_EQ(dlg.m_nCurPage, 0);
            host.ScriptNextDialog([](ui::DialogDriver& m) { m.Click(CTouchMenu::kIdFullScreen); }, 428);
            // (100, 600) is in layout 14's menu rectangle, and full screen gives the window layout
            // 14's full-screen size.
            d.LeftClickAt(ui::Point{100, 600});
            EXPECT_EQ(d.GetDialog().GetWindowRect(), ui::Rect::FromSize(2, 2, w - 130, h - 1));

            EXPECT_EQ(d.ToolTip(1181), "Clear Screen - click to erase current screen");
            EXPECT_EQ(d.ToolTip(1540), "Switch/Indicator 7 - Red=OFF, Green=ON, Yellow=UNKNOWN");

            // With touch mode off, a single click at (100, 100) leaves the grid off and a double
            // click turns it on.
            dlg.m_bTouchMode = 0;
            d.LeftClickAt(ui::Point{100, 100});
            EXPECT_EQ(dlg.m_bShowGrid, 0);
            d.DoubleClickAt(ui::Point{100, 100});
            EXPECT_EQ(dlg.m_bShowGrid, 1);

            // The first CLEAR empties the current page's kind, and the second restores the saved
            // table byte for byte.
            const CData_ViewerDlg::PageImage saved = dlg.m_tblPages;
            const int page = dlg.m_nCurPage;
            EXPECT_TRUE(d.Click(1181));
            EXPECT_EQ(dlg.m_abPageKind[page][0], 0);
            EXPECT_TRUE(d.Click(1181));
            EXPECT_EQ(std::memcmp(&saved, &dlg.m_tblPages, sizeof saved), 0);

            dlg.m_strLogFile.clear();  // RECORD's click then only says there is no log file
            host.ChooseNextFile(project.File("trip.csv"));
            // The file chosen through the host becomes the log file.
            EXPECT_TRUE(d.DoubleClick(1004));
            EXPECT_EQ(dlg.m_strLogFile, project.File("trip.csv"));
            // OK ends the modal loop, so DoModal returns and the final checks run.
            EXPECT_TRUE(d.Click(ui::IDOK));
        },
        102);
    window.DoModal();
    EXPECT_TRUE(ran);
    // The only message box is the one from RECORD's click while no log file was set.
    EXPECT_EQ(host.Boxes().size(), 1u);  // RECORD without a log file
}

}  // namespace
