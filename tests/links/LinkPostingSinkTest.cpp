// The readers' sink posts to the user-interface thread and never runs window work on the worker.
#include <gtest/gtest.h>

#include <thread>

#include "links/PostingCycleSink.h"
#include "support/TestHost.h"

TEST(LinkPostingSink, WorkRunsOnlyWhenPostedWorkRunsAndRepaintsMerge) {
    TestHost host;
    std::vector<std::string> shown;
    links::PostingCycleSink sink(host, {[&](const std::string& t) { shown.push_back("title " + t); },
                                        [&](bool full) { shown.push_back(full ? "full" : "values"); },
                                        [&](const std::string& t) { shown.push_back("echo " + t); }});
    std::thread worker([&] {
        sink.SetTitle("1.04connected");
        sink.RequestRepaint(false);
        sink.RequestRepaint(true);  // merges into the pending one, which becomes a full redraw
        sink.RequestRepaint(false);
        sink.ShowComStatus("$IIXDR");
    });
    worker.join();
    EXPECT_TRUE(shown.empty());
    host.RunPosted();
    EXPECT_EQ(shown, (std::vector<std::string>{"title 1.04connected", "full", "echo $IIXDR"}));

    shown.clear();
    sink.RequestRepaint(false);
    host.RunPosted();
    EXPECT_EQ(shown, std::vector<std::string>{"values"});
}

// Every read cycle sets the title: titles waiting merge into the newest, and the title the window has
// already taken wakes nothing.
TEST(LinkPostingSink, TitlesMergeAndTheSameTitleIsNotPostedAgain) {
    TestHost host;
    std::vector<std::string> shown;
    links::PostingCycleSink sink(host, {[&](const std::string& t) { shown.push_back(t); }, nullptr, nullptr});
    sink.SetTitle("a");
    sink.SetTitle("b");
    sink.SetTitle("a");
    EXPECT_EQ(host.RunPosted(), 1);
    EXPECT_EQ(shown, std::vector<std::string>{"a"});
    sink.SetTitle("a");
    EXPECT_EQ(host.RunPosted(), 0);
    sink.SetTitle("c");
    EXPECT_EQ(host.RunPosted(), 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "c"}));
}

// While the window has a values-only repaint on its way, values-only requests and titles are noted and
// not posted; a full redraw is posted as ever; uncovering posts the newest title and tells whether
// values came.
TEST(LinkPostingSink, ValuesRequestsWhileCoveredAreNotedNotPosted) {
    TestHost host;
    std::vector<std::string> shown;
    links::PostingCycleSink sink(host,
                                 {[&](const std::string& t) { shown.push_back("title " + t); },
                                  [&](bool full) { shown.push_back(full ? "full" : "values"); }, nullptr});
    sink.CoverValues();
    EXPECT_FALSE(sink.UncoverValues());
    sink.CoverValues();
    sink.RequestRepaint(false);
    sink.SetTitle("N2K Packets 1");  // a binary link's title changes with every read
    sink.RequestRepaint(false);
    sink.SetTitle("N2K Packets 2");
    EXPECT_EQ(host.RunPosted(), 0);
    sink.RequestRepaint(true);
    EXPECT_EQ(host.RunPosted(), 1);
    EXPECT_EQ(shown, std::vector<std::string>{"full"});
    EXPECT_TRUE(sink.UncoverValues());  // ... and the newest title noted is posted
    EXPECT_EQ(host.RunPosted(), 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"full", "title N2K Packets 2"}));
    EXPECT_FALSE(sink.UncoverValues());
    sink.RequestRepaint(false);
    EXPECT_EQ(host.RunPosted(), 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"full", "title N2K Packets 2", "values"}));
}

TEST(LinkPostingSink, PostedWorkMayOutliveTheSink) {
    TestHost host;
    int titles = 0;
    {
        links::PostingCycleSink sink(host, {[&](const std::string&) { ++titles; }, nullptr, nullptr});
        sink.SetTitle("x");
        sink.RequestRepaint(false);
    }
    host.RunPosted();
    EXPECT_EQ(titles, 1);
}
