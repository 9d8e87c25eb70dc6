// The FLASH button's chooser through the headless host: rows give their table and flash address,
// marks survive between openings, and a cancelled choice starts nothing.
#include <gtest/gtest.h>

#include "app/CData_ViewerDlg.h"
#include "platform/ui/BitmapButton.h"
#include "support/TestHost.h"
#include "unit/FlashFileList.h"

namespace {

// The fixture's button pictures load under their own names, and its dialog has twelve calibration
// files and labels, so row texts and images can be read back.
class FlashChooser : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::SetButtonImageLoader([](const std::string& name) -> std::optional<ui::ButtonImage> {
            return ui::ButtonImage{nullptr, 32, 32, name};
        });
        // Names CAL<k>.txt and CHAN<k> let the row texts, e.g. "Cal Table 11  - CHAN11 ", be
        // matched per table.
        for (int k = 0; k < 12; ++k) {
            dlg.m_astrCalFile[static_cast<std::size_t>(k)] = "CAL" + std::to_string(k) + ".txt";
            dlg.m_astrLabel[static_cast<std::size_t>(k)] = "CHAN" + std::to_string(k);
        }
        dlg.m_strLabelsFile = "labels.txt";
        dlg.m_strOptionsFile = "options.txt";
    }
    // Clearing the loader keeps the named pictures from reaching later tests.
    void TearDown() override { ui::SetButtonImageLoader(nullptr); }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : host.Boxes()) texts.push_back(box.text);
        return texts;
    }

    TestHost host;
    CData_ViewerDlg dlg{host};
};

}  // namespace

TEST_F(FlashChooser, RowButtonChoosesItsTableAndAddressAndIsMarkedNextTime) {
    CFlashFileList* shown = nullptr;
    // Row button 1207 chooses calibration table 11 at address 6000 and shows picture #483 before
    // it has been flashed.
    host.ScriptNextDialog(
        [&](ui::DialogDriver& d) {
            shown = static_cast<CFlashFileList*>(&d.GetDialog());
            EXPECT_EQ(d.Text(1237), "Cal Table 11  - CHAN11 ");
            EXPECT_EQ(d.Text(1225), "Cal Table 0  - CHAN0 ");
            EXPECT_EQ(d.Text(2061), "CAL11.txt");
            EXPECT_EQ(d.Text(1033), "labels.txt");
            EXPECT_EQ(d.ToolTip(1233), "Backup - click to copy firmware from unit to PC directory");
            EXPECT_EQ(d.GetDialog().GetDlgItem(1207).Images()[0].name, "#483");
            EXPECT_TRUE(d.Click(1207));
            EXPECT_EQ(shown->m_strPath, "CAL11.txt");
            EXPECT_EQ(shown->m_strAddress, "6000");
        },
        247);
    // Choosing a row marks m_abFlashSent[11] even though the load itself stops at the connection
    // check.
    dlg.OnBnClickedFlash();
    // Not connected: the load says so and nothing else happens.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Not connected to unit"}));
    EXPECT_EQ(dlg.m_abFlashSent[11], 1);

    // On the next opening the marked row shows #485 and #486 while an unmarked row still shows
    // #483; button 1680 ends without a choice.
    host.ScriptNextDialog([](ui::DialogDriver& d) {
        EXPECT_EQ(d.GetDialog().GetDlgItem(1207).Images()[0].name, "#485");
        EXPECT_EQ(d.GetDialog().GetDlgItem(1207).Images()[1].name, "#486");
        EXPECT_EQ(d.GetDialog().GetDlgItem(1203).Images()[0].name, "#483");
        EXPECT_TRUE(d.Click(1680));
    });
    dlg.OnBnClickedFlash();
    // Still one box and the mark unchanged: ending with 1680 started nothing.
    EXPECT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(dlg.m_abFlashSent[11], 1);
}

