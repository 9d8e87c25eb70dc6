// The Qt view, offscreen: every template is built and grabbed, and the host's modal loop and posting
// work through the Qt event loop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "QtPictureFixture.h"
#include "app/AboutDlg.h"
#include "app/CData_ViewerDlg.h"
#include "app/MainWindow.h"
#include "display/GaugeMenu.h"
#include "platform/gfx/Bitmap.h"
#include "platform/io/SettingsStore.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/qt/EndRequest.h"
#include "platform/ui/qt/QtHost.h"
#include "support/DemoProject.h"
#include "support/TempDir.h"

namespace {

using ui::ControlKind;

// Widgets need the widget application; other tests of this program may otherwise make a plain GUI
// application first. Made before any test when a display (or the offscreen platform) is there.
struct WidgetApplication : ::testing::Environment {
    void SetUp() override {
        if (std::getenv("QT_QPA_PLATFORM") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
            ui::qt::EnsureApplication();
    }
};
[[maybe_unused]] auto* const widgetApplication = ::testing::AddGlobalTestEnvironment(new WidgetApplication);

ui::DialogTemplate EveryKindTemplate() {
    ui::DialogTemplate t(900, "Every kind");
    t.Add(ControlKind::GroupBox, -1, "Values").At(0, 0, 3, 3);
    t.Add(ControlKind::Static, 10, "Low").At(1, 0).Style(ui::kRightAlign);
    t.Add(ControlKind::Edit, 11, "40").At(1, 1).MaxChars(3);
    t.Add(ControlKind::Spin, 12).Buddy(11).Range(0, 255).Place(ui::Rect::FromSize(190, 34, 16, 22));
    t.Add(ControlKind::CheckBox, 13, "Invert").At(2, 1).Style(ui::kAutoCheck);
    t.Add(ControlKind::Radio, 14, "Analog").At(3, 0).Style(ui::kAutoCheck | ui::kGroup);
    t.Add(ControlKind::Radio, 15, "NEMA").At(3, 1).Style(ui::kAutoCheck);
    t.Add(ControlKind::Combo, 16).At(4, 0, 1, 2).Items({"Disable", "Flash", "Beep"});
    t.Add(ControlKind::Combo, 17, "USB1").At(4, 2).Style(ui::kEditable).Items({"USB1", "USB2"});
    t.Add(ControlKind::ListBox, 18).At(5, 0, 3, 2).Items({"COM1", "COM3"});
    t.Add(ControlKind::ListView, 19).At(5, 2, 3, 2).Column("Name", 60).Column("Value", 40);
    t.Add(ControlKind::Slider, 20).At(8, 0, 1, 2).Range(0, 100);
    t.Add(ControlKind::Button, 21, "OPEN").At(8, 2).Tip("Open a file");
    t.Add(ControlKind::BitmapButton, 22, "PREFOK").At(8, 3);
    t.Add(ControlKind::Custom, 23).At(9, 0, 2, 2);
    t.Add(ControlKind::Button, ui::IDOK, "OK").At(11, 3).Style(ui::kDefault);
    return t;
}

class EveryKind : public ui::Dialog {
  public:
    explicit EveryKind(ui::Host& host)
        : ui::Dialog(host, EveryKindTemplate()), preview(100, 40, 0xFF204060u) {}
    bool OnInitDialog() override {
        ui::Dialog::OnInitDialog();
        GetDlgItem(19).SetItemText(GetDlgItem(19).InsertItem(0, "Temp"), 1, "72");
        ui::BitmapButton ok;
        ok.AutoLoad(22, *this);
        return true;
    }
    std::optional<CtlColours> OnCtlColor(int) override { return CtlColours{0xF0E60A, 0}; }
    const gfx::Bitmap* OnPaintControl(int) override { return &preview; }
    gfx::Bitmap preview;
};

// A main window: its own painted surface with buttons at absolute places.
class Surface : public ui::Dialog {
  public:
    explicit Surface(ui::Host& host) : ui::Dialog(host, Template()), backBuffer(300, 200, 0xFF00FF00u) {}
    static ui::DialogTemplate Template() {
        ui::DialogTemplate t(102, "::disconnected");
        t.size = {300, 200};
        t.Add(ControlKind::BitmapButton, 1002, "PAGE").Place(ui::Rect::FromSize(260, 10, 32, 32));
        return t;
    }
    bool OnInitDialog() override {
        page.AutoLoad(1002, *this);
        return ui::Dialog::OnInitDialog();
    }
    const gfx::Bitmap* OnPaint() override { return &backBuffer; }
    gfx::Bitmap backBuffer;
    ui::BitmapButton page;
};

struct QtView : QtPictureFixture {};

TEST_F(QtView, EveryTemplateBuildsAndDraws) {
    ui::qt::QtHost host;
    {
        CAboutDlg about(host);
        const auto grab = ui::qt::GrabDialog(about, Stem("about"));
        ASSERT_TRUE(grab.ok);
        EXPECT_EQ(grab.widgets, 9);
        EXPECT_GT(grab.distinctColours, 2);
        about.DestroyWindow();
    }
    {
        // The program's own templates, as plain dialogs.
        for (auto builder : {&AboutDlgTemplate, &MainWindowTemplate}) {
            ui::DialogTemplate tmpl = builder();
            SCOPED_TRACE(tmpl.caption);
            EXPECT_TRUE(tmpl.DuplicateIds().empty());
            const auto count = static_cast<int>(tmpl.controls.size());
            ui::Dialog dialog(host, std::move(tmpl));
            const auto grab =
                ui::qt::GrabDialog(dialog, Stem("template-" + std::to_string(dialog.TemplateId())));
            ASSERT_TRUE(grab.ok);
            EXPECT_EQ(grab.widgets, count);
            dialog.DestroyWindow();
        }
    }
    {
        EveryKind dialog(host);
        const auto grab = ui::qt::GrabDialog(dialog, Stem("every-kind"));
        ASSERT_TRUE(grab.ok);
        EXPECT_EQ(grab.widgets, static_cast<int>(EveryKindTemplate().controls.size()));
        EXPECT_GT(grab.distinctColours, 4);
        dialog.DestroyWindow();
    }
    {
        Surface main(host);
        const auto grab = ui::qt::GrabDialog(main, Stem("surface"));
        ASSERT_TRUE(grab.ok);
        EXPECT_EQ(grab.picture.At(10, 10), 0xFF00FF00u);   // the back buffer
        EXPECT_EQ(grab.picture.At(270, 20), 0xFFFF0000u);  // the button's up image at its place
        main.DestroyWindow();
    }
}

TEST_F(QtView, SheetPagesAreGrabbedEach) {
    ui::qt::QtHost host;
    ui::PropertySheet sheet(host, "Tavix Preferences");
    ui::PropertyPage first(host, EveryKindTemplate()), second(host, AboutDlgTemplate());
    sheet.AddPage(first);
    sheet.AddPage(second);
    const auto grab = ui::qt::GrabDialog(sheet, Stem("sheet"));
    ASSERT_EQ(grab.files.size(), 2u);
    EXPECT_TRUE(second.IsWindow());
    sheet.DestroyWindow();
    EXPECT_FALSE(first.IsWindow());
}

TEST_F(QtView, PostedWorkEndsAModalDialogFromAnotherThread) {
    ui::qt::QtHost host;
    CAboutDlg about(host);
    std::atomic<bool> initialised{false};
    std::thread worker([&] {
        host.Post([&] { about.ShowWindow(ui::SW_HIDE); });  // hiding does not end a modal dialog
        host.Post([&] {
            initialised = about.IsWindow();
            about.EndDialog(7);
        });
    });
    EXPECT_EQ(about.DoModal(), 7);
    worker.join();
    EXPECT_TRUE(initialised);
    EXPECT_FALSE(about.IsWindow());
}

TEST_F(QtView, TasksPostedFromAnotherThreadRunOnTheWindowsThreadInOrderWithWhatTheyCarry) {
    ui::qt::QtHost host;
    CAboutDlg about(host);
    std::vector<std::string> seen;
    bool elsewhere = false;
    const std::thread::id ui = std::this_thread::get_id();
    std::thread worker([&] {
        for (int i = 0; i < 40; ++i) {
            host.Post([&, text = "reading " + std::to_string(i)] {
                elsewhere = elsewhere || std::this_thread::get_id() != ui;
                seen.push_back(text);
            });
        }
        host.Post([&] { about.EndDialog(7); });
    });
    EXPECT_EQ(about.DoModal(), 7);
    worker.join();
    ASSERT_EQ(seen.size(), 40u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(seen[i], "reading " + std::to_string(i));
    EXPECT_FALSE(elsewhere);
}

TEST_F(QtView, EndRequestSignalClosesTheWindowOnTheUserInterfaceThreadOnce) {
    ui::qt::QtHost host;
    CAboutDlg about(host);
    int requests = 0;
    std::thread::id ranOn;
    ui::qt::OnEndRequest([&] {
        ++requests;
        ranOn = std::this_thread::get_id();
        about.InputClose();  // as the window's close button
    });
    // The session asks the program to end while its window shows.
    host.Post([] { ::kill(::getpid(), SIGTERM); });
    EXPECT_EQ(about.DoModal(), ui::IDCANCEL);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // A second request would end the process: each signal has its default effect again.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction now {};
        ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
    }
}

// Asked to end while a question box, a file dialog over it and a dialog over the program's window are
// open: each closes as its Cancel would, the window itself is left to the request's own action, and
// boxes and file dialogs asked afterwards are answered at once without being shown.
TEST_F(QtView, EndRequestClosesOpenBoxesAndDialogsAsCancel) {
    ui::qt::QtHost host;
    CAboutDlg window(host), over(host);
    int overResult = 0, question = 0;
    std::optional<std::string> chosen = "not asked";
    ui::qt::OnEndRequest([&] { host.EndRequested(); });
    // Each posted step runs inside the loop the step before it opened.
    host.Post([&] {
        host.Post([&] {
            host.Post([&] {
                host.Post([] { ::kill(::getpid(), SIGTERM); });
                chosen = host.FileDialog(ui::FileDialogRequest{});
            });
            question = host.MessageBox("Save changes?", "Question", ui::MB_YESNOCANCEL);
        });
        overResult = over.DoModal();
        window.EndDialog(5);
    });
    EXPECT_EQ(window.DoModal(), 5);
    EXPECT_EQ(overResult, ui::IDCANCEL);
    EXPECT_EQ(question, ui::IDCANCEL);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(host.MessageBox("Cannot save", "Error", ui::MB_OK), ui::IDOK);
    EXPECT_EQ(host.MessageBox("Reload?", "Status", ui::MB_YESNO), ui::IDNO);
    EXPECT_FALSE(host.FileDialog(ui::FileDialogRequest{}));
}

// Asked to end while the main window asks whether to save changed pages (nobody is there to answer):
// the question closes, and the close that follows keeps the changed pages and ends the window.
TEST_F(QtView, EndRequestWhileTheSaveQuestionShowsKeepsThePagesAndEnds) {
    const std::filesystem::path cwd = std::filesystem::current_path();
    TempDir config, project;
    ASSERT_TRUE(CopyDemoProject(project.Path()));
    io::SettingsStore::OpenFile(config.File("tavix.ini"))
        ->WriteString("ProjectFilePath", project.File("demo.zrp"));
    ui::qt::QtHost host;
    CData_ViewerDlg dlg{host};
    dlg.m_strSettingsPath = config.File("tavix.ini");
    std::string pagesBefore;
    int kind = 0;
    {
        CMainWindow window(dlg);
        host.Post([&] {
            pagesBefore = project.Read(dlg.m_strPageDescFile);
            kind = (dlg.m_abPageKind[0][0] & 0x0F) == GaugeKind::Dial ? GaugeKind::Bargraph : GaugeKind::Dial;
            dlg.OnGaugeKindCommand(display::GaugeCommandId(0, kind));
            host.Post([&] {  // runs inside the question's own loop, as the signal's request does
                host.EndRequested();
                if (window.IsWindow() && !window.IsEnded()) window.InputClose();
            });
            window.InputClose();  // "Save changes to the pages and labels?"
        });
        window.DoModal();
        EXPECT_TRUE(window.IsEnded());
    }
    const std::string pagesAfter = project.Read(dlg.m_strPageDescFile);
    EXPECT_NE(pagesAfter, pagesBefore);
    CData_ViewerDlg::PageImage saved{};
    dlg.m_strProjectDir = project.Path() + "/";
    ASSERT_FALSE(dlg.ReadTableFile(dlg.m_strPageDescFile, saved, 0).empty());
    EXPECT_EQ(saved.kind[0][0] & 0x0F, kind);
    std::filesystem::current_path(cwd);
}

// A request that comes before any event loop has run (start-up still loading, nobody reading the
// request) ends the process at once; there is nothing to save yet.
TEST_F(QtView, EndRequestBeforeAnyLoopRunsEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, in which no loop has run
    EXPECT_EXIT(
        {
            ui::qt::OnEndRequest([] { std::_Exit(3); });
            ::raise(SIGTERM);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
