/*
 * Tests the menu model, popup tracking through a dialog, and the file-filter helpers. GaugeMenu
 * builds two popups whose command ids step by 12 per slot, plus a top-level About item with id 16.
 * The tests grey and re-enable items by command, copy and retitle menus, have the host pick the
 * next command, and convert filter strings into the toolkit's list form.
 */
#include <gtest/gtest.h>

#include "platform/ui/Dialog.h"
#include "platform/ui/FileFilter.h"
#include "platform/ui/Menu.h"
#include "support/TestHost.h"

namespace {

ui::Menu GaugeMenu() {
    ui::Menu top;
    // Slot 0 gets 32788, 32789 and 32790, and slot 1 gets 32800, 32801 and 32802. The separator
    // sits at position 1 of each popup.
    for (int slot = 0; slot < 2; ++slot) {
        ui::Menu& kinds = top.AppendPopup("LABEL" + std::to_string(slot));
        kinds.AppendMenu(ui::MF_STRING, 32788 + slot * 12, "TEXT");
        kinds.AppendSeparator();
        kinds.AppendMenu(ui::MF_STRING, 32789 + slot * 12, "HBars");
        kinds.AppendMenu(ui::MF_STRING, 32790 + slot * 12, "Indicator");
    }
    top.AppendMenu(ui::MF_STRING, 16, "About");
    return top;
}

TEST(Menu, GreyingByCommandSearchesSubmenusAndCanBeUndone) {
    ui::Menu menu = GaugeMenu();
    // The search by command finds 32801 inside the second popup. The call returns the earlier
    // state, 0 for enabled.
    EXPECT_EQ(menu.EnableMenuItem(32801, ui::MF_BYCOMMAND | ui::MF_GRAYED), 0u);
    EXPECT_FALSE(menu.IsCommandEnabled(32801));
    EXPECT_TRUE(menu.IsCommandEnabled(32789));
    // 32801 is at position 2 of popup 1, after TEXT and the separator.
    EXPECT_EQ(menu.GetSubMenu(1)->GetMenuState(2, ui::MF_BYPOSITION), static_cast<unsigned>(ui::MF_GRAYED));
    // Re-enabling returns MF_GRAYED, the state the item had before.
    EXPECT_EQ(menu.EnableMenuItem(32801, ui::MF_BYCOMMAND | ui::MF_ENABLED),
              static_cast<unsigned>(ui::MF_GRAYED));
    EXPECT_TRUE(menu.IsCommandEnabled(32801));
    // An id that no item carries returns kNoMenuItem.
    EXPECT_EQ(menu.EnableMenuItem(4242, ui::MF_GRAYED), ui::kNoMenuItem);

    // Retitling a submenu entry by position keeps its items; copies are deep.
    ui::Menu copy = menu;
    // Position 0 of the top menu is the LABEL0 popup. Retitling keeps its four entries, separator
    // included, and the earlier copy still reads LABEL0.
    EXPECT_TRUE(menu.ModifyMenu(0, ui::MF_BYPOSITION | ui::MF_STRING, 0, "RPM"));
    EXPECT_EQ(menu.GetMenuString(0, ui::MF_BYPOSITION), "RPM");
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemCount(), 4);
    EXPECT_EQ(copy.GetMenuString(0, ui::MF_BYPOSITION), "LABEL0");
    // A popup entry carries no command id, so -1; position 2 is About, with id 16.
    EXPECT_EQ(menu.GetMenuItemID(0), -1);
    EXPECT_EQ(menu.GetMenuItemID(2), 16);
}

