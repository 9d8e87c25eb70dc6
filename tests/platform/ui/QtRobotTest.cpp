// The Qt widgets and the model agree: real mouse and key events on the offscreen window reach the
// dialog's handlers with the same rules the headless driver follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/qt/QtHost.h"
#include "platform/ui/qt/WindowRobot.h"
#include "support/TestHost.h"

namespace {

using ui::ControlKind;
using Robot = ui::qt::WindowRobot;

// Control ids shared by the tests; kLevel belongs only to the pages of the tab test.
enum : int { kLimited = 11, kSpin = 12, kAuto = 13, kManual = 14, kMode = 16, kPicture = 22, kLevel = 30 };

// An edit limited to three characters with a spin buddy in the range 0 to 9, a check box that
// marks itself and one that does not, a three-item list over two columns, a picture button and OK.
ui::DialogTemplate ControlsTemplate() {
    ui::DialogTemplate t(901, "Controls");
    t.Add(ControlKind::Edit, kLimited, "7").At(0, 0).MaxChars(3);
    t.Add(ControlKind::Spin, kSpin).At(0, 1).Buddy(kLimited).Range(0, 9);
    t.Add(ControlKind::CheckBox, kAuto, "Auto").At(1, 0).Style(ui::kAutoCheck);
    t.Add(ControlKind::CheckBox, kManual, "Manual").At(1, 1);
    t.Add(ControlKind::Combo, kMode).At(2, 0, 1, 2).Items({"Disable", "Flash", "Beep"});
    t.Add(ControlKind::BitmapButton, kPicture, "RECORD").At(3, 0);
    t.Add(ControlKind::Button, ui::IDOK, "OK").At(4, 1);
    return t;
}

// Logs every click, double click, change and selection notification of the listed ids; a change
// entry holds the control's text and a selection entry the selected index, both read when the
// notification arrives.
struct Recorder : ui::Dialog {
    explicit Recorder(ui::Host& host, ui::DialogTemplate t = ControlsTemplate())
        : ui::Dialog(host, std::move(t)) {
        for (int id :
             {int(kLimited), int(kAuto), int(kManual), int(kMode), int(kPicture), ui::kAboutCommand}) {
            On(id, ui::Notify::Clicked, [this, id] { log.push_back("click " + std::to_string(id)); });
            On(id, ui::Notify::DoubleClicked, [this, id] { log.push_back("dbl " + std::to_string(id)); });
            On(id, ui::Notify::Change, [this, id] { log.push_back("change " + GetDlgItemText(id)); });
            On(id, ui::Notify::SelChange,
               [this, id] { log.push_back("sel " + std::to_string(GetDlgItem(id).GetCurSel())); });
        }
    }
    std::vector<std::string> log;
};

struct QtRobot : ::testing::Test {
    void SetUp() override {
        if (!ui::qt::EnsureApplication()) GTEST_SKIP() << "a non-widget application runs in this process";
        // Grabbed pictures are kept there; each test runs in a process of its own, in any order.
        std::filesystem::create_directories(std::string(TAVIX_BUILD_DIR) + "/dialog-pictures");
    }
    TestHost host;
};

TEST_F(QtRobot, WidgetsFollowTheModelsRules) {
    Recorder dlg(host);
    Robot robot(dlg);
    // Only the events caused by the steps below are compared.
    dlg.log.clear();

    // Of "12345" the limit keeps "123", and each accepted character logs a change: "change 1",
    // "change 12", "change 123".
    ASSERT_TRUE(robot.Type(kLimited, "12345"));
    EXPECT_EQ(dlg.GetDlgItemText(kLimited), "123");  // the limit refuses the rest
    // The log then shows "change 5", so typing here leaves "5" as the edit's whole text.
    ASSERT_TRUE(robot.Type(kLimited, "5"));
    // One spin step up moves the buddy from 5 to 6, inside the range 0 to 9, and logs "change 6".
    ASSERT_TRUE(robot.ClickSpin(kSpin, true));
    EXPECT_EQ(dlg.GetDlgItemText(kLimited), "6");
    ASSERT_TRUE(robot.Click(kAuto));
    ASSERT_TRUE(robot.Click(kManual));
    EXPECT_EQ(dlg.IsDlgButtonChecked(kAuto), 1);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kManual), 0);  // no handler set the mark
    // Two steps from no selection log "sel 0" then "sel 1" and leave index 1, "Flash".
    ASSERT_TRUE(robot.StepSelection(kMode, 2));
    EXPECT_EQ(dlg.GetDlgItem(kMode).GetCurSel(), 1);
    // The picture button has a double-click handler, so its double click logs one click and then
    // one double click.
    ASSERT_TRUE(robot.DoubleClick(kPicture));
    robot.Press(Robot::Key::F1);
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"change 1", "change 12", "change 123", "change 5",
                                                 "change 6", "click 13", "click 14", "sel 0", "sel 1",
                                                 "click 22", "dbl 22", "click 16"}));

    // Code changes show in the widgets.
    dlg.SetDlgItemText(kLimited, "long text");
    dlg.GetDlgItem(kAuto).EnableWindow(false);
    // A disabled check box takes no click, and the robot reports false.
    EXPECT_FALSE(robot.Click(kAuto));
    robot.Press(Robot::Key::Enter);  // Enter clicks the focused button
    // After its double click the picture button holds the focus, so the log ends with another
    // "click 22".
    EXPECT_EQ(dlg.log.back(), "click 22");
    // A list filled by code is rebuilt once it is filled.
    for (const char* item : {"Relay ON", "Relay OFF"}) dlg.GetDlgItem(kMode).AddString(item);
    // The list now holds five items; three steps from index 1 reach index 4, "Relay OFF".
    ASSERT_TRUE(robot.StepSelection(kMode, 3));
    EXPECT_EQ(dlg.GetDlgItemText(kMode), "Relay OFF");
    EXPECT_EQ(dlg.GetFocusId(), kMode);
    robot.Press(Robot::Key::Enter);  // no button has the focus: Enter is IDOK
    // Enter ends the dialog with IDOK, and its window is hidden afterwards.
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_EQ(dlg.Result(), ui::IDOK);
    EXPECT_FALSE(robot.WindowVisible());
}

