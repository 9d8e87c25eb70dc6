// The switch buttons, the module's status and the switch panel.
#include <gtest/gtest.h>

#include "UnitTestSupport.h"
#include "decode/N2kMessage.h"
#include "platform/ui/headless/DialogDriver.h"
#include "unit/Drelkin.h"

using namespace unittest;

namespace {

// Every test starts in switch mode 0x30 with bank 3 and twelve switches named PUMP 0 to PUMP 11.
class SwitchControl : public UnitFixture {
  protected:
    void SetUp() override {
        UnitFixture::SetUp();
        dlg->m_nSwitchMode = 0x30;
        dlg->m_nSwitchBank = 3;
        for (int k = 0; k < 12; ++k)
            dlg->m_astrSwitchName[static_cast<std::size_t>(k)] = "PUMP " + std::to_string(k);
    }
    void SetStates(std::initializer_list<int> on) {
        // State changes take m_mxData, as the dialog's own readers do.
        std::lock_guard data(dlg->m_mxData);
        dlg->m_abSwitchState.fill(0);
        for (int k : on) dlg->m_abSwitchState[static_cast<std::size_t>(k)] = 1;
    }
    void Status(const std::string& text) {
        std::lock_guard data(dlg->m_mxData);  // as the readers call it
        dlg->ApplySwitchStatus(text);
    }
    // Switch k's button in the main window has the id 1534 + k.
    std::string SwitchImage(int k) const { return ImageOf(1534 + k); }
};

// Each value becomes one byte of the string, for the binary link forms.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

}  // namespace

// Switch 5 is on and pressed, switch 0 is on: the command turns 5 off and keeps 0 on (word FF000001).
struct LinkCase {
    // The link type passed to the connect helper, over a pseudo-terminal when pty is set and over
    // TCP otherwise.
    int type;
    bool pty;
    // What the unit must receive for the press.
    std::string bytes;
};

class SwitchOnEachLink : public SwitchControl, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SwitchOnEachLink, PressSendsTheLinksFormAndShowsThePendingPicture) {
    const LinkCase& c = GetParam();
    if (c.pty)
        ConnectPty(c.type);
    else
        ConnectTcp(c.type);
    // Switches 0 and 5 are on, then switch 5 is pressed.
    SetStates({0, 5});
    dlg->OnBnClickedDrelkin5();
    EXPECT_EQ(Received(c.bytes.size()), c.bytes);
    EXPECT_TRUE(host.Boxes().empty());
    // Until the status arrives, switch 5 shows the pending picture 487, with 488 when pressed, and
    // switch 0 keeps its default picture.
    EXPECT_EQ(SwitchImage(5), "#487");
    EXPECT_EQ(PressedImageOf(1534 + 5), "#488");
    EXPECT_EQ(SwitchImage(0), "DRELKIN0U");
    // The stored state waits for the module's status.
    std::lock_guard data(dlg->m_mxData);
    EXPECT_EQ(dlg->m_abSwitchState[5], 1);
}

// Types 3 and 4 send the same bytes, one over a pseudo-terminal and one over TCP; each case is
// named by its type.
INSTANTIATE_TEST_SUITE_P(
    Links, SwitchOnEachLink,
    ::testing::Values(
        LinkCase{0, true, "\r$IIXDR,S,OFF ,R,SW5     5,*66\r"},
        LinkCase{1, false, "$PZRQN,01F20E,00000000,FF,03010000FFFFFFFF*22\r\n"},
        LinkCase{3, true, Bytes({0x10, 0x02, 0x94, 0x0E, 0x07, 0x0E, 0xF2, 0x01, 0xFF, 0x08, 0x03,
                                 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x4F, 0x10, 0x03})},
        LinkCase{4, false, Bytes({0x10, 0x02, 0x94, 0x0E, 0x07, 0x0E, 0xF2, 0x01, 0xFF, 0x08, 0x03,
                                  0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x4F, 0x10, 0x03})}),
    [](const auto& info) { return "Type" + std::to_string(info.param.type); });

