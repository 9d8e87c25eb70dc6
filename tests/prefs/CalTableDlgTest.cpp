// The calibration table editor through its dialogs: loading, the commands, the row editor and saving.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "prefs/CalTableDlg.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace {

namespace id = prefs::cal_ids;

// Builds a whole table file as text: a header line, then 256 rows of "db '" with the value n/2
// printed by %4d, n and 255-n as two hex digits each, and the comment "level n". Every line ends
// in CRLF. Row 7, for example, is "db '   307F8'; level 7". The default badLine of -1 matches no
// row; any other row number is written as "xx", a line the loader refuses.
std::string CalFile(int badLine = -1) {
    std::string text = "[TABLE][7A00][8][256]\r\n";
    for (int n = 0; n < 256; ++n) {
        char line[64];
        std::snprintf(line, sizeof line, "db '%4d%02X%02X'; level %d\r\n", n / 2, n, 255 - n, n);
        text += n == badLine ? std::string("xx\r\n") : std::string(line);
    }
    return text;
}

// Writes the good file into a fresh folder and points the editor at it, with group 2, parameter 1
// and the label "Oil". The members are built in the order they are declared, so host and dir exist
// before dlg takes host.
struct CalTableDlgTest : ::testing::Test {
    void SetUp() override {
        dir.Write("cal0.txt", CalFile());
        dlg.m_strProjectDir = dir.Path() + "/";
        dlg.m_strFileName = "cal0.txt";
        dlg.m_nGroup = 2;
        dlg.m_nParameter = 1;
        dlg.m_strLabel = "Oil";
    }
    TestHost host;
    TempDir dir;
    CCalTable dlg{host};
};