TEST_F(QtRobot, ADropDownListShowsInItsDialogsColours) {
    // Dark answers every control with the same two colours, so the drop-down list is painted in
    // the dialog's colours, not the toolkit's.
    struct Dark : Recorder {
        using Recorder::Recorder;
        std::optional<CtlColours> OnCtlColor(int) override { return CtlColours{0x00F0E60Au, 0x00000000u}; }
    } dlg(host);
    Robot robot(dlg);
    const auto list = robot.GrabDropDown(kMode, std::string(TAVIX_BUILD_DIR) + "/dialog-pictures/drop-down");
    ASSERT_TRUE(list.ok);
    // A count of every pixel colour; max_element by count gives the colour that covers most of the
    // list.
    std::map<std::uint32_t, int> counts;
    for (int y = 0; y < list.height; ++y)
        for (int x = 0; x < list.width; ++x) ++counts[list.picture.At(x, y)];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(most->first, 0xFF000000u);  // the dialog's black, not the toolkit's white
    // A check box has no drop-down list, so its grab fails.
    EXPECT_FALSE(robot.GrabDropDown(kAuto, "unused").ok);
}

// PAGE has only a click handler, so each of its five double clicks logs two clicks, ten in all;
// RECORD logs one click and then its double click.
TEST_F(QtRobot, AQuickSecondPressIsAClickUnlessTheButtonTakesDoubleClicks) {
    // Real double clicks on the widgets: PAGE without a double-click handler counts every press.
    enum : int { kPage = 1003, kRecord = 1004 };
    ui::DialogTemplate t(311, "Pair");
    t.Add(ControlKind::BitmapButton, kPage, "PAGE").At(0, 0);
    t.Add(ControlKind::BitmapButton, kRecord, "RECORD").At(0, 1);
    struct Pair : ui::Dialog {
        Pair(ui::Host& h, ui::DialogTemplate t) : ui::Dialog(h, std::move(t)) {
            for (int id : {int(kPage), int(kRecord)})
                On(id, ui::Notify::Clicked, [this, id] { log.push_back("click " + std::to_string(id)); });
            On(kRecord, ui::Notify::DoubleClicked, [this] { log.push_back("dbl 1004"); });
        }
        std::vector<std::string> log;
    } dlg(host, std::move(t));
    Robot robot(dlg);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(robot.DoubleClick(kPage));
    ASSERT_TRUE(robot.DoubleClick(kRecord));
    std::vector<std::string> expected(10, "click 1003");
    expected.insert(expected.end(), {"click 1004", "dbl 1004"});
    EXPECT_EQ(dlg.log, expected);
}

