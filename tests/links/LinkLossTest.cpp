// A link that is lost, or open but silent for the watchdog's time, takes its values off the page: the
// draw list is empty, the switches are unknown, no alarm blinks or beeps, and nothing goes to the unit.
// CONNECT, or the silent link's next values, bring them back; DISCONNECT leaves them. The silence is
// counted on a manual clock, so no test waits for it.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <functional>
#include <memory>

#include "LinkPeers.h"
#include "app/CData_ViewerDlg.h"
#include "app/MainWindow.h"
#include "platform/ui/BitmapButton.h"
#include "support/ComPortSettings.h"
#include "support/LinkFixtures.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

using namespace linktest;

namespace {

// The unit's version, its switch status (switches 0..2 on) and a reading for channel 5, then the version
// again: the network reader takes a sentence only once more text follows it.
const std::string kValues = kUnitVersion + fixtures::Pzrqs('S', "1110000000000000") + kUnitXdr + kUnitVersion;

class LinkLoss : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every picture "loads": a button keeps the name it was given, which the tests read.
        ui::SetButtonImageLoader([](const std::string& name) -> std::optional<ui::ButtonImage> {
            return ui::ButtonImage{nullptr, 32, 32, name};
        });
        dlg = std::make_unique<CData_ViewerDlg>(host, clock);
        dlg->m_strIPAddress = "127.0.0.1";
        dlg->m_readerSink.Set(fixtures::Lent(sink));
        dlg->m_nReaderSleepMs = 20;
        dlg->m_nNetworkWaitMs = 20;
        ShowChannel5(*dlg);
        // Channel 5 (level 0x80) is outside its alarm window 0..10: it blinks and beeps.
        dlg->m_tblOptions[24] = 0x80;
        dlg->m_tblOptions[64 + 10] = 0;
        dlg->m_tblOptions[65 + 10] = 10;
        dlg->m_tblOptions[160 + 5] = 2;
        window.Create();
        for (int k = 0; k < 12; ++k) dlg->m_abtn[CData_ViewerDlg::kBtnSwitch0 + k].AutoLoad(1534 + k, window);
        dlg->m_pMainDialog = &window;
    }
    void TearDown() override {
        if (dlg->m_bConnected == 1) dlg->OnBnClickedConnect();
        dlg->m_pMainDialog = nullptr;
        dlg.reset();
        ui::SetButtonImageLoader(nullptr);
    }

    void Connect() {
        sink.Clear();
        dlg->OnBnClickedConnect();
        ASSERT_EQ(dlg->m_bConnected, 1);
    }
    // Sends kValues: channel 5's gauge is drawn, its alarm beeps, and the switches' status reaches the
    // buttons.
    void SendValuesAndSeeThem(const std::function<void(const std::string&)>& send) {
        const std::size_t beeps = host.Beeps().size();
        send(kValues);
        // The title comes once the cycle has decoded; the value text blinks, so the gauge is looked for.
        ASSERT_TRUE(
            sink.WaitForTitle([](const std::string& t) { return t.find("1.04") != std::string::npos; }));
        ASSERT_TRUE(Eventually([&] {
            std::lock_guard data(dlg->m_mxData);
            return dlg->m_anDrawKind[5] == 8;
        }));
        EXPECT_GT(host.Beeps().size(), beeps);
        ASSERT_TRUE(Eventually([&] {
            std::lock_guard data(dlg->m_mxData);
            return dlg->m_abSwitchState[2] == 1;
        }));
        host.RunPosted();
        EXPECT_EQ(SwitchImage(0), "#346");
        EXPECT_EQ(SwitchImage(2), "#346");
    }
    // The page as it is before the first value: nothing in the draw list, no switch known, no blink; the
    // window was asked for a full redraw (more than fullRepaints).
    void ExpectNoValues(int fullRepaints) {
        {
            std::lock_guard data(dlg->m_mxData);
            for (const auto* list :
                 {&dlg->m_anDrawKind, &dlg->m_anDrawLevel, &dlg->m_anDrawX, &dlg->m_anDrawY})
                EXPECT_EQ(*list, (std::array<int, 16>{}));
            EXPECT_EQ(dlg->m_abSwitchState, (std::array<std::uint8_t, 16>{}));
            EXPECT_EQ(dlg->m_abBlink, (std::array<std::uint8_t, 16>{}));
        }
        EXPECT_TRUE(Eventually([&] { return sink.FullRepaints() > fullRepaints; }));
        host.RunPosted();
        for (int k = 0; k < 12; ++k) EXPECT_EQ(SwitchImage(k), "DRELKIN" + std::to_string(k) + "U");
    }
    // Lets the cycle that showed the last values end, then moves the clock on by the watchdog's time.
    void SilenceFor(std::uint64_t ms) {
        const long seen = clock.msReads;
        ASSERT_TRUE(Eventually([&] { return clock.msReads >= seen + 2; }));
        clock.AdvanceMs(ms);
    }
    void LetACycleRun() { ASSERT_TRUE(LetCyclesRun(clock)); }
    bool TitleSays(const std::string& end) {
        return sink.WaitForTitle([&](const std::string& t) { return t.ends_with(end); });
    }
    std::string SwitchImage(int k) const { return window.GetDlgItem(1534 + k).Images()[0].name; }

    TestHost host;
    CountingClock clock{1'796'819'696, 1000};
    RecordingSink sink;
    ui::Dialog window{host, MainWindowTemplate()};
    std::unique_ptr<CData_ViewerDlg> dlg;
};

}  // namespace

