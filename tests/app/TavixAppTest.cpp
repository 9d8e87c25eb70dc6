#include "AppTestSupport.h"
#include "app/MainWindow.h"
#include "app/TavixApp.h"
#include "display/GaugeMenu.h"
#include "platform/ui/qt/QtHost.h"
#include "platform/ui/qt/WindowRobot.h"
#include "prefs/GaugeOptions.h"
#include "support/DemoProject.h"

namespace {

TEST(TavixApp, NoProjectFolderEndsBeforeTheWindowShowsAndStillWritesSettings) {
    KeepCurrentDirectory keep;
    TempDir config;
    TestHost host;
    for (int i = 0; i < 2; ++i) host.ChooseNextFile(std::nullopt);
    CTavixApp app(host);
    app.settingsPath = config.File("tavix.ini");
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(host.Boxes().back().text, "Failed to find Project Dir - exiting program");
    std::int32_t scale = 0;
    EXPECT_TRUE(io::SettingsStore::OpenFile(config.File("tavix.ini"))->ReadDword("DisplayScale", scale));
    EXPECT_EQ(scale, 100);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST(TavixApp, WindowRunsWithItsCommandsAndSavesAtClose) {
    KeepCurrentDirectory keep;
    TempDir config, project;
    ASSERT_TRUE(CopyDemoProject(project.Path()));
    {
        auto store = io::SettingsStore::OpenFile(config.File("tavix.ini"));
        store->WriteString("ProjectFilePath", project.File("demo.zrp"));
    }
    TestHost host;
    bool ran = false;
    host.ScriptNextDialog(
        [&](ui::DialogDriver& d) {
            ran = true;
            auto& window = d.GetDialog();
            EXPECT_EQ(window.GetWindowText(), "::disconnected");
            host.AnswerNext(ui::IDNO);
            host.AnswerNext(ui::IDNO);
            EXPECT_TRUE(d.Click(1007));  // SAVE asks its two questions
            d.PressKey(ui::VK_F1);       // the About box
            EXPECT_TRUE(d.Click(ui::IDOK));
        },
        102);
    host.ScriptNextDialog([](ui::DialogDriver& d) { EXPECT_TRUE(d.Click(ui::IDOK)); }, 100);
    CTavixApp app(host);
    app.settingsPath = config.File("tavix.ini");
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(ran);

    std::vector<std::string> boxes;
    for (const auto& box : host.Boxes()) boxes.push_back(box.text);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Save Display Labels?", "Save Page Definations?"}));
    const auto dialogs = host.Dialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].caption, "About Tavix");
    EXPECT_EQ(dialogs[1].templateId, 102);
    std::string path;
    EXPECT_TRUE(io::SettingsStore::OpenFile(config.File("tavix.ini"))->ReadString("ProjectFilePath", path));
    EXPECT_EQ(path, project.File("demo.zrp"));
}

}  // namespace

namespace {

TEST(MainWindow, ReaderPostsReachTheWindowAndLateOnesFindItGone) {
    KeepCurrentDirectory keep;
    TempDir config, project;
    ASSERT_TRUE(CopyDemoProject(project.Path()));
    io::SettingsStore::OpenFile(config.File("tavix.ini"))
        ->WriteString("ProjectFilePath", project.File("demo.zrp"));
    TestHost host;
    CData_ViewerDlg dlg{host};
    dlg.m_strSettingsPath = config.File("tavix.ini");
    {
        CMainWindow window(dlg);
        host.ScriptNextDialog(
            [&](ui::DialogDriver& d) {
                ASSERT_FALSE(dlg.m_readerSink.Empty());
                dlg.ReaderSink()->SetTitle("connected");
                dlg.ReaderSink()->ShowComStatus("$PZRQS,V,1");
                EXPECT_EQ(host.RunPosted(), 2);
                EXPECT_EQ(d.GetDialog().GetWindowText(), "connected");
                EXPECT_EQ(d.Text(display::kStatusBoxId), "$PZRQS,V,1");
                dlg.ReaderSink()->SetTitle("late");  // still queued when the window closes
                EXPECT_TRUE(d.Click(ui::IDOK));
            },
            102);
        window.DoModal();
        EXPECT_TRUE(dlg.m_readerSink.Empty());
        EXPECT_EQ(dlg.m_pMainView, nullptr);
    }
    EXPECT_EQ(host.RunPosted(), 1);
}

}  // namespace

