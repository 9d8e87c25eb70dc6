/*
 * Drives the About dialog through the scripted test host: Enter ends it with IDOK and Escape with
 * IDCANCEL. Each script serves one DoModal, and the 100 passed with it names the dialog it
 * expects. It then checks the template's nine controls and that no ids repeat.
 */
#include <gtest/gtest.h>

#include "app/AboutDlg.h"
#include "support/TestHost.h"

namespace {

TEST(AboutDlg, ShowsTheButtonHelpAndClosesOnOkOrEscape) {
    TestHost host;
    CAboutDlg about(host);
    host.ScriptNextDialog(
        [&](ui::DialogDriver& d) {
            EXPECT_EQ(about.GetWindowText(), "About Tavix");
            d.Enter();
        },
        100);
    EXPECT_EQ(about.DoModal(), ui::IDOK);
    host.ScriptNextDialog([](ui::DialogDriver& d) { d.Escape(); }, 100);
    EXPECT_EQ(about.DoModal(), ui::IDCANCEL);

    const auto t = AboutDlgTemplate();
    ASSERT_EQ(t.controls.size(), 9u);
    EXPECT_EQ(t.controls[4].caption,
              "FLASH - used to erase and then send a formatted  data file to the unit");
    EXPECT_TRUE(t.DuplicateIds().empty());
}

}  // namespace
