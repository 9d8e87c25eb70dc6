// CONNECT against the simulated unit: its stream reaches the gauges and the title, and its answers
// reach the program, over a loopback TCP gateway and over a pseudo-terminal COM port.
#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "LinkPeers.h"
#include "app/CData_ViewerDlg.h"
#include "decode/N2kFrameBuilder.h"
#include "platform/io/SettingsStore.h"
#include "sim/SimUnit.h"
#include "support/ComPortSettings.h"
#include "support/LinkFixtures.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

using namespace linktest;

namespace {

class LinkSimUnit : public ::testing::Test {
  protected:
    void SetUp() override {
        dlg = std::make_unique<CData_ViewerDlg>(host);
        dlg->m_readerSink.Set(fixtures::Lent(sink));
        dlg->m_nReaderSleepMs = 20;
        ShowChannel5(*dlg);
    }
    // The unit as a binary TCP gateway, read with a reader sleep far longer than any wait of a test:
    // values that come in time came without one.
    bool UseBinaryTcpGatewayWithALongSleep() {
        if (!unit.StartTcp()) return false;
        dlg->m_strIPAddress = "127.0.0.1";
        dlg->m_nTcpPort = unit.Port();
        dlg->m_nConnectionType = 4;
        dlg->m_nReaderSleepMs = 60000;
        return true;
    }
    bool CommandSeen(const std::string& command) const {
        for (const std::string& c : unit.Commands()) {
            if (c == command) return true;
        }
        return false;
    }

    TempDir dir;
    TestHost host;
    RecordingSink sink;
    sim::SimUnit unit;
    std::unique_ptr<CData_ViewerDlg> dlg;
};

}  // namespace

TEST_F(LinkSimUnit, TcpGatewayStreamIsDecodedAndItsAnswerIsTheReply) {
    ASSERT_TRUE(unit.StartTcp()) << unit.Error();
    dlg->m_strIPAddress = "127.0.0.1";
    dlg->m_nTcpPort = unit.Port();
    dlg->m_nConnectionType = 1;
    const std::string stream = kUnitStream + kUnitVersion;
    {  // one read takes the whole stream, so it ends without waiting out the quiet time
        std::lock_guard data(dlg->m_mxData);
        dlg->m_nTcpBufferSize = static_cast<int>(stream.size());
    }
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 1);
    ASSERT_TRUE(unit.WaitForPeer(3s));

    // The network reader takes a transducer sentence only once more text follows it.
    // Pieces that cut the sentences apart, a few milliseconds between them.
    const sim::ChunkPlan plan = sim::CutPlan(stream, {10, 25}, 5);
    unit.Serve(plan);
    EXPECT_TRUE(WaitForDecodedStream(*dlg, sink));
    ASSERT_TRUE(unit.WaitForChunksSent(plan.size(), 3s));

    EXPECT_EQ(dlg->SendToUnit("$PZRQC,E\r", 9, 1), 0);
    EXPECT_EQ(std::string(dlg->m_szUnitReply.data()), "ERASED FLASH    ");
    EXPECT_TRUE(CommandSeen("$PZRQC,E"));

    dlg->OnBnClickedConnect();
    EXPECT_EQ(dlg->m_bConnected, 0);
    EXPECT_TRUE(unit.WaitForNoPeer(3s));
}

TEST_F(LinkSimUnit, PtyComPortStreamIsDecodedAfterPassThroughAndItsAnswerIsTheReply) {
    ASSERT_TRUE(unit.StartPty()) << unit.Error();
    const std::string settings = dir.File("tavix.ini");
    ASSERT_TRUE(MapComPort(settings, 5, unit.PtyPath()));
    dlg->m_strSettingsPath = settings;
    dlg->m_nComPort = 4;  // COM5
    dlg->m_nConnectionType = 0;
    dlg->m_bPassthrough = 1;
    {  // the reader reads this setting under the data lock
        std::lock_guard data(dlg->m_mxData);
        dlg->m_nSerialBufferSize = 26;  // two whole reads of the unit's stream
    }
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 1);
    EXPECT_TRUE(host.Boxes().empty());
    ASSERT_TRUE(unit.WaitForCommands(1, 3s));
    EXPECT_TRUE(CommandSeen("$PZRQC,Z"));

    // Served once the pass-through command's purge is behind us, in pieces that cut the sentences apart.
    const sim::ChunkPlan plan = sim::CutPlan(kUnitStream, {10, 25}, 5);
    unit.Serve(plan);
    EXPECT_TRUE(WaitForDecodedStream(*dlg, sink));
    ASSERT_TRUE(unit.WaitForChunksSent(plan.size(), 3s));

    EXPECT_EQ(dlg->SendToUnit("$PZRQC,E\r", 9, 1), 0);
    EXPECT_EQ(std::string(dlg->m_szUnitReply.data()), "ERASED FLASH    ");
    EXPECT_TRUE(CommandSeen("$PZRQC,E"));

    dlg->OnBnClickedConnect();
    EXPECT_EQ(dlg->m_bConnected, 0);
    EXPECT_TRUE(unit.WaitForNoPeer(3s));
}