namespace {

// The main window through the desktop view (offscreen): it builds from its template, starts on the demo
// project and shows a picture.
TEST(MainWindow, ShowsOnTheDesktopView) {
    KeepCurrentDirectory keep;
    TempDir config, project;
    ASSERT_TRUE(CopyDemoProject(project.Path()));
    io::SettingsStore::OpenFile(config.File("tavix.ini"))
        ->WriteString("ProjectFilePath", project.File("demo.zrp"));
    ASSERT_TRUE(ui::qt::EnsureApplication());
    ui::qt::QtHost host;
    CData_ViewerDlg dlg{host};
    dlg.m_strSettingsPath = config.File("tavix.ini");
    CMainWindow window(dlg);
    ASSERT_TRUE(window.Create());
    const auto grab = ui::qt::GrabDialog(window, config.File("main"));
    EXPECT_TRUE(grab.ok);
    EXPECT_GT(grab.widgets, 20);
    EXPECT_GT(grab.distinctColours, 1);
    EXPECT_EQ(window.GetWindowText(), "::disconnected");
    window.DestroyWindow();
    EXPECT_EQ(dlg.m_pMainView, nullptr);
}

}  // namespace

namespace {

// A page change paints before it returns, so a reading's values-only repaint queued meanwhile cannot
// take the place of the reset and leave the old page's gauges on the canvas.
TEST(MainWindow, PageRefreshAndLayoutChangePaintBeforeTheyReturn) {
    KeepCurrentDirectory keep;
    TempDir config, project;
    ASSERT_TRUE(CopyDemoProject(project.Path()));
    io::SettingsStore::OpenFile(config.File("tavix.ini"))
        ->WriteString("ProjectFilePath", project.File("demo.zrp"));
    ASSERT_TRUE(ui::qt::EnsureApplication());
    ui::qt::QtHost host;
    CData_ViewerDlg dlg{host};
    dlg.m_strSettingsPath = config.File("tavix.ini");
    struct CountingWindow : CMainWindow {
        using CMainWindow::CMainWindow;
        const gfx::Bitmap* OnPaint() override {
            ++paints;
            return CMainWindow::OnPaint();
        }
        int paints = 0;
    } window(dlg);
    ui::qt::WindowRobot robot(window);
    ASSERT_TRUE(robot.WindowVisible());

    int before = window.paints;
    dlg.RefreshPageDisplay();
    EXPECT_EQ(window.paints, before + 1);
    before = window.paints;
    dlg.OnGaugeKindCommand(display::GaugeCommandId(0, GaugeKind::Dial));
    EXPECT_EQ(window.paints, before + 1);
    before = window.paints;
    dlg.ApplyDisplayType(dlg.m_nDisplayType);
    EXPECT_GT(window.paints, before);
    window.DestroyWindow();
}

}  // namespace