TEST_F(SwitchControl, NothingHappensOutsideTheCommandModesOrWhileDisconnected) {
    // On the broken link any send would show an error box, so having no box proves that these
    // modes send nothing.
    for (int mode : {0x00, 0x10, 0x20}) {
        ConnectBroken();
        dlg->m_nSwitchMode = mode;
        dlg->OnBnClickedDrelkin0();
    }
    // Mode 0x40 does send, as the next test shows, but not while disconnected.
    dlg->m_nSwitchMode = 0x40;
    dlg->m_bConnected = 0;
    dlg->OnBnClickedDrelkin0();
    EXPECT_TRUE(host.Boxes().empty());  // a send on the broken link would have shown one
    EXPECT_EQ(SwitchImage(0), "DRELKIN0U");
}

TEST_F(SwitchControl, FailedSendShowsTheCodeAndNoPendingPicture) {
    ConnectBroken();
    dlg->m_nSwitchMode = 0x40;
    dlg->OnBnClickedDrelkin11();
    const auto boxes = host.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Unable to write to serial port: code =" + std::to_string(EBADF));
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(SwitchImage(11), "DRELKIN11U");
}

TEST_F(SwitchControl, StatusSetsStatesAndPicturesOnTheWindowThread) {
    ConnectBroken();
    dlg->m_nSwitchMode = 0x40;
    SetStates({2});
    // Each character is one switch: 1 is on, 0 is off and x leaves the switch alone. Switch 2 was
    // on and goes off.
    Status("1x0000000000");  // switch 0 on, switch 1 unreadable, switch 2 off
    {
        std::lock_guard data(dlg->m_mxData);
        EXPECT_EQ(dlg->m_abSwitchState[0], 1);
        EXPECT_EQ(dlg->m_abSwitchState[1], 0);
        EXPECT_EQ(dlg->m_abSwitchState[2], 0);
    }
    // The states change at once, but the pictures change only when the host runs the posted work.
    EXPECT_EQ(SwitchImage(0), "DRELKIN0U");  // not before the posted work runs
    host.RunPosted();
    // On shows 346 (347 pressed) and off shows 348 (349 pressed); switch 1 keeps its default.
    EXPECT_EQ(SwitchImage(0), "#346");
    EXPECT_EQ(PressedImageOf(1534), "#347");
    EXPECT_EQ(SwitchImage(1), "DRELKIN1U");
    EXPECT_EQ(SwitchImage(2), "#348");
    EXPECT_EQ(PressedImageOf(1536), "#349");

    // A pending picture stays while the status repeats the old state, and goes when it changes.
    dlg->SetSwitchButtonImages(3, 487, 488);
    Status("100000000000");
    // Switch 3 is already off, so nothing is posted and its pending picture stays.
    EXPECT_EQ(host.PendingPosts(), 0u);
    EXPECT_EQ(SwitchImage(3), "#487");
    // Four characters turn switch 3 on, which is a change, so it gets the on picture.
    Status("1001");
    host.RunPosted();
    EXPECT_EQ(SwitchImage(3), "#346");

    // A short text changes only the switches it has; after the window is gone nothing is touched.
    dlg->m_pMainDialog = nullptr;
    // "0" turns switch 0 off and leaves switches 1 to 11 as they were, switch 3 included.
    Status("0");
    host.RunPosted();
    EXPECT_EQ(SwitchImage(0), "#346");
    std::lock_guard data(dlg->m_mxData);
    EXPECT_EQ(dlg->m_abSwitchState[0], 0);
    EXPECT_EQ(dlg->m_abSwitchState[3], 1);
}

