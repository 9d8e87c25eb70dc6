// Every dialog and every page of the preferences sheet, built offscreen in the Qt view: no control's
// text or picture is cut and none lies outside its window, and each fits a 1024 x 768 screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <filesystem>
#include <string>

#include "DialogGallery.h"
#include "platform/ui/qt/DialogWindow.h"
#include "platform/ui/qt/QtHost.h"
#include "resources/BuiltinArt.h"
#include "support/DemoProject.h"

namespace {

using ui::ControlKind;

class QuietHost : public ui::qt::QtHost {
  public:
    int MessageBox(const std::string&, const std::string&, unsigned) override { return ui::IDOK; }
    std::optional<std::string> FileDialog(const ui::FileDialogRequest&) override { return std::nullopt; }
};

struct QtDialogLayout : ::testing::Test {
    void SetUp() override {
        if (!ui::qt::EnsureApplication()) GTEST_SKIP() << "a non-widget application runs in this process";
        resources::InstallBuiltinImages();
        dir = std::filesystem::path(TAVIX_BUILD_DIR) / "dialog-pictures";
        std::filesystem::create_directories(dir);
    }
    static void ExpectWhole(const ui::qt::GrabResult& grab) {
        ASSERT_TRUE(grab.ok);
        for (const auto& fault : grab.faults) ADD_FAILURE() << fault;
        EXPECT_LE(grab.width, 1024);
        EXPECT_LE(grab.height, 768);
    }
    std::filesystem::path dir;
};

// The demo project under a path of kProjectPathLength characters, wherever the tree and the scratch
// folder lie: the FILES page shows the project's full path, and a path up to this long is shown whole
// (a longer one scrolls in its box). The path is a link to the demo's folder from a folder of this
// process; only digits of the process id vary, and digits are equally wide.
constexpr std::size_t kProjectPathLength = 48;

struct ProjectAtFixedLength {
    std::filesystem::path folder;
    std::string file;  // kProjectPathLength characters; empty when the scratch folder's path is too long
    ProjectAtFixedLength() {
        const std::string pid = std::to_string(::getpid());
        const std::string own =
            "tavix-layout-" + std::string(7 - std::min<std::size_t>(pid.size(), 7), '0') + pid;
        const std::string name = "/demo.zrp";
        // A scratch folder named by a long TMPDIR leaves no room: /tmp then.
        folder = std::filesystem::temp_directory_path() / own;
        if (folder.string().size() + 1 + name.size() + 4 > kProjectPathLength) folder = "/tmp/" + own;
        const std::size_t base = folder.string().size() + 1 + name.size();
        if (base + 4 > kProjectPathLength) return;
        // The link's name: a boat's project folder name, cut or lengthened to make up the length.
        std::string link;
        while (link.size() < kProjectPathLength - base) link += "harbour-projects-";
        link.resize(kProjectPathLength - base);
        std::error_code error;
        std::filesystem::remove_all(folder, error);  // left by an earlier run of the same process id
        std::filesystem::create_directories(folder, error);
        std::filesystem::create_directory_symlink(DemoProjectSource(), folder / link, error);
        if (!error) file = (folder / link).string() + name;
    }
    ~ProjectAtFixedLength() {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

TEST_F(QtDialogLayout, EveryDialogAndPageShowsItsControlsWhole) {
    ProjectAtFixedLength demo;
    ASSERT_EQ(demo.file.size(), kProjectPathLength) << "the scratch folder " << demo.folder << " is too long";
    // Fresh values, and the demo project with every name as wide as a name can be: texts set at run
    // time get the room they need.
    const gallery::Project projects[] = {
        {},
        {demo.file, ui::qt::WidestCharacter()},
    };
    for (const gallery::Project& project : projects) {
        SCOPED_TRACE(project.file);
        QuietHost host;
        int dialogs = 0;
        gallery::ForEveryDialog(host, project, [&](const char* name, ui::Dialog& dialog) {
            SCOPED_TRACE(name);
            ++dialogs;
            const auto grab = ui::qt::GrabDialog(dialog, (dir / name).string());
            if (std::string(name) == "prefs-sheet") {
                EXPECT_EQ(grab.files.size(), 8u);
            } else if (std::string(name) != "about") {
                // Black, as the dialog is live, rather than the toolkit's light default.
                EXPECT_EQ(grab.picture.At(1, grab.height - 2), 0xFF000000u);
            }
            ExpectWhole(grab);
        });
        EXPECT_EQ(dialogs, 10);
    }
}

// The preferences sheet on a 1024 x 768 screen whose window manager draws a 30-pixel title bar: the
// sheet's window with its frame stays on the screen and its pages scroll; with no screen (offscreen) the
// pages are shown whole, as on a screen that holds them.
TEST_F(QtDialogLayout, ASheetTallerThanTheScreenScrollsItsPages) {
    struct ScreenHost : QuietHost {
        std::optional<ui::ScreenArea> screen;
        std::optional<ui::ScreenArea> Screen(ui::Point) const override { return screen; }
    };
    const ui::ScreenArea small{{0, 0, 1024, 768}, {1, 30, 1, 1}};
    const ui::ScreenArea large{{0, 0, 1600, 1200}, {1, 30, 1, 1}};
    int wholeHeight = 0;
    for (const std::optional<ui::ScreenArea>& screen :
         {std::optional<ui::ScreenArea>{}, std::optional(large), std::optional(small)}) {
        SCOPED_TRACE(screen ? screen->available.Height() : 0);
        ScreenHost host;
        host.screen = screen;
        bool seen = false;
        gallery::ForEveryDialog(host, {}, [&](const char* name, ui::Dialog& sheet) {
            if (std::string(name) != "prefs-sheet") return;
            seen = true;
            ASSERT_TRUE(sheet.Create());
            ui::qt::DialogWindow window(sheet, nullptr, false);
            window.Build();
            window.show();
            QApplication::processEvents();
            auto* scroll = window.findChild<QScrollArea*>();
            ASSERT_NE(scroll, nullptr);
            if (screen != small) {
                if (wholeHeight == 0) wholeHeight = window.height();
                EXPECT_EQ(window.height(), wholeHeight);
                EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
            } else {
                EXPECT_GT(wholeHeight + 31, 768);  // the whole sheet would not fit this screen
                EXPECT_LE(window.height() + 31, 768);
                EXPECT_LE(window.width() + 2, 1024);
                EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
                EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
                // A sheet can be resized, so its own frame may have a handle at the bottom that the
                // main window's has not: once given, the sheet fits with it.
                window.TakeFrame(QMargins(1, 30, 1, 6));
                QApplication::processEvents();
                EXPECT_LE(window.height() + 36, 768);
                EXPECT_GT(window.height() + 41, 768);  // no smaller than it must be
            }
            window.hide();
        });
        EXPECT_TRUE(seen);
    }
}

// A page that moves a control past the size its template gives the sheet.
struct GrowingPage : ui::PropertyPage {
    using ui::PropertyPage::PropertyPage;
    bool OnInitDialog() override {
        ui::PropertyPage::OnInitDialog();
        GetDlgItem(6).MoveWindow(ui::Rect::FromSize(400, 140, 100, 20));
        return true;
    }
};

TEST_F(QtDialogLayout, CutTextsAndControlsOutsideTheWindowAreFound) {
    ui::qt::QtHost host;
    ui::DialogTemplate t(901, "Too small");
    const std::string longText = "A caption far longer than its place";
    t.Add(ControlKind::Static, 1, longText).Place(ui::Rect::FromSize(8, 8, 40, 20));
    t.Add(ControlKind::CheckBox, 2, longText).Place(ui::Rect::FromSize(8, 32, 40, 20));
    t.Add(ControlKind::Button, 3, longText).Place(ui::Rect::FromSize(8, 56, 40, 24));
    t.Add(ControlKind::Combo, 4).Items({longText}).Place(ui::Rect::FromSize(8, 84, 60, 24));
    t.Add(ControlKind::Edit, 5).MaxChars(20).Place(ui::Rect::FromSize(8, 112, 40, 24));
    t.Add(ControlKind::Static, 6, "ok").Place(ui::Rect::FromSize(8, 140, 100, 20));
    ui::PropertySheet sheet(host, "Sheet");
    GrowingPage page(host, std::move(t));
    sheet.AddPage(page);

    const auto grab = ui::qt::GrabDialog(sheet, (dir / "too-small").string());
    ASSERT_EQ(grab.faults.size(), 6u);
    for (int id = 1; id <= 5; ++id)
        EXPECT_NE(grab.faults[static_cast<std::size_t>(id - 1)].find("control " + std::to_string(id) + " "),
                  std::string::npos);
    EXPECT_NE(grab.faults[5].find("control 6 "), std::string::npos);
    EXPECT_NE(grab.faults[5].find("outside the window"), std::string::npos);
    sheet.DestroyWindow();
}

}  // namespace
