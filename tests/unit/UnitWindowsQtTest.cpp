// The tachometer and switch windows on real widgets: the robot's mouse clicks reach their handlers
// and the built-in pictures show.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/CData_ViewerDlg.h"
#include "platform/ui/qt/QtHost.h"
#include "platform/ui/qt/WindowRobot.h"
#include "resources/BuiltinArt.h"
#include "support/TempDir.h"
#include "support/TestHost.h"
#include "unit/Drelkin.h"
#include "unit/TachAdjust.h"

namespace {

struct UnitWindowsQt : ::testing::Test {
    void SetUp() override {
        // Skips rather than fails when this process cannot host widgets.
        if (!ui::qt::EnsureApplication()) GTEST_SKIP() << "a non-widget application runs in this process";
        resources::InstallBuiltinImages();
    }
    // Pictures go to $TAVIX_GRAB_DIR when it is set (to look at them), else to a temporary folder.
    std::string Stem(const std::string& name) const {
        const char* dir = std::getenv("TAVIX_GRAB_DIR");
        return (dir ? std::string(dir) : tmp.Path()) + "/" + name;
    }
    TempDir tmp;
    TestHost host;
};

}  // namespace

TEST_F(UnitWindowsQt, TachWindowStepsByMouse) {
    CData_ViewerDlg dlg(host);
    CTachAdjust tach(dlg);
    ui::qt::WindowRobot robot(tach);
    EXPECT_EQ(robot.WindowTitle(), "Tachometer Adjustments");
    // Two clicks on control 1819 and one on 1820 go through the robot to the window's handlers and
    // leave the label reading a scale of 1.
    ASSERT_TRUE(robot.Click(1819));
    ASSERT_TRUE(robot.Click(1819));
    ASSERT_TRUE(robot.Click(1820));
    EXPECT_EQ(tach.GetDlgItemText(1828), "N2K Scale = 1");
    const ui::qt::GrabResult grab = robot.Grab(Stem("tach"));
    EXPECT_TRUE(grab.ok);
    // More than two colours shows that the built-in pictures were drawn rather than a blank
    // window.
    EXPECT_GT(grab.distinctColours, 2);
    tach.DestroyWindow();
}

TEST_F(UnitWindowsQt, SwitchPanelTogglesByMouse) {
    CData_ViewerDlg dlg(host);
    dlg.m_astrSwitchName[0] = "BILGE";
    CDrelkin panel(dlg);
    ui::qt::WindowRobot robot(panel);
    std::array<std::uint8_t, 16> states{};
    // Switch 1 starts on, so clicking switch 0 (control 1534) shows a toggle on an off switch that
    // leaves its neighbour alone.
    states[1] = 1;
    panel.SetSwitches(dlg.m_astrSwitchName, states);
    panel.OnShowWindow(true);
    EXPECT_EQ(robot.WindowTitle(), "Drelkin");
    ASSERT_TRUE(robot.Click(1534));
    EXPECT_EQ(panel.State(0), 1);
    EXPECT_EQ(panel.GetDlgItem(1534).Images()[0].name, "#471");
    const ui::qt::GrabResult grab = robot.Grab(Stem("drelkin"));
    EXPECT_TRUE(grab.ok);
    panel.DestroyWindow();
}