// The first page accepts levels 0 to 255 only; leaving it with a bad value keeps its tab and shows
// one box, and the second page is not initialised until it is shown.
TEST_F(QtRobot, ATabStaysWhenItsPageRefusesToLeave) {
    struct Page : ui::PropertyPage {
        Page(ui::Host& h, int id, const char* caption) : ui::PropertyPage(h, Template(id, caption)) {}
        static ui::DialogTemplate Template(int id, const char* caption) {
            ui::DialogTemplate t(id, caption);
            t.Add(ControlKind::Edit, kLevel).At(0, 0);
            return t;
        }
        bool OnInitDialog() override {
            ++inits;
            return ui::PropertyPage::OnInitDialog();
        }
        void DoDataExchange(ui::DataExchange& dx) override {
            dx.Text(kLevel, level);
            dx.MinMax(kLevel, level, 0, 255);
        }
        int level = 1;
        int inits = 0;
    };
    ui::PropertySheet sheet(host, "Tavix Preferences");
    Page first(host, 208, "ALARMS"), second(host, 209, "NMEA TAGS");
    sheet.AddPage(first);
    sheet.AddPage(second);
    Robot robot(sheet);
    EXPECT_EQ(second.inits, 0);
    // 300 is above 255, so the data exchange refuses it when the tab is clicked.
    ASSERT_TRUE(robot.Type(kLevel, "300"));
    ASSERT_TRUE(robot.ClickTab(1));
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    ASSERT_EQ(host.Boxes().size(), 1u);
    ASSERT_TRUE(robot.Type(kLevel, "30"));
    ASSERT_TRUE(robot.ClickTab(1));
    // With 30 the page lets go: the value is stored and the second page initialises once.
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(first.level, 30);
    EXPECT_EQ(second.inits, 1);
    robot.Press(Robot::Key::Escape);
    // Escape cancels the whole sheet.
    EXPECT_EQ(sheet.Result(), ui::IDCANCEL);
}

TEST_F(QtRobot, AWindowPositionPlacesTheFrame) {
    Recorder dlg(host);
    Robot robot(dlg);
    dlg.MoveWindow(ui::Rect::FromSize(4, 5, 320, 240));
    robot.ClickAt({310, 230});  // an empty spot; lets the window system apply the move
    // SettleUntil waits until the window reports the position and size given to MoveWindow.
    robot.SettleUntil([&] { return dlg.GetWindowRect() == ui::Rect::FromSize(4, 5, 320, 240); });
    // The frame (border and title bar) starts at the position, so the client area lies right of and
    // below it; the window's own reports of the move give back the same rectangle.
    const ui::Point client = dlg.ClientToScreen({0, 0});
    EXPECT_GT(client.x, 4);
    EXPECT_GT(client.y, 5);
    // The client area starts less than 100 pixels below the frame's top, a bound on the title
    // bar's height.
    EXPECT_LT(client.y, 5 + 100);
    EXPECT_EQ(dlg.GetWindowRect(), ui::Rect::FromSize(4, 5, 320, 240));
}

