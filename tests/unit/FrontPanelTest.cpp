// STOP, PAGE and the tachometer window against the simulated unit.
#include <gtest/gtest.h>

#include <algorithm>

#include "UnitTestSupport.h"
#include "platform/ui/headless/DialogDriver.h"
#include "unit/TachAdjust.h"

using namespace unittest;

namespace {

// OpenTach requires exactly one modeless window after the open and returns it as the tachometer
// dialog.
class FrontPanel : public UnitFixture {
  protected:
    CTachAdjust& OpenTach() {
        dlg->OpenTachAdjust();
        const auto open = host.OpenModeless();
        EXPECT_EQ(open.size(), 1u);
        return dynamic_cast<CTachAdjust&>(*open.back());
    }
};

}  // namespace

TEST_F(FrontPanel, StopTogglesTheHoldAndPageStepsOverThePtyLink) {
    ConnectPty(0);
    dlg->m_nPageCount = 4;
    // With four pages, page 3 is the last one, so PAGE wraps to 0.
    dlg->m_nCurPage = 3;
    dlg->m_strStatus = "unit ";

    // The commands go back to back: each send's purge must leave the one before it whole, even on a
    // pseudo-terminal whose far end has not read it yet.
    const std::string holdOn = "\r$PZRQC,I,0,1\r\n", holdOff = "\r$PZRQC,I,0,0\r\n";
    // STOP while connected toggles the hold and swaps picture 1005 between STOPD and STOPU,
    // leaving the title alone.
    dlg->OnBnClickedStop();
    EXPECT_EQ(dlg->m_bStopActive, 1);
    EXPECT_EQ(ImageOf(1005), "STOPD");
    EXPECT_EQ(sink.LastTitle(), "");
    EXPECT_EQ(dlg->WindowTitle(), "");
    dlg->OnBnClickedStop();
    EXPECT_EQ(dlg->m_bStopActive, 0);
    EXPECT_EQ(ImageOf(1005), "STOPU");

    dlg->m_strStatus = "unit ";
    dlg->OnBnClickedPage();
    EXPECT_EQ(dlg->m_nCurPage, 0);
    EXPECT_EQ(sink.LastTitle(), "unit  Page 0");
    EXPECT_FALSE(window.GetDlgItem(1002).GetState());  // released after the send
    // 39 bytes: the two 15-byte hold sentences, then the 9-byte page command, in the order the
    // buttons were pressed.
    EXPECT_EQ(Received(39), holdOn + holdOff + "$PZRQC,N\r");
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(FrontPanel, DisconnectedStopDoesNothingAndPageOnlyTurnsThePage) {
    dlg->m_nPageCount = 16;
    dlg->m_nCurPage = 15;
    dlg->OnBnClickedStop();
    EXPECT_EQ(dlg->m_bStopActive, 0);
    EXPECT_EQ(ImageOf(1005), "STOPU");
    // Without a link the page still wraps from 15 of 16 to 0 and then steps on, but no title is
    // set and no purge is requested.
    dlg->OnBnClickedPage();
    EXPECT_EQ(dlg->m_nCurPage, 0);
    dlg->OnBnClickedPage();
    EXPECT_EQ(dlg->m_nCurPage, 1);
    EXPECT_TRUE(sink.Titles().empty());
    EXPECT_EQ(dlg->m_bPurgeRequest, 0);
    EXPECT_EQ(dlg->m_strStatus2, "disconnected");
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(FrontPanel, PageWithTwoDisplaysNamesTheDisplay) {
    ConnectTcp(1);
    dlg->m_nPageCount = 16;
    dlg->m_bDisplaySync = 1;
    dlg->m_nCurPage = 9;
    // With display sync on, page 10 appears in the title as display 1 page 2, and only the 9-byte
    // page command goes out.
    dlg->OnBnClickedPage();
    EXPECT_EQ(dlg->m_nCurPage, 10);
    const auto titles = sink.Titles();
    EXPECT_TRUE(std::any_of(titles.begin(), titles.end(),
                            [](const std::string& t) { return t.ends_with(" Display 1 Page 2"); }));
    EXPECT_EQ(Received(9), "$PZRQC,N\r");
}

TEST_F(FrontPanel, FailedSendsShowTheCodeAndKeepTheNewState) {
    // On the broken link each of the three sends fails with EBADF, yet the hold, the page and the
    // title still change.
    ConnectBroken();
    dlg->m_nPageCount = 4;
    dlg->OnBnClickedStop();
    dlg->OnBnClickedPage();
    dlg->SendTach1N2kScaleUp(3);
    const auto boxes = host.Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.text, "Unable to write to serial port: code =" + std::to_string(EBADF));
        EXPECT_EQ(box.caption, "Error");
    }
    EXPECT_EQ(dlg->m_bStopActive, 1);
    EXPECT_EQ(dlg->m_nCurPage, 1);
    EXPECT_EQ(sink.LastTitle(), " Page 1");
    EXPECT_EQ(dlg->m_bPurgeRequest, 1);  // no reader runs to take it
}