namespace {

// Values read before the window first shows ask for a values-only paint; the window's first paint is a
// reset all the same, so the whole client area (not only the gauges' part) gets the page's background.
TEST(MainWindow, FirstPaintCoversTheWholeClientArea) {
    struct Case {
        int zoom;
        int x;  // between the right edges of a values-only copy and of a reset's copy of layout 14
    };
    for (const Case c : {Case{100, 1300}, Case{80, 1040}}) {
        SCOPED_TRACE(c.zoom);
        KeepCurrentDirectory keep;
        TempDir config, project;
        ASSERT_TRUE(CopyDemoProject(project.Path()));
        {
            auto store = io::SettingsStore::OpenFile(config.File("tavix.ini"));
            store->WriteString("ProjectFilePath", project.File("demo.zrp"));
            store->WriteDword("DisplayScale", c.zoom);
        }
        ASSERT_TRUE(ui::qt::EnsureApplication());
        ui::qt::QtHost host;
        CData_ViewerDlg dlg{host};
        dlg.m_strSettingsPath = config.File("tavix.ini");
        struct ValuesBeforeShowing : CMainWindow {
            ValuesBeforeShowing(CData_ViewerDlg& d) : CMainWindow(d), dlg(d) {}
            bool OnInitDialog() override {
                const bool running = CMainWindow::OnInitDialog();
                dlg.m_bFullRedraw = 0;  // as a reader's first cycle leaves it
                return running;
            }
            CData_ViewerDlg& dlg;
        } window(dlg);
        ui::qt::WindowRobot robot(window);
        ASSERT_TRUE(robot.WindowVisible());
        ASSERT_EQ(dlg.m_nDisplayType, 14);
        const int y = 400 * c.zoom / 100;
        EXPECT_NE(dlg.m_bmpWindow.At(c.x, y), gfx::kBlack);
        if (c.zoom == 100) {
            EXPECT_EQ(dlg.m_bmpWindow.At(c.x, y), dlg.m_bmpBackBuffer.At(c.x, y));
        }
        window.DestroyWindow();
    }
}

}  // namespace

namespace {

// Readings asked to be painted faster than the screen needs: one is painted at once, the next ones
// within the interval wait for one flush, and the flush shows the last of them.
TEST(MainWindow, ReadersRepaintsArePacedAndTheLastOneIsPainted) {
    DemoSettings demo;
    ASSERT_TRUE(demo.ready);
    struct TimerHost : TestHost {
        std::vector<std::pair<unsigned, std::function<void()>>> timers;
        void PostAfter(unsigned ms, std::function<void()> task) override { timers.emplace_back(ms, task); }
    } host;
    io::ManualClock clock(0, 1000);
    CData_ViewerDlg dlg{host, clock};
    dlg.m_strSettingsPath = demo.settingsPath;
    CMainWindow window(dlg);
    bool ran = false;
    host.ScriptNextDialog(
        [&](ui::DialogDriver& d) {
            ran = true;
            host.RunPosted();
            d.GetDialog().OnPaint();  // the screen paints what start-up asked for
            ASSERT_FALSE(dlg.m_readerSink.Empty());
            // The web snapshot times its own looks; the timers counted here are the repaints'.
            dlg.m_bWebSnapshot = 0;
            // A reading shown by a text gauge, and the reader's repaint request after it.
            int posted = 0;
            auto reading = [&](std::uint64_t atMs, char digit) {
                clock.AdvanceMs(atMs - clock.NowMs());
                {
                    std::lock_guard lock(dlg.m_mxData);
                    dlg.m_anDrawKind[0] = GaugeKind::Data;
                    dlg.m_anDrawX[0] = dlg.m_anDrawY[0] = 100;
                    dlg.m_aszSlotValueText[0].fill(digit);
                }
                dlg.ReaderSink()->RequestRepaint(false);
                posted = host.RunPosted();
                return dlg.m_bmpWindow;
            };
            const gfx::Bitmap before = dlg.m_bmpWindow;

            const gfx::Bitmap first = reading(1000, '1');
            EXPECT_FALSE(first == before) << "the first reading shows at once";
            const gfx::Bitmap second = reading(1100, '2');
            EXPECT_FALSE(second == first) << "a reading after a quiet spell shows at once";
            EXPECT_TRUE(reading(1110, '3') == second) << "too soon: waits";
            EXPECT_EQ(posted, 1);
            EXPECT_TRUE(reading(1140, '4') == second);
            EXPECT_EQ(posted, 0) << "while the flush is on its way, requests wake nothing";
            ASSERT_EQ(host.timers.size(), 1u);
            EXPECT_EQ(host.timers[0].first, 40u);
            clock.AdvanceMs(10);
            host.timers[0].second();
            const gfx::Bitmap flushed = dlg.m_bmpWindow;
            EXPECT_FALSE(flushed == second);
            EXPECT_TRUE(reading(1300, '4') == flushed) << "the flush showed the last reading";
            EXPECT_EQ(host.timers.size(), 1u);
            EXPECT_TRUE(d.Click(ui::IDOK));
        },
        102);
    host.AnswerNext(ui::IDNO);
    host.AnswerNext(ui::IDNO);
    window.DoModal();
    EXPECT_TRUE(ran);
}

}  // namespace

