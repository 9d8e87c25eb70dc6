// Asked to end from outside while a box or file dialog shows: what is open closes, nobody's answer is
// waited for, and nothing the user did not change is written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <functional>

#include "app/TavixApp.h"
#include "platform/io/SettingsStore.h"
#include "platform/ui/qt/EndRequest.h"
#include "platform/ui/qt/QtHost.h"
#include "platform/ui/qt/WindowRobot.h"
#include "support/DemoProject.h"
#include "support/FolderFiles.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Start-up still shows a box or an Open dialog about a table: nobody has changed anything yet, so the
// program ends without rewriting a table or the project file.
TEST(QtEndRequest, WhileAStartupBoxShowsNoFileIsWritten) {
    if (!ui::qt::EnsureApplication()) GTEST_SKIP() << "a non-widget application runs in this process";
    struct Box {
        const char* what;
        const char* table;
        bool missing;  // else refused
    };
    const Box boxes[] = {
        {"a missing calibration table's Open dialog", "cal3.txt", true},
        {"the refused labels' box", "labels.txt", false},
        {"the refused pages' box", "pages.txt", false},
        {"the refused options' box", "options.txt", false},
    };
    struct Request {
        const char* what;
        std::function<void(CTavixApp&)> send;  // posted: it runs in the first loop, the box's
    };
    const Request requests[] = {
        {"TERM", [](CTavixApp&) { ::raise(SIGTERM); }},
        {"--quit-after", [](CTavixApp& app) { app.EndFromOutside(true); }},
    };
    const fs::path cwd = fs::current_path();
    TempDir config, project;
    ASSERT_TRUE(CopyDemoProject(project.Path()));
    const FolderFiles demo = FilesIn(project.Path());
    for (const Box& box : boxes) {
        for (const Request& request : requests) {
            SCOPED_TRACE(std::string(request.what) + " while " + box.what + " shows");
            for (const auto& [name, bytes] : demo) project.Write(name, bytes);
            if (box.missing) {
                fs::remove(project.File(box.table));
            } else {
                project.Write(box.table, RefusedTable(demo.at(box.table)));
            }
            const FolderFiles before = FilesIn(project.Path());
            io::SettingsStore::OpenFile(config.File("tavix.ini"))
                ->WriteString("ProjectFilePath", project.File("demo.zrp"));

            ui::qt::QtHost host;
            CTavixApp app(host);
            app.settingsPath = config.File("tavix.ini");
            ui::qt::OnEndRequest([&app] { app.EndFromOutside(false); });
            host.Post([&] { request.send(app); });
            app.InitInstance();
            EXPECT_TRUE(host.Ending());
            EXPECT_EQ(ChangedFiles(before, FilesIn(project.Path())), std::vector<std::string>{});
            fs::current_path(cwd);
        }
    }
    ui::qt::OnEndRequest([] {});  // the apps above are gone
}

// The Save As dialog asks itself whether to replace the file chosen; that question closes with it.
TEST(QtEndRequest, ClosesTheQuestionAFileDialogAskedItself) {
    if (!ui::qt::EnsureApplication()) GTEST_SKIP() << "a non-widget application runs in this process";
    TempDir dir;
    dir.Write("demo.zrp", "kept");
    ui::qt::QtHost host;
    ui::FileDialogRequest saveAs;
    saveAs.open = false;
    saveAs.flags = ui::OFN_OVERWRITEPROMPT;
    saveAs.initialDir = dir.Path();
    ui::qt::WindowRobot::ChooseNextFile(dir.File("demo.zrp"));
    // The question shows once the file is chosen, however slowly; the polls end with the test.
    QObject polls;
    std::function<void()> whenAsked = [&] {
        QPointer<QMessageBox> question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!question) {
            QTimer::singleShot(10, &polls, whenAsked);
            return;
        }
        host.EndRequested();
        // Instead of waiting for ever on a question left open.
        QTimer::singleShot(5000, [question] {
            if (!question || !question->isVisible()) return;
            ADD_FAILURE() << "the question is still open";
            question->reject();
        });
    };
    QTimer::singleShot(0, &polls, whenAsked);
    EXPECT_FALSE(host.FileDialog(saveAs));
    EXPECT_TRUE(host.Ending());
    EXPECT_EQ(dir.Read("demo.zrp"), "kept");
}

// Ending, what could not be saved goes to stderr and, where a person may see the screen, into a box
// that closes by itself: the end is told, and not held up.
TEST(QtEndRequest, WhatCouldNotBeSavedIsShownForAWhile) {
    if (!ui::qt::EnsureApplication()) GTEST_SKIP() << "a non-widget application runs in this process";
    ui::qt::QtHost host;
    host.EndRequested();
    host.ShowNoticesWhileEnding(true, std::chrono::milliseconds(200));
    QString shown;
    QObject polls;  // they end with the test
    std::function<void()> whenShown = [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
        } else {
            QTimer::singleShot(10, &polls, whenShown);
        }
    };
    QTimer::singleShot(0, &polls, whenShown);
    ::testing::internal::CaptureStderr();
    host.TellNotSaved("Could not save the project file /boat/demo.zrp");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown.toStdString(), "Could not save the project file /boat/demo.zrp");
    EXPECT_NE(err.find("Could not save the project file /boat/demo.zrp"), std::string::npos) << err;
}

}  // namespace