TEST_F(CalTableDlgTest, CommandsRowEditorAndSaveWhereCancelReturnsToTheEditor) {
    const std::string saved = dir.File("saved.txt");
    // The script runs when the next dialog with template kTemplate opens. That happens inside
    // DoModal below, so every check in the callback runs while the editor is modal.
    host.ScriptNextDialog(
        [&](ui::DialogDriver& d) {
            auto& list = d.Target().GetDlgItem(id::kList);
            ASSERT_EQ(list.GetItemCount(), 256);
            EXPECT_EQ(list.GetColumnHeading(4), "Measured");
            // Row 7 of CalFile: the value 7/2 = 3 printed as "   3", and the index 255 - 7 = 248
            // shown as "F8". Measured stays empty until COPY fills it.
            EXPECT_EQ(list.GetItemText(7, 0), "007");
            EXPECT_EQ(list.GetItemText(7, 1), "   3");
            EXPECT_EQ(list.GetItemText(7, 3), "F8");
            EXPECT_EQ(list.GetItemText(7, 4), "");
            EXPECT_EQ(d.Text(id::kAddress), "7A00");
            EXPECT_EQ(d.Text(id::kLabel), "Oil");
            EXPECT_EQ(d.Text(id::kScaleFactor), "1.0");
            EXPECT_EQ(d.Target().GetDlgItem(id::kParameter).GetCurSel(), 1);

            // Cancel in the save dialog keeps the editor open and writes nothing.
            host.ChooseNextFile(std::nullopt);
            d.Click(ui::IDOK);
            EXPECT_FALSE(dlg.IsEnded());

            // COPY fills Measured from the value and the dial as "0x" followed by the index, so
            // row 7 gets "   3" and "0xF8".
            EXPECT_TRUE(d.Click(id::kCopy));
            EXPECT_EQ(list.GetItemText(7, 4), "   3");
            EXPECT_EQ(list.GetItemText(7, 5), "0xF8");

            // This nested script drives the row editor that the double-click on row 5 opens. Row
            // 5's index is 255 - 5 = 250, so after COPY its dial reads "0xFA".
            host.ScriptNextDialog(
                [](ui::DialogDriver& e) {
                    EXPECT_EQ(e.Text(id::kLocation), "005");
                    EXPECT_EQ(e.Text(id::kNewDial), "0xFA");
                    EXPECT_EQ(e.Text(id::kComment), "level 5");
                    EXPECT_FALSE(e.Type(id::kNewValue, "12345"));  // four characters at most
                    EXPECT_TRUE(e.Type(id::kNewValue, "99"));
                    EXPECT_TRUE(e.Type(id::kComment, "edited"));
                    e.Click(ui::IDOK);
                },
                id::kEditTemplate);
            EXPECT_TRUE(d.DoubleClickRow(id::kList, 5));
            EXPECT_EQ(list.GetItemText(5, 4), "99");
            EXPECT_EQ(list.GetItemText(5, 6), "edited");

            // After interpolating, the selection mark sits on the last row, 255. Measured is
            // rewritten in the chosen number format, and the codes are computed for group 2,
            // parameter 1.
            EXPECT_TRUE(d.Click(id::kInterpolate));
            EXPECT_EQ(list.GetSelectionMark(), 255);
            EXPECT_EQ(list.GetItemText(5, 4), "  99");  // in the number format "0000"
            EXPECT_EQ(list.GetItemText(5, 2), "01");    // Oil Pressure codes: 99 x 100 Pa x 0.01 / 64

            // Choosing group 12 refills the parameter list with its 140 names and resets the
            // chosen parameter to 0.
            EXPECT_TRUE(d.Select(id::kGroup, 12));
            EXPECT_EQ(d.Target().GetDlgItem(id::kParameter).GetCount(), 140);
            EXPECT_EQ(dlg.m_nParameter, 0);

            // The second save dialog returns a path. OK writes there and ends the editor with
            // IDOK.
            host.ChooseNextFile(saved);
            d.Click(ui::IDOK);
        },
        id::kTemplate);
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
    // After saving, the editor keeps the full chosen path as its file name.
    EXPECT_EQ(dlg.m_strFileName, saved);
    EXPECT_EQ(dlg.m_nGroup, 12);
    EXPECT_TRUE(host.Boxes().empty());
    const auto dialogs = host.FileDialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    // Both file dialogs were save dialogs. Each offered the table's own file name and a text-file
    // filter.
    EXPECT_FALSE(dialogs[0].open);
    EXPECT_EQ(dialogs[0].fileName, "cal0.txt");
    EXPECT_EQ(dialogs[0].filter, "Text Files (*.txt)|*.txt||");

    const std::string bytes = dir.Read("saved.txt");
    EXPECT_EQ(bytes, dlg.Model().FileBytes());
    EXPECT_EQ(bytes.substr(0, 23), "[TABLE][7A00][8][256]\r\n");
    // Row 5 is saved from Measured "  99", its code "01", the dial FA and the edited comment. Row
    // 7 has Measured "   3", which gives code 3 x 100 x 0.01 / 64 = 0.05, so "00".
    EXPECT_NE(bytes.find("db '  9901FA'; edited\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("db '   300F8'; level 7\r\n"), std::string::npos);  // dial saved as two digits
    // Saving to another path leaves the loaded file untouched.
    EXPECT_EQ(dir.Read("cal0.txt"), CalFile());
}

// A dial that is no dial is refused where it is typed, and a table holding one (copied from an index
// that is no hexadecimal byte) is neither interpolated nor saved: the message names the row.
TEST_F(CalTableDlgTest, ADialThatIsNoDialIsRefusedAndNothingIsWritten) {
    // Row 9's index becomes "G6", which is no hexadecimal byte. COPY then turns it into the dial
    // "0xG6".
    std::string file = CalFile();
    const std::string good = "db '   409F6'; level 9\r\n";
    ASSERT_NE(file.find(good), std::string::npos);
    file.replace(file.find(good), good.size(), "db '   409G6'; level 9\r\n");
    dir.Write("cal0.txt", file);
    host.ScriptNextDialog(
        [&](ui::DialogDriver& d) {
            auto& list = d.Target().GetDlgItem(id::kList);
            host.ScriptNextDialog(
                [](ui::DialogDriver& e) {
                    // "C8" is refused because hex needs "0x", and "300" is refused because it is
                    // above 255. Each refusal shows a box and puts the focus back on the dial
                    // edit. "0xC8" is then taken.
                    EXPECT_TRUE(e.Type(id::kNewDial, "C8"));
                    e.Click(ui::IDOK);
                    EXPECT_FALSE(e.Target().IsEnded());
                    EXPECT_EQ(e.Target().GetFocusId(), id::kNewDial);
                    EXPECT_TRUE(e.Type(id::kNewDial, "300"));
                    e.Click(ui::IDOK);
                    EXPECT_FALSE(e.Target().IsEnded());
                    EXPECT_TRUE(e.Type(id::kNewDial, "0xC8"));
                    e.Click(ui::IDOK);
                },
                id::kEditTemplate);
            EXPECT_TRUE(d.DoubleClickRow(id::kList, 5));
            EXPECT_EQ(list.GetItemText(5, 5), "0xC8");

            EXPECT_TRUE(d.Click(id::kCopy));  // row 9's dial becomes "0xG6"
            // Interpolation stops on row 9's dial and names it. Row 7's code column keeps the "07"
            // read from the file.
            EXPECT_TRUE(d.Click(id::kInterpolate));
            EXPECT_EQ(list.GetItemText(7, 2), "07");  // no codes computed
            host.ChooseNextFile(dir.File("saved.txt"));
            // OK refuses the same dial before any save dialog opens, so no file dialog is counted
            // and nothing is written.
            d.Click(ui::IDOK);
            EXPECT_FALSE(dlg.IsEnded());
            d.Click(ui::IDCANCEL);
        },
        id::kTemplate);
    EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
    const std::string notDial = "\" is not a number from 0 to 255 or 0x with one or two hexadecimal digits.";
    std::vector<std::string> texts;
    for (const auto& box : host.Boxes()) texts.push_back(box.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Row 005: the dial \"C8" + notDial, "Row 005: the dial \"300" + notDial,
                         "Row 009: the dial \"0xG6" + notDial, "Row 009: the dial \"0xG6" + notDial}));
    EXPECT_TRUE(host.FileDialogs().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.File("saved.txt")));
    EXPECT_EQ(dir.Read("cal0.txt"), file);
}