TEST_F(FrontPanel, TachWindowCountsShowsAndSendsEachStep) {
    ConnectTcp(1);
    CTachAdjust& tach = OpenTach();
    ui::DialogDriver d(tach);
    EXPECT_EQ(tach.GetWindowText(), "Tachometer Adjustments");
    EXPECT_EQ(d.Text(1821), "Scale = default");
    EXPECT_EQ(d.Text(1823), "PreScale = default");
    EXPECT_EQ(d.Text(1826), "Dial Scale = default");
    EXPECT_EQ(d.Text(1828), "N2K Scale = default");
    EXPECT_EQ(tach.GetDlgItem(1805).Images()[0].name, "TACADJUPU");
    EXPECT_EQ(tach.GetDlgItem(1806).Images()[0].name, "TACADJDNU");

    // Each click sends one sentence. In the expected text below its fields are the direction, the
    // side, the quantity and its new count.
    ASSERT_TRUE(d.Click(1819));  // starboard N2K Scale up
    EXPECT_EQ(d.Text(1828), "N2K Scale = 1");
    ASSERT_TRUE(d.Click(1805));  // port Scale up, then down to the default
    ASSERT_TRUE(d.Click(1806));
    EXPECT_EQ(d.Text(1821), "Scale = default");
    ASSERT_TRUE(d.Click(1809));  // port PreScale up twice, down once
    ASSERT_TRUE(d.Click(1809));
    ASSERT_TRUE(d.Click(1810));
    EXPECT_EQ(d.Text(1823), "Pre Scale = 1");
    ASSERT_TRUE(d.Click(1810));
    EXPECT_EQ(d.Text(1823), "Pre Scale = default");
    // The count cannot go below the default 0, yet the click still sends its sentence with count
    // 0.
    ASSERT_TRUE(d.Click(1816));  // starboard Dial Scale down from the default stays there
    EXPECT_EQ(d.Text(1826), "Dial Scale = default");

    // Nul2 wraps each sentence as the link sends it. Eight clicks give eight sentences, in click
    // order.
    const std::string expected = Nul2("\r$PZRQC,+,1,3,1*\r\n") + Nul2("\r$PZRQC,+,0,0,1*\r\n") +
                                 Nul2("\r$PZRQC,-,0,0,0*\r\n") + Nul2("\r$PZRQC,+,0,1,1*\r\n") +
                                 Nul2("\r$PZRQC,+,0,1,2*\r\n") + Nul2("\r$PZRQC,-,0,1,1*\r\n") +
                                 Nul2("\r$PZRQC,-,0,1,0*\r\n") + Nul2("\r$PZRQC,-,1,2,0*\r\n");
    EXPECT_EQ(Received(expected.size()), expected);

    d.Click(ui::IDOK);  // closes and deletes itself
    EXPECT_TRUE(host.OpenModeless().empty());
}

TEST_F(FrontPanel, TachCounterStopsAt255AndStartsAgainAtEachOpen) {
    CTachAdjust& tach = OpenTach();
    ui::DialogDriver d(tach);
    // After 260 clicks the counter has stopped at 255, which is shown as a number; 0 shows as
    // default.
    for (int i = 0; i < 260; ++i) d.Click(1807);  // starboard Scale up
    EXPECT_EQ(tach.Counter(1), 255);
    EXPECT_EQ(d.Text(1822), "Scale = 255");
    d.Click(ui::IDCANCEL);
    ASSERT_TRUE(host.OpenModeless().empty());

    CTachAdjust& again = OpenTach();
    // The counters belong to the window, so a new window starts at 0.
    EXPECT_EQ(again.Counter(1), 0);
    EXPECT_EQ(ui::DialogDriver(again).Text(1822), "Scale = default");
    again.DestroyWindow();
    EXPECT_TRUE(unit.Received().empty());  // not connected: nothing sent
}