TEST_F(LinkLoss, DisconnectKeepsTheValuesALostLinkTakesThemAndConnectBringsThemBack) {
    TcpListener unit;
    dlg->m_nTcpPort = unit.port;
    dlg->m_nConnectionType = 1;
    const auto send = [&](const std::string& bytes) { WriteFd(unit.peer, bytes); };
    Connect();
    ASSERT_TRUE(unit.Accept());
    SendValuesAndSeeThem(send);

    // DISCONNECT: the values stay, the title says so.
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 0);
    EXPECT_EQ(sink.LastTitle(), "disconnected");
    {
        std::lock_guard data(dlg->m_mxData);
        EXPECT_EQ(dlg->m_anDrawKind[5], 8);
        EXPECT_EQ(dlg->m_abSwitchState[0], 1);
    }
    host.RunPosted();
    EXPECT_EQ(SwitchImage(0), "#346");

    // The gateway sends, then closes its side: the link is lost and its values go.
    Connect();
    ASSERT_TRUE(unit.Accept());
    SendValuesAndSeeThem(send);
    const std::size_t beeps = host.Beeps().size();
    const int fullRepaints = sink.FullRepaints();
    ::shutdown(unit.peer, SHUT_WR);
    ASSERT_TRUE(TitleSays(" link lost")) << sink.LastTitle();
    ExpectNoValues(fullRepaints);
    EXPECT_TRUE(Eventually([&] {
        host.RunPosted();
        return dlg->m_bConnected == 0;
    }));
    EXPECT_EQ(host.Beeps().size(), beeps);
    EXPECT_EQ(ReadFd(unit.peer), "");  // nothing was sent to the unit; the link has closed

    // CONNECT: the first values bring the gauges back.
    Connect();
    ASSERT_TRUE(unit.Accept());
    SendValuesAndSeeThem(send);
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(LinkLoss, AnOpenLinkSilentForTheWatchdogShowsNoDataUntilItsNextValues) {
    struct Case {
        const char* name;
        int type;
    };
    for (const Case& c : {Case{"tcp", 1}, Case{"udp", 6}}) {
        SCOPED_TRACE(c.name);
        const bool tcp = c.type == 1;
        TcpListener gateway;
        UdpPeer sender;
        dlg->m_nConnectionType = c.type;
        dlg->m_nTcpPort = tcp ? gateway.port : FreeUdpPort();
        const auto send = [&](const std::string& bytes) {
            if (tcp)
                WriteFd(gateway.peer, bytes);
            else
                sender.SendTo(static_cast<std::uint16_t>(dlg->m_nTcpPort), bytes);
        };
        Connect();
        if (tcp) {
            ASSERT_TRUE(gateway.Accept());
        }
        SendValuesAndSeeThem(send);
        std::string live;
        {
            std::lock_guard data(dlg->m_mxData);
            live = dlg->WindowTitle();
        }
        const std::size_t beeps = host.Beeps().size();
        const int fullRepaints = sink.FullRepaints();

        // Short of the watchdog's time the values stay.
        SilenceFor(links::kNoDataWatchdogMs - 1);
        LetACycleRun();
        {
            std::lock_guard data(dlg->m_mxData);
            EXPECT_EQ(dlg->m_anDrawKind[5], 8);
        }
        clock.AdvanceMs(1);
        ASSERT_TRUE(TitleSays(" no data")) << sink.LastTitle();
        EXPECT_EQ(sink.LastTitle(),
                  live.substr(0, live.size() - std::string("connected").size()) + "no data");
        ExpectNoValues(fullRepaints);
        EXPECT_EQ(dlg->m_bConnected, 1);  // the link stays open
        EXPECT_TRUE(dlg->m_hTcpThread.Running());
        EXPECT_EQ(host.Beeps().size(), beeps);
        EXPECT_EQ(tcp ? ReadFd(gateway.peer, 1, 100, 300) : sender.Receive(300), "");  // nothing sent

        // The next values bring the gauges and the title back.
        sink.Clear();
        SendValuesAndSeeThem(send);
        EXPECT_TRUE(sink.WaitForTitle([&](const std::string& t) { return t == live; })) << sink.LastTitle();
        dlg->OnBnClickedConnect();
        ASSERT_EQ(dlg->m_bConnected, 0);
    }
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(LinkLoss, ABinaryLinkSilentFromTheStartNamesItselfInItsNoData) {
    // The silence counts from CONNECT: a gateway that never sends is found as one that stopped.
    dlg->m_nConnectionType = 7;
    dlg->m_nTcpPort = FreeUdpPort();
    clock.AdvanceMs(60000);  // the program ran a minute before
    Connect();
    clock.AdvanceMs(links::kNoDataWatchdogMs - 1);
    LetACycleRun();
    EXPECT_EQ(sink.LastTitle(), "connected");
    clock.AdvanceMs(1);
    EXPECT_TRUE(sink.WaitForTitle([](const std::string& t) { return t == "NMEA 2000: no data"; }))
        << sink.LastTitle();
    EXPECT_EQ(dlg->m_bConnected, 1);
}

TEST_F(LinkLoss, BytesTooFewForASerialReadStillCountAsHeard) {
    // A serial link reads only whole reads of its size: bytes that wait in the port's queue show the link
    // is alive, so its silence counts from them.
    PtyPair port;
    ASSERT_FALSE(port.name.empty());
    TempDir dir;
    const std::string settings = dir.File("tavix.ini");
    ASSERT_TRUE(MapComPort(settings, 5, port.name));
    dlg->m_strSettingsPath = settings;
    dlg->m_nComPort = 4;  // COM5
    dlg->m_nConnectionType = 0;
    Connect();

    SilenceFor(20000);
    WriteFd(port.master, "$PZRQS");  // fewer than the 700 bytes a read takes
    LetACycleRun();
    clock.AdvanceMs(20000);  // 40 s since the link opened, 20 s since those bytes
    LetACycleRun();
    for (const std::string& title : sink.Titles()) EXPECT_FALSE(title.ends_with("no data")) << title;
    clock.AdvanceMs(10000);
    EXPECT_TRUE(TitleSays("no data")) << sink.LastTitle();
}

TEST_F(LinkLoss, ANewLinksValuesAfterNoDataNeverBringBackATitleOfAnEarlierLink) {
    // A binary gateway shows its link time, goes silent, and is disconnected. A text gateway connected
    // next goes silent too: its first values give back its own title, not the earlier link's time.
    UdpPeer sender;
    dlg->m_nConnectionType = 7;
    dlg->m_nTcpPort = FreeUdpPort();
    Connect();
    sender.SendTo(static_cast<std::uint16_t>(dlg->m_nTcpPort), EngineFrame(3723000));
    ASSERT_TRUE(TitleSays("Link Time 01:02:03; N2K Packets 1  ")) << sink.LastTitle();
    SilenceFor(links::kNoDataWatchdogMs);
    ASSERT_TRUE(TitleSays("NMEA 2000: no data")) << sink.LastTitle();
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 0);

    dlg->m_nConnectionType = 6;
    dlg->m_nTcpPort = FreeUdpPort();
    Connect();
    SilenceFor(links::kNoDataWatchdogMs);
    ASSERT_TRUE(TitleSays("no data")) << sink.LastTitle();
    sink.Clear();
    SendValuesAndSeeThem(
        [&](const std::string& bytes) { sender.SendTo(static_cast<std::uint16_t>(dlg->m_nTcpPort), bytes); });
    EXPECT_TRUE(sink.WaitForTitle([](const std::string& t) { return t.ends_with("connected"); }))
        << sink.LastTitle();
    for (const std::string& title : sink.Titles()) EXPECT_EQ(title.find("Link Time"), std::string::npos);
}