// A comment in the file longer than the row editor takes is named when the editor opens and kept when
// it is left with OK: the row can still be edited.
TEST_F(CalTableDlgTest, ALongCommentFromTheFileLeavesTheRowEditorUsable) {
    // The comment is 8 + 40 = 48 characters, longer than the 40 the editor allows. Searching for
    // "level 3\r\n" finds only row 3, because row 30 reads "level 30". Replacing its seven letters
    // leaves the CRLF in place.
    const std::string comment = "level 3 " + std::string(40, '-');
    std::string file = CalFile();
    file.replace(file.find("level 3\r\n"), 7, comment);
    dir.Write("cal0.txt", file);
    host.ScriptNextDialog(
        [&](ui::DialogDriver& d) {
            host.ScriptNextDialog(
                [&](ui::DialogDriver& e) {
                    // The box was shown while the editor opened, before this script ran.
                    const auto boxes = host.Boxes();
                    ASSERT_EQ(boxes.size(), 1u);
                    EXPECT_EQ(boxes[0].caption, "CAL TABLE EDIT");
                    EXPECT_NE(boxes[0].text.find("Comment: \"" + comment + "\" (no more than 40 characters)"),
                              std::string::npos)
                        << boxes[0].text;
                    EXPECT_TRUE(e.Type(id::kNewValue, "8"));
                    e.Click(ui::IDOK);
                },
                id::kEditTemplate);
            EXPECT_TRUE(d.DoubleClickRow(id::kList, 3));
            auto& list = d.Target().GetDlgItem(id::kList);
            // The editor's OK stores "8" as typed. Only the interpolate command reformats
            // Measured.
            EXPECT_EQ(list.GetItemText(3, 4), "8");
            EXPECT_EQ(list.GetItemText(3, 6), comment);
            d.Click(ui::IDCANCEL);
        },
        id::kTemplate);
    EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
    EXPECT_EQ(host.Boxes().size(), 1u);
}