namespace {

// A 1024 x 768 screen under a window manager that frames a window with a 20-pixel title bar and 1-pixel
// borders, and one that holds the demo's window at any zoom up to 100.
const ui::ScreenArea kSmallScreen{{0, 0, 1024, 768}, {1, 20, 1, 1}};
const ui::ScreenArea kLargeScreen{{0, 0, 1600, 1200}, {1, 20, 1, 1}};
// The demo's layout 14 at 70 %, 80 % and 100 %: frame at (4, 5), client size.
constexpr ui::Rect kDemoWindow70 = ui::Rect::FromSize(4, 5, 1007, 598);
constexpr ui::Rect kDemoWindow80 = ui::Rect::FromSize(4, 5, 1130, 682);
constexpr ui::Rect kDemoWindow100 = ui::Rect::FromSize(4, 5, 1370, 850);

// At 80 % the demo's window is 1132 x 703 with its frame: on a 1024 x 768 screen the zoom in force is
// 70 %, the window and its picture are those of 70 %, stderr says so, and the settings keep 80 %.
// Offscreen, a window asked at 80 % stays at 80 %.
TEST(MainWindow, StartsAtTheLargestZoomThatFitsTheScreenAndTheSettingsKeepTheZoomAsked) {
    DemoSettings demo;
    ASSERT_TRUE(demo.ready);
    struct Run {
        std::optional<ui::ScreenArea> screen;
        int asked;
        ui::Rect window;
        std::string said;
    };
    const Run runs[] = {
        {kSmallScreen, 80, kDemoWindow70,
         "tavix: at zoom 80% the window (1132 x 703 with its frame) does not fit the screen's 1024 x 768; "
         "zoom 70% is used, the settings keep 80%\n"},
        {std::nullopt, 70, kDemoWindow70, ""},
        {std::nullopt, 80, kDemoWindow80, ""},
    };
    std::vector<gfx::Bitmap> pictures;
    for (const Run& run : runs) {
        SCOPED_TRACE(run.asked);
        io::SettingsStore::OpenFile(demo.settingsPath)->WriteDword("DisplayScale", run.asked);
        TestHost host;
        host.FakeScreen(run.screen);
        CData_ViewerDlg dlg{host};
        dlg.m_strSettingsPath = demo.settingsPath;
        CMainWindow window(dlg);
        host.ScriptNextDialog(
            [&](ui::DialogDriver& d) {
                EXPECT_EQ(d.GetDialog().GetWindowRect(), run.window);
                const gfx::Bitmap* picture = window.OnPaint();
                ASSERT_NE(picture, nullptr);
                pictures.push_back(*picture);
                EXPECT_TRUE(d.Click(ui::IDOK));
            },
            102);
        ::testing::internal::CaptureStderr();
        window.DoModal();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), run.said);
        std::int32_t saved = 0;
        EXPECT_TRUE(io::SettingsStore::OpenFile(demo.settingsPath)->ReadDword("DisplayScale", saved));
        EXPECT_EQ(saved, run.asked);
    }
    ASSERT_EQ(pictures.size(), 3u);
    // Fitted to 70 %, the page is painted as one asked at 70 % is.
    EXPECT_EQ(pictures[0].Width(), pictures[1].Width());
    EXPECT_EQ(pictures[0].Height(), pictures[1].Height());
    EXPECT_TRUE(pictures[0] == pictures[1]);
    EXPECT_GT(pictures[2].Width(), pictures[0].Width());
}