namespace {

// An engine message (PGN 127488) from the bus, as a gateway's binary frame.
std::string EngineFrame(std::uint32_t stampMs) {
    const std::uint8_t data[] = {0x00, 0xA0, 0x0F, 0, 0, 0, 0, 0};
    decode::N2kFrameFields fields;
    fields.pgn = 127488;
    fields.timestamp = stampMs;
    fields.data = data;
    const auto frame = decode::BuildN2kFrame(decode::kFrameReceived, fields);
    return std::string(frame.begin(), frame.end());
}

}  // namespace

TEST_F(LinkSimUnit, AUnitThatGoesAwayIsALostLinkThatEndsTheReaderAndConnectConnectsAgain) {
    // Each kind: the unit serves, is decoded, then goes away (its process ends: the socket or the
    // pseudo-terminal closes). The title says so within 3 s, the reader and handles end, and CONNECT
    // connects to the unit once it is back.
    struct Case {
        const char* name;
        int connectionType;
        std::string stream;
        std::string decodedTitle;  // a part of the title once the stream is decoded
        std::string lostTitle;
    };
    const Case cases[] = {
        {"serial text", 0, kUnitStream, "1.04", "1.04 link lost"},
        {"tcp text", 1, kUnitStream + kUnitVersion, "1.04", "1.04,X*6 link lost"},  // its version rule
        {"tcp binary", 4, EngineFrame(7000), "Link Time 00:00:07", "recieving.. NMEA 2000: link lost"},
    };
    const std::string settings = dir.File("tavix.ini");
    dlg->m_strSettingsPath = settings;
    dlg->m_nComPort = 4;  // COM5
    dlg->m_strIPAddress = "127.0.0.1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool serial = c.connectionType == 0;
        const int threadsBefore = ThreadCount();
        const int fdsBefore = OpenFdCount();
        std::uint16_t port = 0;
        for (int round = 0; round < 2; ++round) {
            sink.Clear();
            auto peer = std::make_unique<sim::SimUnit>();
            ASSERT_TRUE(serial ? peer->StartPty() : peer->StartTcp(port)) << peer->Error();
            port = peer->Port();
            if (serial) {
                ASSERT_TRUE(MapComPort(settings, 5, peer->PtyPath()));
            }
            dlg->m_nTcpPort = port;
            dlg->m_nConnectionType = c.connectionType;
            {
                std::lock_guard data(dlg->m_mxData);
                dlg->m_nSerialBufferSize = static_cast<int>(kUnitVersion.size());
                dlg->m_nTcpBufferSize = static_cast<int>(c.stream.size());
            }
            dlg->OnBnClickedConnect();  // the second round: CONNECT connects again
            ASSERT_EQ(dlg->m_bConnected, 1);
            ASSERT_TRUE(peer->WaitForPeer(3s));
            peer->Serve({{c.stream, 0}});
            ASSERT_TRUE(sink.WaitForTitle(
                [&](const std::string& t) { return t.find(c.decodedTitle) != std::string::npos; }));

            const auto gone = std::chrono::steady_clock::now();
            peer.reset();
            EXPECT_TRUE(sink.WaitForTitle([&](const std::string& t) { return t == c.lostTitle; }, 3s))
                << sink.LastTitle();
            EXPECT_LT(std::chrono::steady_clock::now() - gone, 3s);
            // The window's thread ends the link as CONNECT would, and leaves the title as it is.
            EXPECT_TRUE(Eventually([&] {
                host.RunPosted();
                return dlg->m_bConnected == 0;
            }));
            EXPECT_EQ(dlg->m_nConnectBitmap, 170);
            EXPECT_EQ(dlg->WindowTitle(), c.lostTitle);
            EXPECT_FALSE(dlg->m_hSerialThread.Running());
            EXPECT_FALSE(dlg->m_hTcpThread.Running());
            EXPECT_EQ(ThreadCountSettledAt(threadsBefore), threadsBefore);
            EXPECT_EQ(OpenFdCount(), fdsBefore);
        }
        EXPECT_TRUE(host.Boxes().empty());
    }
}

