/*
 * Drives the preference sheet through the main dialog, and the options page on its own, to check
 * what the page reads from an options file, what it writes back and what it hands to the dialog.
 * OptionsFixture gives a CData_ViewerDlg a project folder, an options file and the table built by
 * SoundImage, then opens the sheet with a scripted dialog. OptionsPageFixture writes an image to a
 * file and creates a GaugeOptions page that reads it. Message boxes and file dialogs go through
 * TestHost, so each test checks them afterwards, in order.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/CData_ViewerDlg.h"
#include "platform/io/Paths.h"
#include "prefs/GaugeOptions.h"
#include "prefs/OptionsTable.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace {

namespace id = prefs::options_ids;
// Position of the options page among the sheet's tabs.
constexpr int kOptionsTab = 2;

// An option image whose bytes 0..255 are what the page itself would write for them.
prefs::OptionsImage SoundImage() {
    prefs::OptionsImage table{};
    // Bytes from 256 on get a pattern so the tests can see them pass through unchanged.
    for (std::size_t k = 256; k < table.size(); ++k) table[k] = static_cast<std::uint8_t>(k * 13);
    prefs::OptionsValues v;
    v.modelCode = 11;
    v.pages = 9;
    v.pulseCount = 3;
    v.analogInputs = 7;
    v.switchMode = 2;
    v.rtcAdjust = -5;
    v.pulse = {{{1, 2, 40, 50, 60, 70}, {2, 1, 41, 51, 61, 71}, {3, 2, 42, 52, 62, 72}}};
    v.inputPorts = 3;
    v.baudIndex = 3;
    v.cluster = 0x80;
    v.slave = 1;
    v.switchCount = 6;
    v.switchId = 2;
    v.alarmEnable = 1;
    v.unitAlarm = 0x80;
    v.alarmPolarity = 1;
    v.invertDisplay = 1;
    v.backlight = 0x80 | 33;
    v.usb1Mode = 2;
    v.usb2 = 0x10 | 0x04 | 0x01;
    v.port0Display = 5;
    v.timeSource = 0x21;
    v.usbBaudIndex = 4;
    v.displaySync = 1;
    v.statusOff = 0x0A;
    v.httpEnable = 1;
    v.baseTimer = 8;
    v.lcdTempAdjust = 64;
    v.logRate = 12;
    for (std::size_t k = 0; k < 32; ++k) v.channels[k] = static_cast<std::uint8_t>(0x80 + k);
    // The image is built through the codec with the same address the fixture gives the dialog, and
    // with no update markers.
    return prefs::BuildOptionsImage(v, table, "10.0.0.9", false);
}

struct OptionsFixture : ::testing::Test {
    TestHost host;
    TempDir dir;
    CData_ViewerDlg dlg{host};
    prefs::OptionsImage image = SoundImage();

    OptionsFixture() {
        dlg.m_strProjectDir = dir.Path() + "/";
        dlg.m_strProjectFile = "boat.zrp";
        // The working directory is the project folder while the sheet runs.
        io::ChangeDirectory(dlg.m_strProjectDir);
        dlg.m_strOptionsFile = "options.txt";
        dlg.m_strIPAddress = "10.0.0.9";
        dlg.m_tblOptions = image;
        // The file on disk and the dialog's table hold the same image, so a value read from either
        // one matches.
        dir.Write("options.txt", prefs::OptionsFileBytes(image));
    }
    // The script runs inside the modal sheet that OnBnClickedDisplay opens, and the call returns
    // once the script has closed it.
    void RunSheet(ui::ScriptedHost::DialogScript script) {
        host.ScriptNextDialog(std::move(script));
        dlg.OnBnClickedDisplay();
    }
};

TEST_F(OptionsFixture, SaveWritesTheFileTheCodecGivesForWhatThePageRead) {
    // Answers the save dialog that the page opens.
    host.ChooseNextFile(dir.File("saved.txt"));
    RunSheet([&](ui::DialogDriver& d) {
        ASSERT_TRUE(d.SelectTab(kOptionsTab));
        EXPECT_EQ(d.Text(id::kFileName), "options.txt");
        EXPECT_EQ(d.Text(id::kBacklight), "33");
        EXPECT_TRUE(d.Click(1185));
        d.Click(1677);
    });
    // There is exactly one file dialog: a save dialog whose initial name is the options file in
    // the project folder.
    const auto requests = host.FileDialogs();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].open);
    EXPECT_EQ(requests[0].fileName, dir.File("options.txt"));
    // What the page read, saved without change, gives the same bytes that the codec writes for the
    // image.
    EXPECT_EQ(dir.Read("saved.txt"), prefs::OptionsFileBytes(image));
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, "File Saved");
    EXPECT_EQ(dlg.m_tblOptions, image);  // closing takes nothing back
}

// Enter confirms the sheet, and the dialog takes the options page's values. The model from the
// file replaces display type 3, the typed page count lands in both m_nPageCount and byte 0, and
// bytes 256..1535 of the table stay as they were.
TEST_F(OptionsFixture, OkAfterTheOptionsPageTakesItsValuesBack) {
    dlg.m_nDisplayType = 3;
    dlg.m_nSerialCommandMode2 = 1;
    dlg.m_tblOptions[21] = 0;
    dlg.m_tblOptions[3] = 99;
    RunSheet([&](ui::DialogDriver& d) {
        ASSERT_TRUE(d.SelectTab(kOptionsTab));
        EXPECT_TRUE(d.Type(id::kPages, "4"));
        // A typed zoom of 250 comes back as 200 below.
        EXPECT_TRUE(d.Type(id::kZoom, "250"));
        EXPECT_TRUE(d.Click(id::kTouch));
        d.Enter();
    });
    EXPECT_EQ(dlg.m_nDisplayType, 11);  // the model of the file the page read
    EXPECT_EQ(dlg.m_nPageCount, 4);
    EXPECT_EQ(dlg.m_tblOptions[0], 4);
    // Byte 3 holds the file's 7 again, not the 99 set on the dialog beforehand.
    EXPECT_EQ(dlg.m_tblOptions[3], 7);
    // Byte 21 and m_nSerialCommandMode2 both end up 0x80, taken from the file.
    EXPECT_EQ(dlg.m_tblOptions[21], 0x80);
    EXPECT_EQ(dlg.m_nSerialCommandMode2, 0x80);
    EXPECT_EQ(dlg.m_nDisplayScale, 200);
    EXPECT_EQ(dlg.m_bTouchMode, 1);
    EXPECT_EQ(dlg.m_nSwitchMode, 0x20);
    EXPECT_EQ(dlg.m_nSwitchCount, 6);
    EXPECT_EQ(dlg.m_nSwitchBank, 2);
    EXPECT_EQ(dlg.m_nTimeSource, 0x21);
    EXPECT_EQ(dlg.m_bDisplaySync, 1);
    for (int k = 256; k < 1536; ++k) ASSERT_EQ(dlg.m_tblOptions[k], image[k]) << k;
}

// Open must be called first in each test; it writes the image, points the page at it and creates
// the page, which reads the file.
struct OptionsPageFixture : ::testing::Test {
    TestHost host;
    TempDir dir;
    prefs::GaugeOptions page{host};
    void Open(const prefs::OptionsImage& img) {
        dir.Write("o.txt", prefs::OptionsFileBytes(img));
        page.m_values.projectDir = dir.Path() + "/";
        page.m_values.optionsFile = "o.txt";
        page.Create();
    }
};

// Some model radios change only the model code; others also load a set of defaults and update the
// controls that show them.
TEST_F(OptionsPageFixture, ModelRadiosLoadTheirDefaultsOrOnlyTheCode) {
    Open(SoundImage());
    const prefs::OptionsValues before = page.m_values.values;
    ui::DialogDriver d(page);
    EXPECT_TRUE(d.Click(id::kModelFirst + 2));  // AmbrelQ3: only the code
    prefs::OptionsValues expected = before;
    expected.modelCode = 3;
    // Every value other than the model code is still as read.
    EXPECT_EQ(page.m_values.values, expected);

    EXPECT_TRUE(d.Click(id::kModelFirst + 7));  // DM-A1
    const auto& v = page.m_values.values;
    EXPECT_EQ(v.modelCode, 8);
    // The DM-A1 defaults show in both the values and the controls: pulse input 2 uses mode 4 with
    // prescale 255, there are no analog inputs and the USB baud index is 3.
    EXPECT_EQ(v.pulse[2].input, 4);
    EXPECT_EQ(v.pulse[0].input, 0);
    EXPECT_EQ(v.pulse[2].prescale, 255);
    EXPECT_EQ(v.analogInputs, 0);
    EXPECT_EQ(v.usbBaudIndex, 3);
    EXPECT_EQ(v.slave, 0);
    EXPECT_EQ(v.lcdTempAdjust, 255);
    EXPECT_EQ(page.IsDlgButtonChecked(id::kBaud38400), 1);
    EXPECT_EQ(page.IsDlgButtonChecked(id::kPortDisabled), 1);
    EXPECT_EQ(page.IsDlgButtonChecked(id::kModelFirst + 2), 0);
    EXPECT_EQ(d.Text(id::kPrescale0 + 2), "255");

    // Choosing a time-base mode for input 2 puts that mode's own prescale, 160, in the edit.
    EXPECT_TRUE(d.Select(id::kPulseInput0 + 2, "TimeBase 0.33"));
    EXPECT_EQ(d.Text(id::kPrescale0 + 2), "160");
}

// Values the page's lists cannot show are still read. A divisor of 240 matches no entry and leaves
// the baud combo on its first item. A 7 in byte 222 is no temperature setting; it reads back as
// 255 with the sensor box clear.
TEST_F(OptionsPageFixture, ReadShowsTheFileAndItsOddValues) {
    prefs::OptionsImage img = SoundImage();
    img[19] = 240;  // no listed divisor
    img[222] = 7;   // no temperature setting
    Open(img);
    EXPECT_EQ(page.IsDlgButtonChecked(id::kBaud9600), 1);
    EXPECT_EQ(page.m_values.values.baudDivisor, 120);
    EXPECT_EQ(page.GetDlgItem(id::kBaudCombo).GetCurSel(), 0);  // 4800
    EXPECT_EQ(page.m_values.values.lcdTempAdjust, 255);
    EXPECT_EQ(page.IsDlgButtonChecked(id::kTempSensor), 0);
    EXPECT_EQ(page.IsDlgButtonChecked(id::kModelFirst + 11), 1);  // DM-A4
    EXPECT_EQ(page.IsDlgButtonChecked(id::kVersionMsg), 0);       // bit 0x02 of 0x0A set
    EXPECT_EQ(page.IsDlgButtonChecked(id::kClockMsg), 1);
    EXPECT_EQ(page.IsDlgButtonChecked(id::kAppend), 0);
    EXPECT_EQ(page.IsDlgButtonChecked(id::kBacklightAtStart), 1);

    ui::DialogDriver d(page);
    // Temperature Adjust cycles 255 -> 0 -> 64 -> 255; the USB1 "NMEA Status" mode clears Buffer.
    d.Click(id::kTempAdjust);
    EXPECT_EQ(page.m_values.values.lcdTempAdjust, 0);
    d.Click(id::kTempAdjust);
    EXPECT_EQ(page.m_values.values.lcdTempAdjust, 64);
    d.Click(id::kBuffer);
    // Buffer is bit 0x08 of usb2.
    EXPECT_EQ(page.m_values.values.usb2 & 0x08, 0x08);
    d.Select(id::kUsb1Mode, 3);
    EXPECT_EQ(page.m_values.values.usb2 & 0x08, 0);
    EXPECT_EQ(page.IsDlgButtonChecked(id::kBuffer), 0);
    d.Click(id::kBuffer);  // refused while the mode is "NMEA Status"
    EXPECT_EQ(page.m_values.values.usb2 & 0x08, 0);
}

// A missing file on Create reports the full path and keeps the values set beforehand. A cancelled
// Open does nothing. A file with no table shows its name but also keeps the values.
TEST_F(OptionsPageFixture, AFailedReadOrOpenKeepsTheValues) {
    page.m_values.projectDir = dir.Path() + "/";
    page.m_values.optionsFile = "missing.txt";
    page.m_values.values.pages = 5;
    page.Create();
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, "Could not Open " + dir.File("missing.txt"));
    EXPECT_EQ(page.m_values.values.pages, 5);

    dir.Write("bad.txt", "no table here\r\n");
    host.ChooseNextFile(std::nullopt);
    page.OnBnClickedOpen();  // cancelled: nothing happens
    EXPECT_EQ(host.Boxes().size(), 1u);
    host.ChooseNextFile(dir.File("bad.txt"));
    page.OnBnClickedOpen();
    // Loading bad.txt adds two boxes, and the second one is the load error.
    ASSERT_EQ(host.Boxes().size(), 3u);
    EXPECT_EQ(host.Boxes()[2].text, "Error loading Options file");
    EXPECT_EQ(page.GetDlgItemText(id::kFileName), "bad.txt");
    EXPECT_EQ(page.m_values.values.pages, 5);
}

}  // namespace