// Offscreen (tests, benchmarks, scripts) there is no screen to fit: the desktop view keeps the zoom asked
// for, however small the offscreen platform's screen.
TEST(MainWindow, OffscreenTheDesktopViewKeepsTheZoomAsked) {
    DemoSettings demo;
    ASSERT_TRUE(demo.ready);
    io::SettingsStore::OpenFile(demo.settingsPath)->WriteDword("DisplayScale", 80);
    ASSERT_TRUE(ui::qt::EnsureApplication());
    ui::qt::QtHost host;
    EXPECT_EQ(host.Screen(ui::Point{4, 5}), std::nullopt);
    CData_ViewerDlg dlg{host};
    dlg.m_strSettingsPath = demo.settingsPath;
    CMainWindow window(dlg);
    ui::qt::WindowRobot robot(window);
    ASSERT_TRUE(robot.WindowVisible());
    EXPECT_EQ(dlg.m_layout.zoom, 80);
    EXPECT_EQ(dlg.m_layout.windowWidth, kDemoWindow80.Width());
    window.DestroyWindow();
}

// A zoom chosen on the OPTIONS page is fitted to the screen as well; a larger screen, or a frame the
// window manager gives the window once it shows, fits the window again without changing the settings.
TEST(MainWindow, AZoomChangeAndAChangedScreenFitTheWindowAgain) {
    DemoSettings demo;
    ASSERT_TRUE(demo.ready);
    io::SettingsStore::OpenFile(demo.settingsPath)->WriteDword("DisplayScale", 80);
    TestHost host;
    host.FakeScreen(kSmallScreen);
    CData_ViewerDlg dlg{host};
    dlg.m_strSettingsPath = demo.settingsPath;
    CMainWindow window(dlg);
    host.ScriptNextDialog(
        [&](ui::DialogDriver& d) {
            ui::Dialog& main = d.GetDialog();
            EXPECT_EQ(main.GetWindowRect(), kDemoWindow70);
            EXPECT_TRUE(d.Click(1024));  // the preferences sheet: zoom 100 on the OPTIONS page
            EXPECT_EQ(dlg.m_nDisplayScale, 100);
            EXPECT_EQ(main.GetWindowRect(), kDemoWindow70);

            host.FakeScreen(kLargeScreen);
            main.InputDisplayChange();
            EXPECT_EQ(main.GetWindowRect(), kDemoWindow100);
            host.FakeScreen(ui::ScreenArea{{0, 0, 1400, 870}, {}});  // the frame not known yet
            main.InputDisplayChange();
            EXPECT_EQ(main.GetWindowRect(), kDemoWindow100);
            host.FakeScreen(ui::ScreenArea{{0, 0, 1400, 870}, {1, 20, 1, 1}});  // known: 100 % is too tall
            main.InputDisplayChange();
            EXPECT_EQ(main.GetWindowRect(), ui::Rect::FromSize(4, 5, 1362, 841));  // 99 %
            EXPECT_TRUE(d.Click(ui::IDOK));
        },
        102);
    host.ScriptNextDialog([](ui::DialogDriver& d) {
        ASSERT_TRUE(d.SelectTab("OPTIONS"));
        EXPECT_TRUE(d.Type(prefs::options_ids::kZoom, "100"));
        d.Enter();
    });
    ::testing::internal::CaptureStderr();
    window.DoModal();
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr(),
        "tavix: at zoom 80% the window (1132 x 703 with its frame) does not fit the screen's 1024 x 768; "
        "zoom 70% is used, the settings keep 80%\n"
        "tavix: at zoom 100% the window (1372 x 871 with its frame) does not fit the screen's 1024 x 768; "
        "zoom 70% is used, the settings keep 100%\n"
        "tavix: at zoom 100% the window (1372 x 871 with its frame) does not fit the screen's 1400 x 870; "
        "zoom 99% is used, the settings keep 100%\n");
    std::int32_t saved = 0;
    EXPECT_TRUE(io::SettingsStore::OpenFile(demo.settingsPath)->ReadDword("DisplayScale", saved));
    EXPECT_EQ(saved, 100);
}

}  // namespace