TEST(Menu, TrackingDispatchesTheChosenCommand) {
    TestHost host;
    ui::Dialog owner(host, ui::DialogTemplate(102, "main"));
    std::vector<int> ran;
    // One range handler receives every command from 32788 through 32977, with its id.
    owner.OnRange(32788, 32977, ui::Command, [&](int id) { ran.push_back(id); });
    owner.Create();
    ui::Menu menu = GaugeMenu();

    host.ChooseNextMenuCommand(32790);
    // Without TPM_RETURNCMD the chosen 32790 is dispatched to the range handler and also returned.
    EXPECT_EQ(owner.TrackPopupMenu(*menu.GetSubMenu(0), ui::TPM_RIGHTBUTTON, {40, 50}), 32790);
    host.ChooseNextMenuCommand(32800);
    EXPECT_EQ(owner.TrackPopupMenu(menu, ui::TPM_RETURNCMD, {0, 0}), 32800);  // returned, not dispatched
    host.ChooseNextMenuCommand(0);
    // A choice of 0 returns 0 and dispatches nothing.
    EXPECT_EQ(owner.TrackPopupMenu(menu, 0, {0, 0}), 0);
    EXPECT_EQ(ran, (std::vector<int>{32790}));
    // F1 raises the About command, which stands in for the window menu's item.
    bool about = false;
    owner.On(ui::kAboutCommand, ui::Command, [&] { about = true; });
    ui::DialogDriver(owner).PressKey(ui::VK_F1);
    EXPECT_TRUE(about);
    auto shown = host.Menus();
    // Three menus were tracked. The first was popup 0, shown at 40,50, and its recorded items
    // leave out the separator.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].at, (ui::Point{40, 50}));
    EXPECT_EQ(shown[0].items, (std::vector<std::string>{"TEXT", "HBars", "Indicator"}));
}

TEST(Menu, AGreyedChoiceIsRefused) {
    ui::ScriptedHost host;
    std::vector<std::string> problems;
    host.onUnscripted = [&](const std::string& what) { problems.push_back(what); };
    ui::Dialog owner(host, ui::DialogTemplate(102, "main"));
    bool ran = false;
    owner.On(32789, ui::Command, [&] { ran = true; });
    owner.Create();
    ui::Menu menu = GaugeMenu();
    menu.EnableMenuItem(32789, ui::MF_GRAYED);
    host.ChooseNextMenuCommand(32789);
    // The host refuses the greyed choice and reports it. Tracking returns 0 without running the
    // handler.
    EXPECT_EQ(owner.TrackPopupMenu(menu, 0, {}), 0);
    EXPECT_EQ(owner.TrackPopupMenu(menu, 0, {}), 0);  // nothing scripted
    EXPECT_FALSE(ran);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("greyed"), std::string::npos);
    // The whole top menu was shown, so its first item is the title of the LABEL0 popup.
    EXPECT_EQ(host.Menus()[0].items[0], "LABEL0");
}

TEST(FileFilter, ConvertsTheProgramsFiltersForTheToolkit) {
    struct Case {
        const char* filter;
        std::vector<std::string> list;
    };
    // Each entry is rebuilt as its label plus its patterns in parentheses, with ";" becoming a
    // space and "*.*" becoming "*". A missing closing "||" still parses, and an empty filter gives
    // an empty list.
    const Case cases[] = {
        {"ZRP Files (*.zrp)|*.zrp|TXT Files (*.txt)|*.txt||", {"ZRP Files (*.zrp)", "TXT Files (*.txt)"}},
        {"Text Files (*.txt)|*.txt||", {"Text Files (*.txt)"}},
        {"Hex Files|*.hex;*.a43|All Files (*.*)|*.*||", {"Hex Files (*.hex *.a43)", "All Files (*)"}},
        {"Bitmaps (*.bmp)|*.bmp", {"Bitmaps (*.bmp)"}},  // no closing "||"
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::FileFilterList(c.filter), c.list) << c.filter;
    const auto entries = ui::ParseFileFilter("Hex Files|*.hex;*.a43||");
    ASSERT_EQ(entries.size(), 1u);
    // Matching ignores case, so FIRMWARE.HEX fits *.hex.
    EXPECT_TRUE(ui::MatchesFileFilter(entries[0], "FIRMWARE.HEX"));
    EXPECT_FALSE(ui::MatchesFileFilter(entries[0], "firmware.txt"));
}

TEST(FileFilter, DialogResultGivesPathNameAndFolder) {
    TestHost host;
    // Choices are queued in order; nullopt makes the second dialog return nothing.
    host.ChooseNextFile("/home/boat/projects/demo.zrp");
    host.ChooseNextFile(std::nullopt);
    auto chosen = ui::RunFileDialog(host, {});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->fileName, "demo.zrp");
    // The folder keeps its trailing slash.
    EXPECT_EQ(chosen->folder, "/home/boat/projects/");
    EXPECT_FALSE(ui::RunFileDialog(host, {}));
}

}  // namespace
