/*
 * Tests the start-up load of a project's tables into CData_ViewerDlg: twelve calibration tables,
 * labels, page descriptions, the log file name and options. These are written into a temporary
 * project folder, then unpacked into working fields and into the right-click gauge popup. A table
 * with no name is asked for through one file dialog each. A failed load is reported in a message
 * box and empties the working name, while the project's record of it survives. The last test
 * builds the gauge menus directly from type names and labels.
 */
#include <set>

#include "AppTestSupport.h"
#include "app/GaugeMenus.h"
#include "app/StartupLoad.h"

namespace {

// A project folder holding every table the start-up loads.
void WriteTables(ProjectFixture& f, const std::vector<std::uint8_t>& options) {
    for (int i = 0; i < 12; ++i) {
        // A one-word table under each name, so all twelve calibration tables load.
        f.dir.Write("cal" + std::to_string(i) + ".txt", WordTable({"00000000"}, "[TABLE][0800][8][256]"));
        f.dlg.m_astrCalFile[i] = "cal" + std::to_string(i) + ".txt";
    }
    // Label words come back padded to eight characters, as RPM shows, and entry 16 becomes the
    // first switch name.
    std::vector<std::string> labels(72, "00000000");
    labels[0] = "RPM";
    labels[16] = "BILGE";
    labels[62] = "12000000";
    labels[60] = "10000001";
    f.dir.Write("Labels.txt", WordTable(labels));
    f.dlg.m_strLabelsFile = "labels.txt";  // found whatever the case on disk
    f.dir.Write("pages.txt", ByteTable({0x06, 0x0C}, "[TABLE][7000][1][512]"));
    f.dlg.m_strPageDescFile = "pages.txt";
    f.dir.Write("options.txt", ByteTable(options));
    f.dlg.m_strOptionsFile = "options.txt";
    f.dlg.m_strLogFile = "log.csv";
}

TEST(StartupLoad, TablesLoadAndUnpackIntoTheWorkingFields) {
    ProjectFixture f;
    std::vector<std::uint8_t> options(400, 0);
    options[0] = 40;    // page count beyond the 16 pages
    options[6] = 20;    // display type beyond the 15 layouts
    options[5] = 0xF7;  // switch mode bits
    options[21] = 2;
    options[23] = 0x3C;  // 12 switches on bank 3
    options[32] = 0x11;
    options[191] = 0x22;
    options[197] = 1;
    options[199] = 2;  // not 1: displays not synchronised
    options[367] = 0x5A;
    WriteTables(f, options);
    // Nonzero so the test can see the load reset the current page to 0.
    f.dlg.m_nCurPage = 3;
    f.dlg.LoadStartupTables();

    EXPECT_TRUE(f.host.Boxes().empty());
    EXPECT_TRUE(f.host.FileDialogs().empty());
    EXPECT_EQ(f.dlg.m_strLabelsFile, "labels.txt");
    EXPECT_EQ(f.dlg.m_astrLabel[0], "RPM     ");
    EXPECT_EQ(f.dlg.m_astrSwitchName[0], "BILGE   ");
    EXPECT_EQ(f.dlg.m_anSwitchIcon[0], 64);
    EXPECT_EQ(f.dlg.m_anSwitchIcon[1], 128);
    EXPECT_EQ(f.dlg.m_anSwitchIcon[2], 0);
    EXPECT_EQ(f.dlg.m_abLabelFlag[0], 1);
    EXPECT_EQ(f.dlg.m_abLabelFlag[7], 1);
    EXPECT_EQ(f.dlg.m_abLabelFlag[1], 0);
    EXPECT_EQ(f.dlg.m_abPageKind[0][0], 0x06);
    EXPECT_EQ(f.dlg.m_abPageKind[0][1], 0x0C);
    EXPECT_EQ(f.dlg.m_nSwitchMode, 0x70);
    EXPECT_EQ(f.dlg.m_nSwitchCount, 12);
    EXPECT_EQ(f.dlg.m_nSwitchBank, 3);
    EXPECT_EQ(f.dlg.m_nSerialCommandMode2, 2);
    EXPECT_EQ(f.dlg.m_nTimeSource, 1);
    EXPECT_EQ(f.dlg.m_nAdapterInitByte, 0x5A);
    EXPECT_EQ(f.dlg.m_bDisplaySync, 0);
    EXPECT_EQ(f.dlg.m_abChannelCfg[0], 0x11);
    EXPECT_EQ(f.dlg.m_abAlarmCfg[127], 0x22);
    EXPECT_EQ(f.dlg.m_nCurPage, 0);
    // The stored page count 40 is held at 16, and the display type 20 becomes 5.
    EXPECT_EQ(f.dlg.m_nPageCount, 16);
    EXPECT_EQ(f.dlg.m_nDisplayType, 5);

    // The right click's popup: 16 submenus titled by the labels, holding the 188 commands.
    const ui::Menu& menu = f.dlg.m_menuGauge;
    // 16 submenus titled by the labels; slot 0 holds 12 commands, slot 15 only 11.
    ASSERT_EQ(menu.GetMenuItemCount(), 16);
    EXPECT_EQ(menu.GetMenuString(0, ui::MF_BYPOSITION), "RPM     ");
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemCount(), 12);
    EXPECT_EQ(menu.GetSubMenu(15)->GetMenuItemCount(), 11);
    ASSERT_NE(menu.FindCommand(32910), nullptr);
    EXPECT_EQ(menu.FindCommand(32910)->text, "LargeDial");
    // Looked up by command id, 32842 in the last submenu is the NONE entry.
    EXPECT_EQ(menu.GetSubMenu(15)->GetMenuString(32842, ui::MF_BYCOMMAND), "NONE");
}

