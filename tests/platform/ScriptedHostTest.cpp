/*
 * Checks that ScriptedHost answers message boxes and file dialogs from queued script entries. When
 * no entry is queued, it reports the request through onUnscripted. It also checks that posted work
 * runs only when RunPosted is called.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/headless/ScriptedHost.h"

namespace {

TEST(ScriptedHost, OkBoxesLeaveScriptedAnswersForQuestions) {
    ui::ScriptedHost host;
    std::vector<std::string> unscripted;
    host.onUnscripted = [&](const std::string& what) { unscripted.push_back(what); };
    // ErrorBox returns IDOK without using this queued IDYES, which is left for the yes/no question
    // that follows.
    host.AnswerNext(ui::IDYES);
    EXPECT_EQ(ui::ErrorBox(host, "Could not Open File"), ui::IDOK);
    EXPECT_EQ(host.MessageBox("Save?", "Status", ui::MB_YESNO | ui::MB_ICONQUESTION), ui::IDYES);
    EXPECT_TRUE(unscripted.empty());
    // Nothing scripted any more: the question is reported and answered No.
    EXPECT_EQ(host.MessageBox("Again?", "Status", ui::MB_YESNO), ui::IDNO);
    EXPECT_EQ(unscripted.size(), 1u);
    const auto boxes = host.Boxes();
    // All three boxes are recorded, the unscripted one included.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[1].answer, ui::IDYES);
}

TEST(ScriptedHost, PostedWorkRunsWhenAsked) {
    ui::ScriptedHost host;
    int ran = 0;
    host.Post([&] {
        ++ran;
        host.Post([&] { ++ran; });  // work posted by posted work runs in the same turn
    });
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(host.PendingPosts(), 1u);
    // The count is 2 because work posted during the run also runs before RunPosted returns.
    EXPECT_EQ(host.RunPosted(), 2);
    EXPECT_EQ(ran, 2);
}

TEST(ScriptedHost, FileDialogsFollowTheScript) {
    ui::ScriptedHost host;
    int unscripted = 0;
    host.onUnscripted = [&](const std::string&) { ++unscripted; };
    host.ChooseNextFile("/tmp/p/a.zrp");
    host.ChooseNextFile(std::nullopt);
    EXPECT_EQ(host.FileDialog({}), "/tmp/p/a.zrp");
    EXPECT_EQ(host.FileDialog({}), std::nullopt);
    EXPECT_EQ(unscripted, 0);
    // The queue is empty now, so the dialog gives nullopt and is reported once; all three dialogs
    // are recorded.
    EXPECT_EQ(host.FileDialog({}), std::nullopt);
    EXPECT_EQ(unscripted, 1);
    EXPECT_EQ(host.FileDialogs().size(), 3u);
}

}  // namespace
