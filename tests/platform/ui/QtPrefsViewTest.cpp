// The Qt view, offscreen, of the preference pages that edit one section of the options file and of the
// calibration editor: each template builds every control as a widget and draws, and the real pages draw
// with their values in a sheet.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "QtPictureFixture.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/qt/QtHost.h"
#include "platform/ui/qt/WindowRobot.h"
#include "prefs/AlarmProperty.h"
#include "prefs/CConnectSettings.h"
#include "prefs/CalTableDlg.h"
#include "prefs/DisplayLabelsPage.h"
#include "prefs/GaugeChanels.h"
#include "prefs/N2kTags.h"
#include "prefs/NmeaTags.h"
#include "prefs/OptionsTable.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace {

// Fixture only: every test here gets the offscreen application and the plain red and blue button
// pictures that QtPictureFixture installs, and loses those pictures again on tear-down.
struct QtPrefsView : QtPictureFixture {};

// Each builder gives a template that must have unique control ids, become one widget per control
// and draw a picture of more than one colour; a grab of a single flat colour would mean nothing
// was painted.
TEST_F(QtPrefsView, EveryPageTemplateBuildsAndDraws) {
    ui::qt::QtHost host;
    const std::function<ui::DialogTemplate()> builders[] = {
        prefs::LabelsPageTemplate,   prefs::N2kPageTemplate,      prefs::ChannelPageTemplate,
        prefs::AlarmPageTemplate,    prefs::NmeaTagsPageTemplate, prefs::CalTableTemplate,
        prefs::CalTableEditTemplate,
    };
    for (const auto& builder : builders) {
        ui::DialogTemplate tmpl = builder();
        SCOPED_TRACE(tmpl.caption);
        EXPECT_TRUE(tmpl.DuplicateIds().empty());
        // The control count is read before std::move hands the template to the dialog, so tmpl is
        // not used after the move.
        const auto count = static_cast<int>(tmpl.controls.size());
        ui::Dialog dialog(host, std::move(tmpl));
        // The picture is named by the dialog's template id, taken from the dialog because tmpl has
        // been moved from.
        const auto grab = ui::qt::GrabDialog(dialog, Stem("template-" + std::to_string(dialog.TemplateId())));
        ASSERT_TRUE(grab.ok);
        EXPECT_EQ(grab.widgets, count);
        EXPECT_GT(grab.distinctColours, 1);
        dialog.DestroyWindow();
    }
}

TEST_F(QtPrefsView, PagesWithTheirValuesDrawInTheSheet) {
    ui::qt::QtHost host;
    TempDir files;
    // The options image is filled with i * 5, cut to a byte: index 33 gives 165, 0xA5, and index
    // 60 gives 300, which wraps to 44.
    prefs::OptionsImage image{};
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 5);
    // The pages reach this file through the name opt.txt given below together with the temporary
    // folder as the project folder.
    files.Write("opt.txt", prefs::OptionsFileBytes(image));
    prefs::CalTables cal{};
    prefs::LabelTableImage labelTable{};

    ui::PropertySheet sheet(host, "Tavix Preferences");
    DisplayLabels labels(host);
    CN2KTags n2k(host);
    GaugeChanels channels(host);
    CAlarmProperty alarms(host);
    CNMEATags tags(host);
    labels.m_values.labels[0] = "Engine";
    labels.m_values.switchIcons[0] = 83;
    n2k.m_values.bytes[0] = 0xC3;  // temperature, instance 3: the scale edit shows
    n2k.m_values.optionsFile = channels.m_values.tableFile = alarms.m_values.tableFile = "opt.txt";
    n2k.m_values.projectDir = channels.m_values.projectDir = alarms.m_values.projectDir = files.Path() + "/";
    // The alarm and tag pages hold pointers to cal and labelTable, which live on the stack until
    // the test ends and so outlive sheet.DestroyWindow.
    alarms.m_values.calTables = &cal;
    alarms.m_values.thresholds[0] = 40;
    tags.m_values.labelTable = &labelTable;
    tags.m_values.sentence.fill(10);
    for (int setting : {22, 23, 24, 27, 28})
        tags.m_values.settings[setting] = 1;  // a clock that passes the checks
    // The pages are added in this order, and the grab saves five pictures for these five pages,
    // which the size check below expects.
    for (prefs::CPageCommon* page :
         std::initializer_list<prefs::CPageCommon*>{&labels, &n2k, &channels, &alarms, &tags})
        sheet.AddPage(*page);

    const auto grab = ui::qt::GrabDialog(sheet, Stem("prefs-sections"));
    ASSERT_EQ(grab.files.size(), 5u);
    // Drawn values add colours beyond a blank page's, hence more than two.
    EXPECT_GT(grab.distinctColours, 2);
    for (const auto& fault : grab.faults) ADD_FAILURE() << fault;  // the values' texts fit too
    // Channel input 1 shows the low four bits of options byte 33: 0xA5 & 0x0F is 5, so the edit
    // reads "5".
    EXPECT_EQ(channels.GetDlgItemText(prefs::channel_ids::InputEdit(1)), std::to_string(image[33] & 0x0F));
    EXPECT_EQ(n2k.GetDlgItemText(prefs::n2k_ids::ScaleCaption(0)), "Set Temp (Kelvin)");
    sheet.DestroyWindow();
}