// Cancelling opens no save dialog and leaves the file as it was.
TEST_F(CalTableDlgTest, CancelClosesWithoutWriting) {
    host.ScriptNextDialog([](ui::DialogDriver& d) { d.Click(ui::IDCANCEL); });
    EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
    EXPECT_TRUE(host.FileDialogs().empty());
    EXPECT_EQ(dir.Read("cal0.txt"), CalFile());
}

TEST_F(CalTableDlgTest, LoadErrorsShowTheRowsReadAndSaveErrorsKeepTheEditorOpen) {
    // Row 3 is "xx", so rows 0 to 2 are read and the load stops with a format error.
    dir.Write("cal0.txt", CalFile(3));
    host.ScriptNextDialog([&](ui::DialogDriver& d) {
        auto& list = d.Target().GetDlgItem(id::kList);
        EXPECT_EQ(list.GetItemCount(), 4);  // three rows read, the fourth with its location only
        EXPECT_EQ(list.GetItemText(3, 0), "003");
        EXPECT_EQ(list.GetItemText(3, 1), "");
        // A path inside a folder that does not exist cannot be opened. The editor shows the error
        // and stays open.
        host.ChooseNextFile(dir.File("no/such/folder/x.txt"));
        d.Click(ui::IDOK);
        EXPECT_FALSE(dlg.IsEnded());
        d.Click(ui::IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
    const auto boxes = host.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Error Format must be db '########' cal0.txt");
    EXPECT_EQ(boxes[1].text, "Could not Open " + dir.File("no/such/folder/x.txt"));
    for (const auto& box : boxes) EXPECT_EQ(box.caption, "Error");
}

// A table read short: COPY gives the rows the file did not give no dial of their own (it gave "0x", which
// OK then refused on a row the user cannot reach), and the table can still be saved.
TEST_F(CalTableDlgTest, ATableReadShortCanBeCopiedAndSaved) {
    // Row 3 is bad, so only rows 0 to 2 are read. After COPY the other rows hold no dial of their
    // own, and OK still saves.
    dir.Write("cal0.txt", CalFile(3));
    host.ScriptNextDialog([&](ui::DialogDriver& d) {
        EXPECT_TRUE(d.Click(id::kCopy));
        host.ChooseNextFile(dir.File("saved.txt"));
        d.Click(ui::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
    ASSERT_EQ(host.Boxes().size(), 1u);  // the short read, said at opening
    const std::string saved = dir.Read("saved.txt");
    std::size_t rows = 0;
    // Counts every "db '" in the saved file. Each search starts one character past the last hit,
    // so 256 means one line for each row.
    for (std::size_t at = saved.find("db '"); at != std::string::npos; at = saved.find("db '", at + 1))
        ++rows;
    EXPECT_EQ(rows, 256u);
}

TEST_F(CalTableDlgTest, AMissingFileLeavesAnEmptyList) {
    // A file that is not there gives a box and an empty list. The editor still opens.
    dlg.m_strFileName = "missing.txt";
    host.ScriptNextDialog([](ui::DialogDriver& d) {
        EXPECT_EQ(d.Target().GetDlgItem(id::kList).GetItemCount(), 0);
        d.Click(ui::IDCANCEL);
    });
    dlg.DoModal();
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, "Could not Open missing.txt");
}

}  // namespace

namespace {

// With no command run, saving gives back every byte of the file, including the header, the CRLF
// line ends and the comments.
TEST_F(CalTableDlgTest, LoadAndSaveWithoutCommandsGivesTheSameFile) {
    host.ScriptNextDialog([&](ui::DialogDriver& d) {
        host.ChooseNextFile(dir.File("again.txt"));
        d.Click(ui::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
    EXPECT_EQ(dir.Read("again.txt"), CalFile());  // values, dials and comments as they were
}

}  // namespace
