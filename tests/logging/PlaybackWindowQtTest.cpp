// The playback window on real widgets: the robot's mouse clicks reach the transport handlers, the
// pictures swap with the mode, and Escape leaves the window open.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/CData_ViewerDlg.h"
#include "logging/PlaybackWindow.h"
#include "platform/ui/qt/QtHost.h"
#include "platform/ui/qt/WindowRobot.h"
#include "resources/BuiltinArt.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace {

struct PlaybackWindowQt : ::testing::Test {
    void SetUp() override {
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

TEST_F(PlaybackWindowQt, TransportButtonsByMouse) {
    CData_ViewerDlg dlg(host);
    CFilePLayback window(dlg);
    ui::qt::WindowRobot robot(window);
    EXPECT_EQ(robot.WindowTitle(), "Log Playback");
    EXPECT_EQ(window.PlaybackMode(), (std::array<std::uint8_t, 5>{0, 0, 1, 0, 0}));
    ASSERT_TRUE(robot.Click(CFilePLayback::kIdFastForward));
    EXPECT_EQ(window.PlaybackMode(), (std::array<std::uint8_t, 5>{1, 0, 0, 0, 0}));
    EXPECT_EQ(window.GetDlgItem(CFilePLayback::kIdFastForward).Images()[0].name, "PB_PFD");
    ASSERT_TRUE(robot.Click(CFilePLayback::kIdFastReverse));
    ASSERT_TRUE(robot.Click(CFilePLayback::kIdFastReverse));
    EXPECT_EQ(window.PlaybackMode(), (std::array<std::uint8_t, 5>{0, 0, 1, 0, 0}));
    ASSERT_TRUE(robot.Click(CFilePLayback::kIdStepForward));
    EXPECT_EQ(dlg.m_playbackControls.mode.load(), logging::kStepForward);

    window.SetFilePosition(425);
    EXPECT_EQ(window.GetDlgItemText(CFilePLayback::kIdPosition), "File Position = 42.5%");
    EXPECT_EQ(dlg.m_playbackControls.slider.load(), 0);  // the window showing a position is no slide
    robot.Press(ui::qt::WindowRobot::Key::Escape);
    EXPECT_TRUE(robot.WindowVisible());
    const ui::qt::GrabResult grab = robot.Grab(Stem("playback"));
    EXPECT_TRUE(grab.ok);
    EXPECT_GT(grab.distinctColours, 2);
    window.DestroyWindow();
}

TEST_F(PlaybackWindowQt, TheSliderGrooveStandsOutFromTheDarkWindow) {
    CData_ViewerDlg dlg(host);
    CFilePLayback window(dlg);
    ui::qt::WindowRobot robot(window);
    window.SetFilePosition(0);
    const gfx::Bitmap picture = robot.Grab(Stem("playback-start")).picture;
    ASSERT_FALSE(picture.IsNull());
    // At 0 % the handle sits at the left end: along the slider's middle the groove to its right differs
    // from the window's background all the way.
    const ui::Rect r = window.GetDlgItem(CFilePLayback::kIdSlider).GetWindowRect();
    const gfx::Pixel background = picture.At(picture.Width() - 1, picture.Height() - 1);
    const int y = (r.top + r.bottom) / 2, from = r.left + r.Width() / 4, to = r.right - r.Width() / 8;
    int groove = 0;
    for (int x = from; x < to; ++x) groove += picture.At(x, y) != background;
    EXPECT_EQ(groove, to - from);
    window.DestroyWindow();
}

}  // namespace