// Only the template is read and no window is made: the tops of the 21 row captions, with
// consecutive ids from kRowCaption0, must have one step between them.
TEST_F(QtPrefsView, TheAdapterListsRowsAreEvenlySpaced) {
    ui::qt::QtHost host;
    prefs::CConnectSettings page(host);
    const ui::DialogTemplate& t = page.Template();
    std::vector<int> tops;
    for (int k = 0; k < 21; ++k) tops.push_back(t.PlaceOf(*t.Find(prefs::connect_ids::kRowCaption0 + k)).top);
    // Each gap from row k to k + 1 is compared with the first gap; k + 1 < size stops at the last
    // pair, so 21 rows give 19 comparisons.
    for (std::size_t k = 1; k + 1 < tops.size(); ++k)
        EXPECT_EQ(tops[k + 1] - tops[k], tops[1] - tops[0]) << "row " << k;
}

// The editor opens a table of 256 alike rows from the folder.
void OpenWholeTable(CCalTable& editor, const TempDir& folder) {
    // A header line, then 256 identical rows, each ending in CR LF.
    std::string text = "[TABLE][7A00][8][256]\r\n";
    for (int n = 0; n < 256; ++n) text += "db '  12A0B0'; level\r\n";
    folder.Write("cal0.txt", text);
    // The editor reads its file as the project folder followed by the file name, so the folder
    // carries the trailing slash and both must be set before the dialog is created.
    editor.m_strProjectDir = folder.Path() + "/";
    editor.m_strFileName = "cal0.txt";
}

TEST_F(QtPrefsView, CalibrationEditorDrawsItsRows) {
    ui::qt::QtHost host;
    TempDir files;
    CCalTable editor(host);
    OpenWholeTable(editor, files);
    // Group and parameter are set before the grab, so the parameter list's selection after
    // creation must be index 130.
    editor.m_nGroup = 12;
    editor.m_nParameter = 130;
    const auto grab = ui::qt::GrabDialog(editor, Stem("cal-table"));
    ASSERT_TRUE(grab.ok);
    for (const auto& fault : grab.faults) ADD_FAILURE() << fault;
    EXPECT_EQ(grab.widgets, static_cast<int>(prefs::CalTableTemplate().controls.size()));
    // One list item for each of the 256 rows written by OpenWholeTable.
    EXPECT_EQ(editor.GetDlgItem(prefs::cal_ids::kList).GetItemCount(), 256);
    EXPECT_EQ(editor.GetDlgItem(prefs::cal_ids::kParameter).GetCurSel(), 130);
    editor.DestroyWindow();
}

TEST_F(QtPrefsView, ADoubleClickOnAnyRowOfTheCalibrationEditorOpensTheRowEditor) {
    namespace id = prefs::cal_ids;
    TestHost host;
    TempDir files;
    CCalTable editor(host);
    OpenWholeTable(editor, files);
    ui::qt::WindowRobot robot(editor);
    std::vector<std::string> opened;
    // A row not yet selected, the same row again, then another one.
    for (int row : {5, 5, 9}) {
        // The script runs when the next dialog with the row editor's template opens: it records
        // the location text and escapes, so each row editor is cancelled and the table stays as
        // written.
        host.ScriptNextDialog(
            [&](ui::DialogDriver& d) {
                opened.push_back(d.Text(id::kLocation));
                d.Escape();
            },
            id::kEditTemplate);
        ASSERT_TRUE(robot.DoubleClickRow(id::kList, row));
    }
    // The location is the row number in three digits, so row 5 reads "005"; a second double click
    // on the same row opens the editor again.
    EXPECT_EQ(opened, (std::vector<std::string>{"005", "005", "009"}));
    // The selection mark follows the last double-clicked row, 9.
    EXPECT_EQ(editor.GetDlgItem(id::kList).GetSelectionMark(), 9);
    editor.DestroyWindow();
}

}  // namespace