TEST_F(SwitchControl, PanelShowsTheStatesAndSendsThroughTheMainWindow) {
    ConnectTcp(1);
    SetStates({1, 4});
    dlg->OpenSwitchPanel();
    const auto open = host.OpenModeless();
    ASSERT_EQ(open.size(), 1u);
    auto& panel = dynamic_cast<CDrelkin&>(*open.back());
    ui::DialogDriver d(panel);
    EXPECT_EQ(panel.GetWindowText(), "Drelkin");
    EXPECT_EQ(d.Text(1068), "PUMP 0");
    EXPECT_EQ(d.Text(1079), "PUMP 11");
    // Off switches show 473, and on ones show 471 with 472 when pressed; switches 1 and 4 are on.
    EXPECT_EQ(panel.GetDlgItem(1534).Images()[0].name, "#473");
    EXPECT_EQ(panel.GetDlgItem(1535).Images()[0].name, "#471");
    EXPECT_EQ(panel.GetDlgItem(1535).Images()[1].name, "#472");
    EXPECT_EQ(panel.GetDlgItem(1538).Images()[0].name, "#471");
    EXPECT_EQ(panel.GetDlgItem(ui::IDOK).Images()[0].name, "PREFOKU");

    ASSERT_TRUE(d.Click(1535));  // switch 1: on -> off here, and its command goes out
    EXPECT_EQ(panel.State(1), 0);
    EXPECT_EQ(panel.GetDlgItem(1535).Images()[0].name, "#473");
    // The panel's press goes out through the main window's link, 47 bytes, and puts the pending
    // picture on the main window's switch 1.
    EXPECT_EQ(Received(47), "$PZRQN,01F20E,00000000,FF,03000100FFFFFFFF*22\r\n");
    EXPECT_EQ(SwitchImage(1), "#487");

    // Later status does not reach the panel's own copy.
    Status("000000000000");
    host.RunPosted();
    EXPECT_EQ(panel.State(4), 1);
    d.Click(ui::IDOK);
    EXPECT_TRUE(host.OpenModeless().empty());
}

TEST_F(SwitchControl, PanelPressWhileDisconnectedOnlyTogglesThePanel) {
    dlg->OpenSwitchPanel();
    auto& panel = dynamic_cast<CDrelkin&>(*host.OpenModeless().back());
    // 1545 is switch 11 in the panel: 1534 + 11.
    ui::DialogDriver(panel).Click(1545);
    EXPECT_EQ(panel.State(11), 1);
    EXPECT_EQ(panel.GetDlgItem(1545).Images()[0].name, "#471");
    EXPECT_EQ(SwitchImage(11), "DRELKIN11U");
    EXPECT_TRUE(host.Boxes().empty());
    panel.DestroyWindow();
    EXPECT_TRUE(host.OpenModeless().empty());
}

namespace {

std::string Sentence(const std::string& body) {
    unsigned x = 0;
    // XOR checksum of every byte of the body, printed as two upper-case hex digits after the *. x
    // stays below 256, so three chars hold the digits and the NUL.
    for (char c : body) x ^= static_cast<unsigned char>(c);
    char sum[3];
    std::snprintf(sum, sizeof sum, "%02X", x);
    return "$" + body + "*" + sum + "\r\n";
}

}  // namespace

TEST_F(SwitchControl, StatusArrivesFromTheStreamAndFromTheOwnBanksMessage) {
    const std::string status = Sentence("PZRQS,S,1010000000000000,SWITCH MODULE STATUS");
    // The buffer size lets one read take both copies of the sentence.
    dlg->m_nTcpBufferSize = static_cast<int>(2 * status.size());  // one read takes both
    ConnectTcp(1);
    unit.Serve({{status + status, 0}});
    ASSERT_TRUE(unittest::Eventually([&] {
        std::lock_guard data(dlg->m_mxData);
        return dlg->m_abSwitchState[2] == 1;
    }));
    host.RunPosted();
    EXPECT_EQ(SwitchImage(0), "#346");
    // Switch 1 was already off, so the status changes nothing there and its default picture stays.
    EXPECT_EQ(SwitchImage(1), "DRELKIN1U");
    EXPECT_EQ(SwitchImage(2), "#346");

    // PGN 127501 of bank 3: indicators 1 and 2 off, 3 on, 4 on.
    decode::N2kMessage msg;
    msg.pgn = 127501;
    msg.payload[0] = 3;
    // 0x50 holds two bits per indicator, starting at the low end: 00 and 00 for indicators 1 and 2
    // (off), then 01 and 01 for 3 and 4 (on). Bank 3 matches m_nSwitchBank.
    msg.payload[1] = 0x50;
    {
        std::lock_guard data(dlg->m_mxData);
        dlg->FormatN2kMessage(msg);
        EXPECT_EQ(dlg->m_abSwitchState[0], 0);
        EXPECT_EQ(dlg->m_abSwitchState[3], 1);
    }
    host.RunPosted();
    // Switch 0 went from on to off and switch 3 from off to on, while switch 2 was already on.
    EXPECT_EQ(SwitchImage(0), "#348");
    EXPECT_EQ(SwitchImage(3), "#346");
}