TEST_F(LinkLoss, AFlashOperationKeepsTheLinkHeardAndItsSilenceCountsFromTheFlashsEnd) {
    // A flash operation owns the link while its reader keeps off it: however long it takes, the link is
    // in use, and once it ends the silence counts from then.
    TcpListener gateway;
    dlg->m_nTcpPort = gateway.port;
    dlg->m_nConnectionType = 1;
    Connect();
    ASSERT_TRUE(gateway.Accept());
    SendValuesAndSeeThem([&](const std::string& bytes) { WriteFd(gateway.peer, bytes); });
    dlg->m_bFlashing = 1;
    LetACycleRun();
    clock.AdvanceMs(2 * links::kNoDataWatchdogMs);
    LetACycleRun();
    dlg->m_bFlashing = 0;
    LetACycleRun();
    clock.AdvanceMs(links::kNoDataWatchdogMs - 1);
    LetACycleRun();
    for (const std::string& title : sink.Titles()) EXPECT_FALSE(title.ends_with("no data")) << title;
    {
        std::lock_guard data(dlg->m_mxData);
        EXPECT_EQ(dlg->m_anDrawKind[5], 8);
    }
    clock.AdvanceMs(1);
    EXPECT_TRUE(TitleSays(" no data")) << sink.LastTitle();
}