// A window the program sizes for its picture keeps that size: a larger one would show an area nothing
// paints.
TEST_F(QtRobot, AWindowSizedByTheProgramKeepsItsSize) {
    Recorder dlg(host);
    Robot robot(dlg);
    dlg.MoveWindow(ui::Rect::FromSize(4, 5, 320, 240));
    robot.ClickAt({310, 230});
    robot.SettleUntil([&] { return dlg.GetWindowRect() == ui::Rect::FromSize(4, 5, 320, 240); });
    // A resize by the user is refused: the rectangle stays at 320 x 240.
    robot.ResizeAsTheUserWould(900, 700);
    EXPECT_EQ(dlg.GetWindowRect(), ui::Rect::FromSize(4, 5, 320, 240));
    dlg.MoveWindow(ui::Rect::FromSize(4, 5, 400, 300));  // the program itself still sizes it
    robot.ClickAt({390, 290});
    robot.SettleUntil([&] { return dlg.GetWindowRect() == ui::Rect::FromSize(4, 5, 400, 300); });
    EXPECT_EQ(dlg.GetWindowRect(), ui::Rect::FromSize(4, 5, 400, 300));
}

TEST_F(QtRobot, SurfaceMouseAndContextMenu) {
    ui::qt::QtHost qtHost;
    struct Main : ui::Dialog {
        // The window paints a 200 x 100 bitmap of one colour; commands 32788 to 32977 are
        // recorded, and the menu holds one enabled and one greyed item.
        explicit Main(ui::Host& h) : ui::Dialog(h, Template()), surface(200, 100, 0xFF102030u) {
            OnRange(32788, 32977, ui::Command, [this](int id) { chosen.push_back(id); });
            menu.AppendMenu(ui::MF_STRING, 32788, "TEXT");
            menu.AppendMenu(ui::MF_GRAYED, 32789, "HBars");
        }
        static ui::DialogTemplate Template() {
            ui::DialogTemplate t(102, "::disconnected");
            t.size = {200, 100};
            return t;
        }
        const gfx::Bitmap* OnPaint() override { return &surface; }
        void OnLButtonUp(unsigned, ui::Point p) override { ups.push_back(p); }
        void OnLButtonDblClk(unsigned, ui::Point p) override { doubles.push_back(p); }
        void OnContextMenu(ui::Point screen) override {
            menuAt = ScreenToClient(screen);
            TrackPopupMenu(menu, ui::TPM_RIGHTBUTTON, screen);
        }
        gfx::Bitmap surface;
        ui::Menu menu;
        std::vector<ui::Point> ups, doubles;
        ui::Point menuAt;
        std::vector<int> chosen;
    } main(qtHost);
    Robot robot(main);
    robot.ClickAt({20, 30});
    robot.DoubleClickAt({40, 50});
    // A click gives one button-up; a double click gives two button-ups and one double click, all
    // in client coordinates.
    EXPECT_EQ(main.ups, (std::vector<ui::Point>{{20, 30}, {40, 50}, {40, 50}}));
    EXPECT_EQ(main.doubles, (std::vector<ui::Point>{{40, 50}}));
    // The robot chooses 32788 in the next popup; the right click calls OnContextMenu, whose screen
    // point turned back into client coordinates is the clicked spot.
    robot.ChooseInNextMenu(32788);
    robot.RightClickAt({60, 70});
    EXPECT_EQ(main.menuAt, (ui::Point{60, 70}));
    robot.ChooseInNextMenu(32789);  // greyed: the menu closes without a command
    robot.RightClickAt({60, 70});
    // Only the enabled item's command arrives.
    EXPECT_EQ(main.chosen, (std::vector<int>{32788}));
    main.SetWindowText("::connected");
    EXPECT_EQ(robot.WindowTitle(), "::connected");
    main.ShowWindow(ui::SW_HIDE);
    EXPECT_FALSE(robot.WindowVisible());
    main.ShowWindow(ui::SW_SHOW);
    EXPECT_TRUE(robot.WindowVisible());
    // The grabbed picture shows the painted bitmap's colour at 5, 5.
    EXPECT_EQ(robot.Grab((std::string(TAVIX_BUILD_DIR) + "/dialog-pictures/robot-surface")).picture.At(5, 5),
              0xFF102030u);
}

}  // namespace

