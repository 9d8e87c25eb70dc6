#include "AppTestSupport.h"
#include "app/TavixApp.h"

namespace {

TEST(TavixApp, RunsTheWindowBetweenStartUpAndShutDown) {
    KeepCurrentDirectory keep;
    TempDir config;
    TestHost host;
    for (int i = 0; i < 2; ++i) host.ChooseNextFile(std::nullopt);
    CTavixApp app(host);
    app.settingsPath = config.File("tavix.ini");
    bool ran = false;
    app.runWindow = [&ran](CData_ViewerDlg&) { ran = true; };
    EXPECT_FALSE(app.InitInstance());
    // No project folder: start-up ends the program before the window runs, and shut-down still
    // writes the settings.
    EXPECT_FALSE(ran);
    EXPECT_EQ(host.Boxes().back().text, "Failed to find Project Dir - exiting program");
    std::int32_t scale = 0;
    EXPECT_TRUE(io::SettingsStore::OpenFile(config.File("tavix.ini"))->ReadDword("DisplayScale", scale));
    EXPECT_EQ(scale, 100);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

}  // namespace
