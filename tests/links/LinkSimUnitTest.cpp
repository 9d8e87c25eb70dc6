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
#include <functional>
#include <memory>

#include "LinkPeers.h"
#include "app/CData_ViewerDlg.h"
#include "decode/N2kFrameBuilder.h"
#include "decode/N2kHexSentences.h"
#include "decode/StatusSentences.h"
#include "platform/io/SettingsStore.h"
#include "sim/SimUnit.h"
#include "support/ComPortSettings.h"
#include "support/LinkFixtures.h"
#include "support/TempDir.h"
#include "support/TestHost.h"
#include "support/Wait.h"
#include "unit/UnitCommandText.h"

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
    const int threadsAtStart = ThreadCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool serial = c.connectionType == 0;
        // The case before's threads, just joined, may still be leaving /proc.
        const int threadsBefore = ThreadCountSettledAt(threadsAtStart);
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

TEST_F(LinkSimUnit, AFlashThroughABusyGatewayGetsTheUnitsOwnReplies) {
    // 500 frames from the bus wait in the link when a flash operation starts (its reader keeps off the
    // link); the unit's loader answers each command, its stream stopped in flash mode. Each reply read
    // is the unit's, so the table goes to the unit whole.
    ASSERT_TRUE(UseBinaryTcpGatewayWithALongSleep());
    dlg->m_strProjectDir = dir.Path() + "/";
    std::string table = "[TABLE][6800][8][128]\r\n";
    for (int i = 0; i < 128; ++i) table += "db 'LABEL" + std::to_string(100 + i) + "'\r\n";
    dir.Write("labels.txt", table);
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 1);
    ASSERT_TRUE(unit.WaitForPeer(3s));
    unit.Serve({{EngineFrame(1000), 0}});
    ASSERT_TRUE(sink.WaitForTitle(
        [](const std::string& t) { return t.find("Link Time 00:00:01") != std::string::npos; }));

    dlg->m_bFlashing = 1;
    std::string burst;
    for (std::uint32_t k = 0; k < 500; ++k) burst += EngineFrame(2000 + k);
    unit.Serve({{burst, 0}});
    ASSERT_TRUE(Eventually([&] { return unit.UnsentBytes() == 0 && QueuedIn(dlg->m_socket) > 0; }));
    host.AnswerNext(ui::IDYES);
    dlg->LoadFlashFile("labels.txt", "");
    std::vector<std::string> boxes;
    for (const auto& box : host.Boxes()) boxes.push_back(box.text);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Are you sure you want to  Flash Data?",
                                               "Loaded Flash: bytes =1024"}));
    EXPECT_EQ(dlg->m_bFlashing, 0);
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
    // one that lasts is seen as a lost link after about 15 s, the time unanswered probes are allowed
    // (the probes' default count alone would take 21 s).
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
                return !lost ? 8 : after < 10s ? 9 : after > 19s ? 10 : 0;
            }();
            // The child joins its reader and its gateway before it ends: no thread is left running.
            dlg->StopLinksAndCloseHandles();
            gateway.Stop();
            _exit(code);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace {

// The program's switch states 0..11, as "0"/"1" characters.
std::string SwitchStates(CData_ViewerDlg& dlg) {
    std::lock_guard data(dlg.m_mxData);
    std::string states;
    for (int k = 0; k < 12; ++k) states += dlg.m_abSwitchState[static_cast<std::size_t>(k)] == 1 ? '1' : '0';
    return states;
}

// Each switch command form, as the program builds it, and what reads the status that answers it.
struct SwitchForm {
    const char* name;
    int bank;
    std::function<std::string(int k, const std::array<std::uint8_t, 16>& states)> command;
    std::function<void(CData_ViewerDlg&, const std::string& status)> read;
};

std::string AsText(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The bytes of every frame in `bytes`, unstuffed, from the command byte through the checksum.
std::vector<std::vector<std::uint8_t>> FrameBodies(const std::string& bytes) {
    std::vector<std::vector<std::uint8_t>> bodies;
    for (std::size_t at = bytes.find("\x10\x02"); at != std::string::npos; at = bytes.find("\x10\x02", at)) {
        std::vector<std::uint8_t> body;
        std::size_t k = at + 2;
        for (; k + 1 < bytes.size() && !(bytes[k] == 0x10 && bytes[k + 1] == 0x03); ++k) {
            if (bytes[k] == 0x10) ++k;  // 10 10 is one 0x10 byte
            body.push_back(static_cast<std::uint8_t>(bytes[k]));
        }
        bodies.push_back(body);
        at = k;
    }
    return bodies;
}

}  // namespace

TEST_F(LinkSimUnit, EachSwitchCommandFormIsAnsweredAtOnceWithItsBanksStatusAndTheStatusRepeats) {
    const std::vector<SwitchForm> forms = {
        {"hex sentence", 3,
         [](int k, const auto& states) {
             return unit::SwitchHexSentence(3, unit::SwitchStateWord(states, k));
         },
         [](CData_ViewerDlg& d, const std::string& status) { d.ParsePzrqnSentences(status); }},
        {"binary frame", 4,
         [](int k, const auto& states) {
             return AsText(unit::SwitchControlFrame(4, unit::SwitchStateWord(states, k)));
         },
         [](CData_ViewerDlg& d, const std::string& status) {
             d.ParseBinaryN2kFrames(reinterpret_cast<const std::uint8_t*>(status.data()),
                                    static_cast<int>(status.size()));
         }},
        {"transducer sentence", 0,
         [](int k, const auto& states) { return unit::SwitchXdrSentence(k, states[k] == 1); },
         [](CData_ViewerDlg& d, const std::string& status) {
             const decode::StatusFinds finds = decode::FindStatusSentences(status);
             ASSERT_TRUE(finds.hasSwitches) << status;
             EXPECT_NE(decode::CheckNmeaChecksum(status, 0), 0u) << status;
             d.ApplySwitchStatus(finds.switches);
         }},
    };
    ASSERT_TRUE(unit.StartTcp()) << unit.Error();
    unit.SetSwitchStatusPeriod(std::chrono::hours(1));  // only the answers come back
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to = Loopback(unit.Port());
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    ASSERT_TRUE(unit.WaitForPeer(3s));

    std::vector<std::string> lastStatus;
    for (const SwitchForm& form : forms) {
        SCOPED_TRACE(form.name);
        dlg = std::make_unique<CData_ViewerDlg>(host);
        dlg->m_nSwitchBank = form.bank;
        // Switch 0 on, then switch 5 on beside it, then switch 0 off again: each status says so.
        std::array<std::uint8_t, 16> states{};
        std::string status;
        for (const auto& [k, expected] :
             {std::pair{0, "100000000000"}, std::pair{5, "100001000000"}, std::pair{0, "000001000000"}}) {
            WriteFd(client, form.command(k, states));
            status.clear();
            testsupport::Eventually([&] {
                status += ReadFd(client, 1 << 16, 20, 100);
                return status.ends_with("\r\n") || status.ends_with("\x10\x03");
            });
            ASSERT_FALSE(status.empty()) << "no answer to switch " << k;
            {
                std::lock_guard data(dlg->m_mxData);  // as the readers decode
                form.read(*dlg, status);
            }
            EXPECT_EQ(SwitchStates(*dlg), expected);
            states[static_cast<std::size_t>(k)] ^= 1;
        }
        // Binary frames carry right checksums: from the command through the checksum they sum to 0.
        for (const auto& body : FrameBodies(status)) {
            unsigned sum = 0;
            for (std::uint8_t b : body) sum += b;
            EXPECT_EQ(sum % 256, 0u);
        }
        lastStatus.push_back(status);
    }

    // Every bank commanded so far repeats its status each period, in the form of its commands.
    unit.SetSwitchStatusPeriod(100ms);
    std::string repeated;
    EXPECT_TRUE(testsupport::Eventually([&] {
        repeated += ReadFd(client, 1 << 16, 50, 200);
        for (const std::string& status : lastStatus)
            if (repeated.find(status) == std::string::npos) return false;
        return true;
    }));
    ::close(client);
}