TEST_F(LinkSimUnit, TheFirstNetworkReadRunsRightAfterConnecting) {
    // A reader sleep far longer than the wait for the title: the first values come without one.
    ASSERT_TRUE(UseBinaryTcpGatewayWithALongSleep());
    unit.Serve({{EngineFrame(1000), 0}});
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 1);
    EXPECT_TRUE(
        sink.WaitForTitle([](const std::string& t) { return t.find("Link Time") != std::string::npos; }));
    dlg->OnBnClickedConnect();
    EXPECT_EQ(dlg->m_bConnected, 0);
}

TEST_F(LinkSimUnit, ASlowTcpGatewaysFramesAreShownAsTheyCome) {
    // One frame at a time on the default read size, the next sent only once the last is shown: each
    // reaches the title on its own, not once the read size has gathered (the link's wait is a minute,
    // so a read holding on for more bytes would show nothing for that long). The read itself waits for
    // the next frame: no reader sleep comes between them. No clock: a loaded machine only shows later.
    ASSERT_TRUE(UseBinaryTcpGatewayWithALongSleep());
    dlg->m_nNetworkWaitMs = 60000;
    ASSERT_GT(dlg->m_nTcpBufferSize, static_cast<int>(3 * EngineFrame(1000).size()));
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 1);
    ASSERT_TRUE(unit.WaitForPeer(3s));
    int frame = 0;
    for (const char* shown : {"Link Time 00:00:01", "Link Time 00:00:02", "Link Time 00:00:03"}) {
        SCOPED_TRACE(shown);
        const std::size_t sentBefore = unit.ChunksSent();
        unit.Serve({{EngineFrame(++frame * 1000), 0}});
        EXPECT_TRUE(
            sink.WaitForTitle([&](const std::string& t) { return t.find(shown) != std::string::npos; }, 30s));
        EXPECT_LE(unit.ChunksSent(), sentBefore + 1) << "shown only after later frames came";
    }
    dlg->OnBnClickedConnect();
}

namespace {

// Sets the loopback interface of this process's network namespace up or down.
bool SetLoopback(bool up) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (ok) {
        request.ifr_flags = static_cast<short>(up ? request.ifr_flags | IFF_UP : request.ifr_flags & ~IFF_UP);
        ok = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    ::close(fd);
    return ok;
}

// Whether this process may make a network namespace of its own (root, or the capability).
bool CanMakeNetworkNamespace() {
    const pid_t child = ::fork();
    if (child == 0) _exit(::unshare(CLONE_NEWNET) == 0 ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

}  // namespace

TEST_F(LinkSimUnit, AGatewayThatVanishesWithoutClosingIsALostLinkButAShortStallIsNot) {
    // A gateway whose power or cable goes sends no close. In a network namespace of its own the test
    // takes the loopback interface down under an open link: nothing more arrives and nothing answers.
    // A stall of a few seconds (a Wi-Fi drop-out, played here as a fixed outage) leaves the link open;
    // one that lasts is seen as a lost link after about 15 s.
    if (!CanMakeNetworkNamespace()) GTEST_SKIP() << "no network namespace can be made here";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            sim::SimUnit gateway;
            const int code = [&] {
                if (::unshare(CLONE_NEWNET) != 0 || !SetLoopback(true)) return 2;
                if (!gateway.StartTcp()) return 3;
                dlg->m_strIPAddress = "127.0.0.1";
                dlg->m_nTcpPort = gateway.Port();
                dlg->m_nConnectionType = 4;
                dlg->OnBnClickedConnect();
                if (dlg->m_bConnected != 1 || !gateway.WaitForPeer(3s)) return 4;
                const auto shown = [&](const char* part) {
                    return sink.WaitForTitle(
                        [&](const std::string& t) { return t.find(part) != std::string::npos; });
                };
                gateway.Serve({{EngineFrame(7000), 0}});
                if (!shown("Link Time 00:00:07")) return 5;

                if (!SetLoopback(false)) return 6;
                std::this_thread::sleep_for(6s);
                if (!SetLoopback(true)) return 6;
                gateway.Serve({{EngineFrame(8000), 0}});
                if (!shown("Link Time 00:00:08")) return 7;

                if (!SetLoopback(false)) return 6;
                const auto gone = std::chrono::steady_clock::now();
                const bool lost = sink.WaitForTitle(
                    [](const std::string& t) { return t == "recieving.. NMEA 2000: link lost"; }, 30s);
                const auto after = std::chrono::steady_clock::now() - gone;
                std::fprintf(stderr, "title: %s after %lld ms\n", sink.LastTitle().c_str(),
                             static_cast<long long>(
                                 std::chrono::duration_cast<std::chrono::milliseconds>(after).count()));
                return !lost ? 8 : after < 10s ? 9 : 0;
            }();
            // The child joins its reader and its gateway before it ends: no thread is left running.
            dlg->StopLinksAndCloseHandles();
            gateway.Stop();
            _exit(code);
        },
        ::testing::ExitedWithCode(0), "");
}