TEST_F(FlashChooser, RowAddressesFollowTheFlashMap) {
    // The template has no duplicate control IDs, so each Click below reaches one button.
    EXPECT_TRUE(FlashFileListTemplate().DuplicateIds().empty());
    const std::pair<int, const char*> rows[] = {{1203, "6800"}, {1193, "7000"}, {1050, "7800"},
                                                {1194, "0800"}, {1201, "4000"}, {1204, "4800"}};
    for (const auto& [button, address] : rows) {
        // A fresh chooser per row, so the address read back comes only from that row's click.
        CFlashFileList chooser(host);
        host.ScriptNextDialog([button = button](ui::DialogDriver& d) { EXPECT_TRUE(d.Click(button)); });
        EXPECT_EQ(chooser.DoModal(), ui::IDOK);
        EXPECT_EQ(chooser.m_strAddress, address) << button;
    }
}

TEST_F(FlashChooser, BackupAndLoadFileAskForTheirFiles) {
    // A cancelled backup is no choice at all.
    host.ChooseNextFile(std::nullopt);
    host.ScriptNextDialog([](ui::DialogDriver& d) { EXPECT_TRUE(d.Click(1233)); });
    dlg.OnBnClickedFlash();
    EXPECT_TRUE(host.Boxes().empty());
    // The backup asks through a save dialog (open false) with a default name and an overwrite
    // prompt.
    ASSERT_EQ(host.FileDialogs().size(), 1u);
    EXPECT_FALSE(host.FileDialogs()[0].open);
    EXPECT_EQ(host.FileDialogs()[0].fileName, "Ambrel_Backup.hex");
    EXPECT_TRUE(host.FileDialogs()[0].flags & ui::OFN_OVERWRITEPROMPT);

    // A chosen backup goes to the read-out; a cancelled load keeps the chooser open.
    CFlashFileList chooser(host);
    host.ChooseNextFile("/tmp/none/Ambrel_Backup.hex");
    host.ScriptNextDialog([](ui::DialogDriver& d) { EXPECT_TRUE(d.Click(1233)); });
    EXPECT_EQ(chooser.DoModal(), ui::IDOK);
    EXPECT_EQ(chooser.m_strAddress, "FFFF");
    // Two file answers are queued: the first click's dialog is cancelled and the second click's
    // dialog picks firmware.hex.
    host.ChooseNextFile(std::nullopt);
    host.ChooseNextFile("/tmp/none/firmware.hex");
    host.ScriptNextDialog([](ui::DialogDriver& d) {
        EXPECT_TRUE(d.Click(1202));
        EXPECT_FALSE(d.GetDialog().IsEnded());
        EXPECT_TRUE(d.Click(1202));
    });
    EXPECT_EQ(chooser.DoModal(), ui::IDOK);
    EXPECT_EQ(chooser.m_strPath, "/tmp/none/firmware.hex");
    // A loaded file names no flash address, so the address stays empty; the open dialog offers
    // text and hex files.
    EXPECT_EQ(chooser.m_strAddress, "");
    EXPECT_EQ(host.FileDialogs().back().filter, "Text Files (*.txt)|*.txt|HEX Files (*.hex)|*.hex||");

    host.ChooseNextFile("/tmp/none/Ambrel_Backup.hex");
    host.ScriptNextDialog([](ui::DialogDriver& d) { EXPECT_TRUE(d.Click(1233)); });
    // Through the main window the chosen backup reaches the connection check and stops there.
    dlg.OnBnClickedFlash();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Not connected to unit"}));
}

TEST_F(FlashChooser, AlarmsAndChannelsPointToTheOptionsFile) {
    // Buttons 1039 and 1044 each show one box pointing to the options file, then 1680 ends the
    // chooser.
    host.ScriptNextDialog([](ui::DialogDriver& d) {
        EXPECT_TRUE(d.Click(1039));
        EXPECT_TRUE(d.Click(1044));
        EXPECT_TRUE(d.Click(1680));
    });
    dlg.OnBnClickedFlash();
    EXPECT_EQ(
        BoxTexts(),
        (std::vector<std::string>{
            "Alarm Values are located in OPTIONS file for this model. Please load OPTIONS file to update "
            "alarms",
            "Channel assignments are located in OPTIONS file for this model. Please load OPTIONS file to "
            "update channels"}));
    EXPECT_EQ(host.Boxes()[0].caption, "Status");
}