namespace {

TEST_F(QtRobot, BoxesAndFileDialogs) {
    ui::qt::QtHost qtHost;
    std::string shown;
    // The next box is answered IDYES without being shown to anyone, and its text is kept in shown.
    Robot::AnswerNextBox(ui::IDYES, &shown);
    EXPECT_EQ(qtHost.MessageBox("Save Display Labels?", "Status", ui::MB_YESNO), ui::IDYES);
    EXPECT_EQ(shown, "Save Display Labels?");
    Robot::AnswerNextBox(ui::IDNO);
    EXPECT_EQ(qtHost.MessageBox("Save Display Labels?", "Status", ui::MB_YESNO), ui::IDNO);

    // A save dialog adds the default extension; the current folder does not move.
    const std::string before = std::filesystem::current_path().string();
    const auto folder = std::filesystem::path(TAVIX_BUILD_DIR) / "file-dialog";
    std::filesystem::create_directories(folder);
    std::vector<std::string> filters;
    // The next file dialog returns "project" and records the filter descriptions it was given.
    Robot::ChooseNextFile("project", &filters);
    ui::FileDialogRequest request;
    request.open = false;
    request.defaultExt = "zrp";
    request.initialDir = folder.string();
    request.filter = "ZRP Files (*.zrp)|*.zrp|TXT Files (*.txt)|*.txt||";
    const auto chosen = ui::RunFileDialog(qtHost, request);
    ASSERT_TRUE(chosen);
    // With no extension typed, the default "zrp" is added, and the folder comes back with a
    // trailing slash.
    EXPECT_EQ(chosen->fileName, "project.zrp");
    EXPECT_EQ(chosen->folder, folder.string() + "/");
    // Each description before a pattern in the filter string becomes one entry; the empty pair at
    // the end adds none.
    EXPECT_EQ(filters, (std::vector<std::string>{"ZRP Files (*.zrp)", "TXT Files (*.txt)"}));
    EXPECT_EQ(std::filesystem::current_path().string(), before);
}

}  // namespace

namespace {

TEST_F(QtRobot, AModelessWindowClosesAndItsDialogDeletesItself) {
    ui::qt::QtHost qtHost;
    // Static because the local struct's members cannot reach the test's locals; they are reset at
    // the start of the test.
    static int alive, shows;
    alive = shows = 0;
    struct Tach : ui::Dialog {
        explicit Tach(ui::Host& h) : ui::Dialog(h, ControlsTemplate()) { ++alive; }
        ~Tach() override { --alive; }
        void OnShowWindow(bool show) override { shows += show ? 1 : 0; }
    };
    auto* tach = new Tach(qtHost);
    // Creating the modeless window shows it once, as the count of OnShowWindow calls records.
    tach->CreateModeless();
    EXPECT_EQ(shows, 1);
    {
        // The robot lives in this block only, so it is gone before the dialog is created again
        // below.
        Robot robot(*tach);  // works the window the host opened
        EXPECT_TRUE(robot.WindowVisible());
        ASSERT_TRUE(robot.Click(kAuto));
        EXPECT_EQ(tach->IsDlgButtonChecked(kAuto), 1);
        robot.Press(Robot::Key::Escape);
        // Escape closes the modeless window and the dialog deletes itself; afterwards the robot
        // can no longer click.
        EXPECT_EQ(alive, 0);
        EXPECT_FALSE(robot.WindowVisible());
        EXPECT_FALSE(robot.Click(kAuto));
    }
    auto* again = new Tach(qtHost);
    again->CreateModeless();
    // Ending it from code deletes the dialog too, bringing the count back to zero.
    again->EndDialog(0);  // closed by code
    EXPECT_EQ(alive, 0);
}

}  // namespace