TEST(StartupLoad, SyncFlagOnlyForOne) {
    ProjectFixture f;
    f.dlg.m_tblOptions[199] = 1;
    f.dlg.UnpackOptions();
    EXPECT_EQ(f.dlg.m_bDisplaySync, 1);
}

TEST(StartupLoad, ProjectWithoutNamesAsksForEveryTable) {
    ProjectFixture f;
    // One cancelled pick per dialog: twelve calibration tables, then labels, pages, log name and
    // options.
    for (int i = 0; i < 16; ++i) f.host.ChooseNextFile(std::nullopt);
    f.dlg.m_tblOptions[0] = 9;  // zero-filled before loading
    f.dlg.LoadStartupTables();

    const auto dialogs = f.host.FileDialogs();
    ASSERT_EQ(dialogs.size(), 16u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(dialogs[i].fileName, app::CalibrationTableTitle(i));
    EXPECT_EQ(dialogs[0].fileName, "Calibration Table 0 ");
    EXPECT_EQ(dialogs[12].fileName, "Display Labels");
    EXPECT_EQ(dialogs[13].fileName, "Page Descriptions");
    EXPECT_EQ(dialogs[14].fileName, "Log File Name");
    EXPECT_EQ(dialogs[14].defaultExt, "txt");
    EXPECT_EQ(dialogs[15].fileName, "Options");

    std::vector<std::string> expected(12, "Error: Unable to load calibration tables");
    expected.insert(expected.end(),
                    {"Error: Unable to load Display Labeltables",
                     "Error: Unable to load Page Description tables", "Error: Unable to load Gauge Options"});
    // Each cancelled table gives a box except the log name, which only ends empty: 16 dialogs but
    // 15 boxes.
    EXPECT_EQ(f.BoxTexts(), expected);
    EXPECT_EQ(f.dlg.m_strLogFile, "");
    EXPECT_EQ(f.dlg.m_nPageCount, 0);
    EXPECT_EQ(f.dlg.m_nDisplayType, 0);
}

TEST(StartupLoad, FailedLoadEmptiesTheNameButTheProjectKeepsIt) {
    ProjectFixture f;
    WriteTables(f, std::vector<std::uint8_t>(8, 0));
    f.dir.Write("pages.txt", "not a table\r\n");
    f.dlg.m_strProjectFile = "p.zrp";
    // Records the project's table names before the load, so the failed page load empties only the
    // working name.
    f.dlg.KeepProjectTableNames();
    f.dlg.LoadStartupTables();
    EXPECT_EQ(f.dlg.m_strPageDescFile, "");
    EXPECT_EQ(f.BoxTexts(), (std::vector<std::string>{"Error: Wrong File Format - [TABLE] pages.txt",
                                                      "Error: Unable to load Page Description tables"}));
    ASSERT_TRUE(f.dlg.SaveProjectFile());
    // The saved project still names pages.txt in its third data line.
    EXPECT_EQ(DataLines(f.dir.Read("p.zrp"))[2], "pages.txt");
}

}  // namespace

namespace {

TEST(StartupLoad, GaugeMenusCarryTheThemeNamesAndEveryCommandOnce) {
    auto names = DefaultGaugeTypeNames();
    names[1] = "Round";  // a theme renamed the dial
    std::array<std::string, 88> labels;
    labels[3] = "OIL";
    const auto menus = app::BuildGaugeMenus(names, labels);

    // 188 distinct ids between 32788 and 32977, a span of 190, so two ids in that range are
    // unused.
    std::set<int> ids;
    for (const auto& items : menus.slotItems)
        for (const auto& item : items) ids.insert(item.commandId);
    EXPECT_EQ(ids.size(), 188u);
    EXPECT_EQ(*ids.begin(), 32788);
    EXPECT_EQ(*ids.rbegin(), 32977);

    const auto& slot0 = menus.slotItems[0];
    ASSERT_EQ(slot0.size(), 12u);
    std::vector<std::string> texts;
    for (const auto& item : slot0) texts.push_back(item.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"TEXT", "--------", "HBars", "Indicator", "Round", "HalfDial",
                                        "LargeDial", "SmallText", "LargeText", "VBars", "HugeText", "NONE"}));
    // Ids do not follow menu order: slot 0 starts at 32789, LargeDial is 32910 and NONE 32819.
    EXPECT_EQ(slot0[0].commandId, 32789);
    EXPECT_EQ(slot0[6].commandId, 32910);
    EXPECT_EQ(slot0[11].commandId, 32819);
    EXPECT_EQ(menus.slotItems[12].size(), 11u);  // slots 12..15 have no indicator
    EXPECT_EQ(menus.slotItems[15][1].commandId, 32876);
    // Slot titles are taken from the label array by index.
    EXPECT_EQ(menus.slotTitles[3], "OIL");
}

}  // namespace
