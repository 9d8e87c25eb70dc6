// Ending the program from the main window: Escape does not end it, and page or label changes not yet
// saved are asked about before it ends.
#include "AppTestSupport.h"
#include "app/MainWindow.h"
#include "app/UnsavedChanges.h"
#include "display/GaugeMenu.h"
#include "support/DemoProject.h"

namespace {

// The kind of unsaved change made inside the window before it is asked to end.
enum class Change { None, Pages, Labels };
enum class How { CloseButton, OkButton, EndRequest };

struct EndCase {
    Change change;
    How how;
    // Values from the ui ID constants are queued with AnswerNext; 0 queues nothing, and the case
    // then expects no box at all.
    int answer;  // to the question; 0 when none is expected
    bool ends;
    bool pagesWritten;
    bool labelsWritten;
};

TEST(MainWindow, EscapeDoesNothingAndEndingAsksAboutUnsavedPagesAndLabels) {
    const std::vector<EndCase> cases = {
        {Change::None, How::CloseButton, 0, true, false, false},
        {Change::Pages, How::CloseButton, ui::IDCANCEL, false, false, false},
        {Change::Pages, How::CloseButton, ui::IDNO, true, false, false},
        {Change::Pages, How::OkButton, ui::IDYES, true, true, false},
        {Change::Labels, How::CloseButton, ui::IDYES, true, false, true},
        // Asked to end from outside: nobody answers, so both changes are kept without a question.
        {Change::Pages, How::EndRequest, 0, true, true, false},
        {Change::Labels, How::EndRequest, 0, true, false, true},
    };
    // The settings file is rewritten for every case, and the demo project's two tables are
    // restored at the end of each case, so the cases do not affect one another.
    KeepCurrentDirectory keep;
    TempDir config, project;
    ASSERT_TRUE(CopyDemoProject(project.Path()));
    for (const EndCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "change " << static_cast<int>(c.change) << ", button "
                                          << static_cast<int>(c.how) << ", answer " << c.answer);
        io::SettingsStore::OpenFile(config.File("tavix.ini"))
            ->WriteString("ProjectFilePath", project.File("demo.zrp"));
        TestHost host;
        CData_ViewerDlg dlg{host};
        dlg.m_strSettingsPath = config.File("tavix.ini");
        std::string pagesBefore, labelsBefore;
        int kind = 0;
        {
            // The window is scoped so that it is destroyed before the files are compared below.
            CMainWindow window(dlg);
            host.ScriptNextDialog(
                [&](ui::DialogDriver& d) {
                    // Taken once the dialog is showing, so the comparison below sees only writes
                    // made while it ends.
                    pagesBefore = project.Read(dlg.m_strPageDescFile);
                    labelsBefore = project.Read(dlg.m_strLabelsFile);
                    // Escape must leave the dialog open; the rest of the script relies on the
                    // dialog still running.
                    d.Escape();
                    ASSERT_FALSE(d.GetDialog().IsEnded());
                    if (c.change == Change::Pages) {
                        // Picks whichever of Dial and Bargraph page 0, position 0 does not already
                        // have (low nibble of its kind byte), so the command always makes a real
                        // change.
                        kind = (dlg.m_abPageKind[0][0] & 0x0F) == GaugeKind::Dial ? GaugeKind::Bargraph
                                                                                  : GaugeKind::Dial;
                        dlg.OnGaugeKindCommand(display::GaugeCommandId(0, kind));
                    }
                    if (c.change == Change::Labels) dlg.m_astrLabel[0] = "NEWNAME";
                    // Boxes shown while the dialog opened are cleared, so boxes[0] below is the
                    // question raised by ending.
                    host.ClearRecord();
                    if (c.answer != 0) host.AnswerNext(c.answer);
                    // With the ending flag set, no answer is queued and none is expected, yet the
                    // change is still written.
                    if (c.how == How::EndRequest) host.SetEnding(true);
                    if (c.how != How::OkButton) {
                        d.Close();
                    } else {
                        EXPECT_TRUE(d.Click(ui::IDOK));
                    }
                    EXPECT_EQ(d.GetDialog().IsEnded(), c.ends);
                    const auto boxes = host.Boxes();
                    if (c.answer == 0) {
                        EXPECT_TRUE(boxes.empty());
                    } else {
                        ASSERT_FALSE(boxes.empty());
                        EXPECT_EQ(boxes[0].text, app::kSaveChangesQuestion);
                        EXPECT_EQ(boxes[0].type, ui::MB_YESNOCANCEL);
                    }
                    // A Cancel leaves the dialog open, so it is closed with No to let DoModal
                    // return and the loop go on.
                    if (!d.GetDialog().IsEnded()) {
                        host.SetEnding(false);
                        host.AnswerNext(ui::IDNO);
                        d.Close();
                    }
                },
                102);
            window.DoModal();
        }
        // A table counts as written when its file content differs from the copy taken after the
        // dialog showed.
        EXPECT_EQ(project.Read(dlg.m_strPageDescFile) != pagesBefore, c.pagesWritten);
        EXPECT_EQ(project.Read(dlg.m_strLabelsFile) != labelsBefore, c.labelsWritten);
        if (c.pagesWritten) {
            CData_ViewerDlg::PageImage saved{};
            ASSERT_FALSE(dlg.ReadTableFile(dlg.m_strPageDescFile, saved, 0).empty());
            // The saved kind byte must be the one the command chose, not just any changed file.
            EXPECT_EQ(saved.kind[0][0] & 0x0F, kind);
        }
        if (c.labelsWritten) {
            EXPECT_NE(project.Read(dlg.m_strLabelsFile).find("NEWNAME"), std::string::npos);
        }
        // Restores both tables for the next case, which takes its own snapshot from the same
        // project copy.
        project.Write(dlg.m_strPageDescFile, pagesBefore);
        project.Write(dlg.m_strLabelsFile, labelsBefore);
    }
}

}  // namespace
