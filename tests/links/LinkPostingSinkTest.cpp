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
