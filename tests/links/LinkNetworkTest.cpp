// The TCP and UDP links on 127.0.0.1: CONNECT, the reader, receiving with its wait, commands and
// their replies, and where UDP replies go.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <limits>
#include <memory>
#include <set>

#include "LinkPeers.h"
#include "app/CData_ViewerDlg.h"
#include "links/NetworkReceive.h"
#include "support/LinkFixtures.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

using namespace linktest;

namespace {

class LinkNetwork : public ::testing::Test {
  protected:
    void SetUp() override {
        dlg = std::make_unique<CData_ViewerDlg>(host);
        dlg->m_strIPAddress = "127.0.0.1";
        dlg->m_readerSink.Set(fixtures::Lent(sink));
        ShowChannel5(*dlg);
        dlg->m_nReaderSleepMs = 20;
        dlg->m_nNetworkWaitMs = 200;
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : host.Boxes()) texts.push_back(box.text);
        return texts;
    }

    TestHost host;
    RecordingSink sink;
    std::unique_ptr<CData_ViewerDlg> dlg;
};

}  // namespace

TEST_F(LinkNetwork, TcpConnectReadsTheStreamAndSendsCommandsToThePeer) {
    TcpListener unit;
    dlg->m_nTcpPort = unit.port;
    dlg->m_nConnectionType = 1;
    const int threadsBefore = ThreadCount();
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 1);
    ASSERT_TRUE(unit.Accept());
    EXPECT_EQ(ThreadCountSettledAt(threadsBefore + 1), threadsBefore + 1);

    // The network reader takes a transducer sentence only once more text follows it.
    WriteFd(unit.peer, kUnitStream + kUnitVersion);
    EXPECT_TRUE(WaitForDecodedStream(*dlg, sink));

    std::thread reply([&] {
        if (ReadFd(unit.peer, 9) == "$PZRQC,P\r") WriteFd(unit.peer, "FLASH READY 1234");
    });
    EXPECT_EQ(dlg->SendToUnit("$PZRQC,P\r", 9, 1), 0);
    reply.join();
    EXPECT_EQ(std::string(dlg->m_szUnitReply.data()), "FLASH READY 1234");

    dlg->OnBnClickedConnect();
    EXPECT_EQ(dlg->m_bConnected, 0);
    EXPECT_EQ(sink.LastTitle(), "disconnected");
    EXPECT_EQ(dlg->m_socket, io::kInvalidSocket);
    EXPECT_EQ(ThreadCountSettledAt(threadsBefore), threadsBefore);
    EXPECT_EQ(ReadFd(unit.peer), "");  // the peer sees the connection end
}

TEST_F(LinkNetwork, DisconnectWakesAReaderWaitingForData) {
    TcpListener unit;
    dlg->m_nTcpPort = unit.port;
    dlg->m_nConnectionType = 4;
    dlg->m_nNetworkWaitMs = 60000;                       // the reader would otherwise wait a minute
    dlg->m_abN2kCarry = {0x10, 0x02, 0x93, 0x13, 0x02};  // left unfinished by an earlier binary link
    const std::set<pid_t> threadsBefore = testsupport::ThreadIds();
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 1);
    {
        std::lock_guard data(dlg->m_mxData);
        EXPECT_TRUE(dlg->m_abN2kCarry.empty());
    }
    if (testsupport::CanSeeThreadWaits()) {  // the reader has come to its wait
        EXPECT_TRUE(Eventually([&] {
            for (const pid_t tid : testsupport::ThreadIds()) {
                if (!threadsBefore.contains(tid) && testsupport::WaitsInPoll(tid)) return true;
            }
            return false;
        }));
    }
    const auto start = std::chrono::steady_clock::now();
    dlg->OnBnClickedConnect();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_FALSE(dlg->m_hTcpThread.Running());
}

TEST_F(LinkNetwork, TwentyConnectCyclesLeaveNoReaderBehind) {
    for (const int type : {1, 6}) {
        SCOPED_TRACE(type == 1 ? "tcp" : "udp");
        TcpListener unit;
        const bool tcp = type == 1;
        dlg->m_nTcpPort = tcp ? unit.port : FreeUdpPort();
        dlg->m_nConnectionType = type;
        const auto cycle = [&](int i) {
            dlg->OnBnClickedConnect();
            ASSERT_EQ(dlg->m_bConnected, 1) << i;
            if (tcp) {
                ASSERT_TRUE(unit.Accept());
            }
            dlg->OnBnClickedConnect();
            ASSERT_EQ(dlg->m_bConnected, 0) << i;
        };
        const int threadsAtStart = ThreadCount();
        cycle(-1);  // the first connect may set up what the later ones reuse
        sink.Clear();
        // Its reader, just joined, may still be leaving /proc.
        const int threadsBefore = ThreadCountSettledAt(threadsAtStart);
        const int fdsBefore = OpenFdCount();
        const std::size_t bytesBefore = AllocatedBytes();
        for (int i = 0; i < 20; ++i) cycle(i);
        EXPECT_EQ(ThreadCountSettledAt(threadsBefore), threadsBefore);
        EXPECT_EQ(OpenFdCount(), fdsBefore);  // the listener's side of the last connection replaced
        sink.Clear();
        EXPECT_LT(AllocatedBytes(), bytesBefore + kStormAllowanceBytes);
    }
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(LinkNetwork, ABusyLinkIsReadWithoutSleepingBetweenReadsThatCameBackFull) {
    // Forty readings at once, one per read: with the reader's own 500 ms sleep after every read they
    // would take 20 s to reach the gauge. TCP reads come back full; a UDP read takes one datagram, shorter
    // than it asks for, and another one already waiting counts as more to read.
    const auto reading = [](int i) {
        char value[16];
        std::snprintf(value, sizeof value, "%06.1f80", i + 0.5);
        return fixtures::Xdr(value, "OIL TEMP", 5);
    };
    dlg->m_nReaderSleepMs = 0;
    for (const int type : {1, 6}) {
        SCOPED_TRACE(type == 1 ? "tcp" : "udp");
        const bool tcp = type == 1;
        TcpListener listener;
        UdpPeer udp;
        dlg->m_nTcpPort = tcp ? listener.port : FreeUdpPort();
        dlg->m_nConnectionType = type;
        {
            std::lock_guard data(dlg->m_mxData);
            dlg->m_nTcpBufferSize = static_cast<int>(reading(0).size()) + (tcp ? 0 : 20);
            dlg->m_aszSlotValueText[5].fill(0);
        }
        dlg->OnBnClickedConnect();
        ASSERT_EQ(dlg->m_bConnected, 1);
        if (tcp) {
            ASSERT_TRUE(listener.Accept());
        }
        std::string all;
        for (int i = 0; i < 40; ++i) {
            if (!tcp) udp.SendTo(static_cast<std::uint16_t>(dlg->m_nTcpPort), reading(i));
            all += reading(i);
        }
        if (tcp) WriteFd(listener.peer, all + kUnitVersion);
        if (!tcp) udp.SendTo(static_cast<std::uint16_t>(dlg->m_nTcpPort), kUnitVersion);
        EXPECT_TRUE(Eventually(
            [&] {
                std::lock_guard data(dlg->m_mxData);
                return std::string(dlg->m_aszSlotValueText[5].data(), 6) == "0039.5";
            },
            4s));
        dlg->OnBnClickedConnect();
    }
}

namespace {

// A binary gateway on loopback, TCP or UDP, that streams frames and answers the program's commands.
struct Gateway {
    explicit Gateway(bool tcp) : tcp(tcp), local(tcp ? listener.port : FreeUdpPort()) {}
    // TCP: takes the program's connection.
    bool Accept() { return !tcp || listener.Accept(); }
    void Send(const std::string& bytes) const {
        if (tcp)
            WriteFd(listener.peer, bytes);
        else
            udp.SendTo(local, bytes);
    }
    // Frames stamped first, first + 1, ...: one block on TCP, ten frames a datagram on UDP. The bytes.
    std::string Frames(std::uint32_t first, int count) const {
        std::string all, datagram;
        for (int k = 1; k <= count; ++k) {
            datagram += EngineFrame(first + static_cast<std::uint32_t>(k - 1));
            if (k % 10 != 0 && k != count) continue;
            if (!tcp) Send(datagram);
            all += datagram;
            datagram.clear();
        }
        if (tcp) Send(all);
        return all;
    }
    // Everything sent has reached the program's side: on TCP nothing waits in the send queue.
    bool Delivered() const {
        return Eventually([&] {
            int unsent = -1;
            return !tcp || (::ioctl(listener.peer, TIOCOUTQ, &unsent) == 0 && unsent == 0);
        });
    }
    // The program sends command and waits for its reply; the unit answers reply once the command
    // arrives. The reply the program read.
    std::string Exchange(CData_ViewerDlg& dlg, const std::string& command, const std::string& reply) {
        std::thread unit([&] {
            if ((tcp ? ReadFd(listener.peer, command.size()) : udp.Receive()) == command) Send(reply);
        });
        EXPECT_EQ(dlg.SendToUnit(command.data(), static_cast<int>(command.size()), 1), 0);
        unit.join();
        return std::string(dlg.m_szUnitReply.data());
    }

    bool tcp;
    TcpListener listener;
    UdpPeer udp;
    std::uint16_t local;  // the program's port
};

// Whether the decoder has had the frame stamped `stamp` last.
bool FrameShown(CData_ViewerDlg& dlg, std::uint32_t stamp) {
    return Eventually([&] {
        std::lock_guard data(dlg.m_mxData);
        return dlg.m_nN2kLinkTime == stamp;
    });
}

}  // namespace

TEST_F(LinkNetwork, ACommandsReplyIsTheUnitsReplyBehindABurstOfFrames) {
    // A busy gateway has 500 frames queued when a command that waits for its reply goes out; the unit
    // answers after them. The reply read is the unit's reply, the next exchange's too, and every frame
    // still reaches the decoder: a raw capture holds the bytes as the decoder got them. While a flash
    // operation runs the reader keeps off the link, so the frames surely wait in the socket; once the
    // reader runs again, a burst and an exchange race it.
    dlg->m_nNetworkWaitMs = 10000;
    std::uint32_t stamp = 1;  // the last frame's, shown once the decoder has had it, differs every time
    for (const bool tcp : {true, false}) {
        SCOPED_TRACE(tcp ? "tcp" : "udp");
        TempDir dir;
        Gateway gateway(tcp);
        dlg->m_nConnectionType = tcp ? 4 : 7;
        dlg->m_nTcpPort = gateway.local;
        dlg->m_strProjectDir = dir.Path() + "/";
        dlg->m_strLogFile = dir.File("bus.ebl");
        dlg->OnBnClickedConnect();
        ASSERT_EQ(dlg->m_bConnected, 1);
        ASSERT_TRUE(gateway.Accept());
        dlg->OnBnClickedRecord();
        ASSERT_EQ(dlg->m_bCapturing, 1);

        std::string sent;
        const auto burst = [&](int frames) {
            const std::string bytes = gateway.Frames(stamp, frames);
            stamp += static_cast<std::uint32_t>(frames);
            sent += bytes;
            return bytes.size();
        };
        // Sent and waiting in the program's socket; the reader may take one read before it keeps off.
        const auto queued = [&](std::size_t bytes) {
            return gateway.Delivered() && Eventually([&] {
                       const int n = QueuedIn(dlg->m_socket);
                       return tcp ? n >= static_cast<int>(bytes) - links::kMaxReadSize : n > 0;
                   });
        };

        burst(1);
        ASSERT_TRUE(FrameShown(*dlg, stamp - 1));  // the reader is at work
        dlg->m_bFlashing = 1;
        ASSERT_TRUE(queued(burst(500)));
        EXPECT_EQ(gateway.Exchange(*dlg, "$PZRQC,P\r", "FLASH READY 1234"), "FLASH READY 1234");
        ASSERT_TRUE(queued(burst(500)));
        EXPECT_EQ(gateway.Exchange(*dlg, "$PZRQC,E\r", "ERASED FLASH    "), "ERASED FLASH    ");
        dlg->m_bFlashing = 0;
        burst(500);
        ASSERT_TRUE(gateway.Delivered());
        EXPECT_EQ(gateway.Exchange(*dlg, "$PZRQC,P\r", "FLASH READY 5678"), "FLASH READY 5678");
        EXPECT_TRUE(FrameShown(*dlg, stamp - 1));

        dlg->OnBnClickedRecord();  // stops
        const std::string captured = dir.Read("bus.ebl");
        EXPECT_EQ(captured.size(), sent.size());
        EXPECT_TRUE(captured == sent) << "the frames reached the decoder out of order or changed";
        dlg->OnBnClickedConnect();
        EXPECT_EQ(dlg->m_bConnected, 0);
    }
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(LinkNetwork, WhatACommandTookOutOfALinkThatClosedNeverReachesTheNextLink) {
    // Frames of the first link wait for its reader, paused by a flash operation, when the link closes.
    // The next link shows only its own.
    dlg->m_nNetworkWaitMs = 10000;
    dlg->m_nConnectionType = 4;
    {
        Gateway first(true);
        dlg->m_nTcpPort = first.local;
        dlg->OnBnClickedConnect();
        ASSERT_EQ(dlg->m_bConnected, 1);
        ASSERT_TRUE(first.Accept());
        first.Frames(1000, 1);
        ASSERT_TRUE(FrameShown(*dlg, 1000));
        dlg->m_bFlashing = 1;
        first.Frames(3600000, 100);  // an hour on the first link, more than the reader's one read takes
        ASSERT_TRUE(first.Delivered());
        ASSERT_GT(QueuedIn(dlg->m_socket), 0);
        EXPECT_EQ(first.Exchange(*dlg, "$PZRQC,P\r", "FLASH READY 1234"), "FLASH READY 1234");
        dlg->OnBnClickedConnect();
        ASSERT_EQ(dlg->m_bConnected, 0);
        dlg->m_bFlashing = 0;
    }
    Gateway next(true);
    dlg->m_nTcpPort = next.local;
    sink.Clear();
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 1);
    ASSERT_TRUE(next.Accept());
    next.Frames(7000, 1);
    EXPECT_TRUE(FrameShown(*dlg, 7000));
    for (const std::string& title : sink.Titles()) EXPECT_EQ(title.find("Link Time 01:"), std::string::npos);
    dlg->OnBnClickedConnect();
}

TEST_F(LinkNetwork, FailedOpensSayTcpForBothKinds) {
    TcpListener closed;
    const std::uint16_t refused = closed.port;
    ::close(closed.fd);
    closed.fd = -1;
    struct Case {
        int type;
        std::string host;
        std::uint16_t port;
    };
    for (const Case& c : std::initializer_list<Case>{{1, "127.0.0.1", refused},
                                                     {1, "1.2.x", 10001},  // a digit first: never looked up
                                                     {7, "127.0.0.1.5", 10001},  // not a dotted address
                                                     {6, "256.1.1.1", 10001}}) {
        host.ClearRecord();
        dlg->m_nConnectionType = c.type;
        dlg->m_strIPAddress = c.host;
        dlg->m_nTcpPort = c.port;
        dlg->OnBnClickedConnect();
        EXPECT_EQ(dlg->m_bConnected, 0) << c.host;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to Initialize  TCP connection"}) << c.host;
        EXPECT_EQ(sink.LastTitle(), "disconnected");
        EXPECT_EQ(dlg->m_socket, io::kInvalidSocket);
    }
}

TEST_F(LinkNetwork, HostNamesAreLookedUp) {
    TcpListener unit;
    dlg->m_strIPAddress = "localhost";
    dlg->m_nTcpPort = unit.port;
    dlg->m_nConnectionType = 1;
    dlg->OnBnClickedConnect();
    EXPECT_EQ(dlg->m_bConnected, 1);
    EXPECT_TRUE(unit.Accept());
}

TEST_F(LinkNetwork, UdpRepliesGoToTheLastSender) {
    const std::uint16_t local = FreeUdpPort();
    dlg->m_nTcpPort = local;
    dlg->m_nConnectionType = 6;
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 1);

    UdpPeer first, second;
    first.SendTo(local, kUnitStream + kUnitVersion);
    ASSERT_TRUE(WaitForDecodedStream(*dlg, sink));
    EXPECT_EQ(dlg->SendToUnit("$PZRQC,N\r", 9, 0), 0);
    EXPECT_EQ(first.Receive(), "$PZRQC,N\r");

    second.SendTo(local, "$PZRQS,V,1.05,X*62\r");
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard link(dlg->m_mxLink);
        return ntohs(dlg->m_addrUnit.sin_port) == second.port;
    }));
    EXPECT_EQ(dlg->SendToUnit("\r$PZRQC,I,0,1\r\n", 15, 0), 0);
    EXPECT_EQ(second.Receive(), "\r$PZRQC,I,0,1\r\n");
    EXPECT_EQ(first.Receive(200), "");
}

namespace {

// A read as the reader makes it: the link's lock held around each receive only; a long wait.
links::ReceiveOptions ReaderOptions(std::mutex& link) {
    links::ReceiveOptions options;
    options.waitMs = 20000;
    options.receiveLock = &link;
    return options;
}

// A receive that must end within bound, far inside the waits its options allow. Its count.
int ReceiveWithin(std::chrono::seconds bound, int fd, char* buf, int size,
                  const links::ReceiveOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    const int got = links::ReceiveWithTimeout(fd, buf, size, nullptr, options);
    EXPECT_LT(std::chrono::steady_clock::now() - start, bound);
    return got;
}

// A client socket connected to a listener that has accepted it (client -1 on failure).
struct ConnectedTcp {
    TcpListener listener;
    int client = ::socket(AF_INET, SOCK_STREAM, 0);
    ConnectedTcp() {
        sockaddr_in to = Loopback(listener.port);
        if (::connect(client, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 || !listener.Accept()) {
            ::close(client);
            client = -1;
        }
    }
    ~ConnectedTcp() {
        if (client >= 0) ::close(client);
    }
};

}  // namespace

TEST(LinkNetworkReceive, TcpGivesTheSizeOrWhatCameWithinTheWait) {
    ConnectedTcp tcp;
    ASSERT_GE(tcp.client, 0);
    TcpListener& listener = tcp.listener;
    const int client = tcp.client;
    links::ReceiveOptions options;
    options.waitMs = 150;
    char buf[16];

    WriteFd(listener.peer, "0123456789ABCDEFGHIJ");
    ASSERT_TRUE(Eventually([&] { return QueuedIn(client) == 20; }));
    EXPECT_EQ(links::ReceiveWithTimeout(client, buf, 16, nullptr, options), 16);
    EXPECT_EQ(std::string(buf, 16), "0123456789ABCDEF");
    // The rest, then the wait runs out.
    EXPECT_EQ(links::ReceiveWithTimeout(client, buf, 16, nullptr, options), 4);
    EXPECT_EQ(std::string(buf, 4), "GHIJ");
    EXPECT_EQ(links::ReceiveWithTimeout(client, buf, 16, nullptr, options), 0);
    EXPECT_EQ(links::ReceiveWithTimeout(client, buf, 0, nullptr, options), 0);
    // The peer sends its last bytes and hangs up: they come first, then the end.
    WriteFd(listener.peer, "KLM");
    ::close(listener.peer);
    listener.peer = -1;
    EXPECT_EQ(links::ReceiveWithTimeout(client, buf, 16, nullptr, options), 3);
    EXPECT_EQ(std::string(buf, 3), "KLM");
    EXPECT_EQ(links::ReceiveWithTimeout(client, buf, 16, nullptr, options), -3);
}

TEST(LinkNetworkReceive, TcpTrickleEndsTheReadOnceTheLineIsQuietOrSoonAfterItsFirstByte) {
    // A slow gateway: a few bytes, far fewer than the size, then nothing. The read gives them once the
    // line is quiet instead of holding them for the whole wait.
    ConnectedTcp tcp;
    ASSERT_GE(tcp.client, 0);
    links::ReceiveOptions options;
    options.waitMs = 20000;
    std::string buf(500, '\0');
    const auto read = [&] {
        return links::ReceiveWithTimeout(tcp.client, buf.data(), 500, nullptr, options);
    };
    WriteFd(tcp.listener.peer, "frame");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(read(), 5);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(buf.substr(0, 5), "frame");

    // A byte every 10 ms never leaves the line quiet: the read still ends soon after its first byte,
    // long before the 200 bytes sent over 2 s.
    std::thread sender([&] {
        for (int k = 0; k < 200; ++k) {
            WriteFd(tcp.listener.peer, "x");
            std::this_thread::sleep_for(10ms);
        }
    });
    const int got = read();
    sender.join();
    EXPECT_GT(got, 0);
    EXPECT_LT(got, 100);
}

TEST(LinkNetworkReceive, ATrickleIsGivenOnceTheLineIsQuietForTheGapNotAtTheGathersEnd) {
    // The gather and the wait are a minute here: a read that waited for them instead of the quiet gap
    // would hold the gateway's bytes far past the bound, which a loaded machine does not reach with a
    // gap of tens of milliseconds.
    ConnectedTcp tcp;
    ASSERT_GE(tcp.client, 0);
    links::ReceiveOptions options;
    options.waitMs = 60000;
    options.gatherMs = 60000;
    ASSERT_LT(options.quietGapMs, 1000);
    WriteFd(tcp.listener.peer, "frame");
    char buf[500];
    EXPECT_EQ(ReceiveWithin(20s, tcp.client, buf, 500, options), 5);
}

// A reader's read (the link's lock around each receive, the wake-up mark not reset first) waits for its
// first byte only: whatever mark the read before it raised, its own that gathered or a command's reply
// read that came in pieces, is back at one byte once that read is done.
TEST(LinkNetworkReceive, AReaderReadWakesAtItsFirstByteWhateverMarkTheReadBeforeItRaised) {
    ConnectedTcp tcp;
    ASSERT_GE(tcp.client, 0);
    std::mutex link;
    const links::ReceiveOptions reader = ReaderOptions(link);
    const auto mark = [&] {
        int bytes = 0;
        socklen_t size = sizeof bytes;
        return ::getsockopt(tcp.client, SOL_SOCKET, SO_RCVLOWAT, &bytes, &size) == 0 ? bytes : -1;
    };
    char buf[500];
    const auto readerRead = [&] { return ReceiveWithin(10s, tcp.client, buf, 500, reader); };

    WriteFd(tcp.listener.peer, "first");  // 5 of the 500 bytes it asks for, then quiet
    EXPECT_EQ(readerRead(), 5);
    WriteFd(tcp.listener.peer, "abc");
    EXPECT_EQ(readerRead(), 3);

    std::string reply(16, '\0');
    std::thread command([&] {
        std::lock_guard exchange(link);
        links::ReceiveOptions options;  // as a command reads its reply
        options.waitMs = 20000;
        options.quietGapMs = 20000;
        options.gatherMs = std::numeric_limits<int>::max();
        links::ReceiveWithTimeout(tcp.client, reply.data(), 16, nullptr, options);
    });
    WriteFd(tcp.listener.peer, "FLASH READ");
    EXPECT_TRUE(Eventually([&] { return mark() == 6; }));  // the command waits for the rest
    WriteFd(tcp.listener.peer, "Y 1234");
    command.join();
    EXPECT_EQ(reply, "FLASH READY 1234");
    WriteFd(tcp.listener.peer, "xyz");
    EXPECT_EQ(readerRead(), 3);
    EXPECT_EQ(std::string(buf, 3), "xyz");
}

// The reader shares its socket with the command sender and may leave the socket's wake-up mark at the
// bytes it still wanted when a command takes the link: the command's reply, read under the link's
// lock, still comes as soon as its bytes do.
TEST(LinkNetworkReceive, AReplyReadUnderTheLockComesWhateverMarkTheReaderLeft) {
    ConnectedTcp tcp;
    ASSERT_GE(tcp.client, 0);
    const int mark = 400;
    ASSERT_EQ(::setsockopt(tcp.client, SOL_SOCKET, SO_RCVLOWAT, &mark, sizeof mark), 0);
    links::ReceiveOptions options;
    options.waitMs = 20000;
    options.quietGapMs = 20000;
    WriteFd(tcp.listener.peer, "READY 0123456789");
    char reply[16];
    EXPECT_EQ(ReceiveWithin(10s, tcp.client, reply, 16, options), 16);
}

// A command that waits for its reply first takes out what the socket holds: the stream that came before
// it. The reader gets those bytes first, then the socket's, in the order they came; a read waiting on a
// quiet socket wakes for them.
TEST(LinkNetworkReceive, WhatACommandTookOutComesFirstToTheReaderAndWakesItsWait) {
    ConnectedTcp tcp;
    ASSERT_GE(tcp.client, 0);
    std::mutex link;
    links::AheadOfReply ahead;
    links::ReceiveOptions options = ReaderOptions(link);
    options.ahead = &ahead;

    WriteFd(tcp.listener.peer, "0123456789");
    ASSERT_TRUE(Eventually([&] { return QueuedIn(tcp.client) == 10; }));
    {
        std::lock_guard exchange(link);
        EXPECT_EQ(links::TakeQueued(tcp.client, false, ahead, nullptr), 10u);
    }
    EXPECT_EQ(QueuedIn(tcp.client), 0);
    WriteFd(tcp.listener.peer, "ABC");  // after the command
    ASSERT_TRUE(Eventually([&] { return QueuedIn(tcp.client) == 3; }));
    char buf[8];
    EXPECT_EQ(links::ReceiveWithTimeout(tcp.client, buf, 8, nullptr, options), 8);
    EXPECT_EQ(std::string(buf, 8), "01234567");
    EXPECT_EQ(links::ReceiveWithTimeout(tcp.client, buf, 8, nullptr, options), 5);
    EXPECT_EQ(std::string(buf, 5), "89ABC");
    EXPECT_TRUE(ahead.Empty());

    std::thread command([&] {
        std::lock_guard exchange(link);
        ahead.Keep("late");
    });
    EXPECT_EQ(ReceiveWithin(10s, tcp.client, buf, 8, options), 4);
    command.join();
    EXPECT_EQ(std::string(buf, 4), "late");
}

TEST(LinkNetworkReceive, DatagramsACommandTookOutComeOneAtATimeAndTheirSenderIsTheUnit) {
    UdpPeer receiver, gateway;
    gateway.SendTo(receiver.port, "one");
    gateway.SendTo(receiver.port, "three");
    links::AheadOfReply ahead;
    sockaddr_in from{};
    std::size_t moved = 0;
    ASSERT_TRUE(Eventually([&] {
        moved += links::TakeQueued(receiver.fd, true, ahead, &from);
        return moved >= 8;
    }));
    EXPECT_EQ(moved, 8u);
    EXPECT_EQ(ntohs(from.sin_port), gateway.port);
    links::ReceiveOptions options;
    options.waitMs = 100;
    options.datagram = true;
    options.ahead = &ahead;
    char buf[4];
    EXPECT_EQ(links::ReceiveWithTimeout(receiver.fd, buf, 4, nullptr, options), 3);
    EXPECT_EQ(std::string(buf, 3), "one");
    EXPECT_EQ(links::ReceiveWithTimeout(receiver.fd, buf, 4, nullptr, options), 4);  // cut to the size
    EXPECT_EQ(std::string(buf, 4), "thre");
    // The rest of the cut datagram went with it: nothing is counted as kept, so a full limit's worth
    // kept next is kept whole.
    EXPECT_EQ(ahead.Bytes(), 0u);
    ahead.Keep("x" + std::string(links::AheadOfReply::kLimit - 1, 'n'));
    EXPECT_EQ(ahead.Take(buf, 1, true), 1);
    EXPECT_EQ(buf[0], 'x');
    EXPECT_EQ(links::ReceiveWithTimeout(receiver.fd, buf, 4, nullptr, options), 0);
}

TEST(LinkNetworkReceive, WhatIsKeptAheadOfAReplyIsBoundedByDroppingTheOldest) {
    constexpr std::size_t limit = links::AheadOfReply::kLimit;
    links::AheadOfReply ahead;
    const std::size_t parts = limit / 1024 + 8;
    for (std::size_t k = 0; k < parts; ++k) ahead.Keep(std::string(1024, static_cast<char>('A' + k % 26)));
    EXPECT_EQ(ahead.Bytes(), limit);
    char first = 0;
    EXPECT_EQ(ahead.Take(&first, 1, false), 1);
    EXPECT_EQ(first, 'A' + 8);  // the first eight went
    // One stretch longer than the limit keeps its newest bytes.
    ahead.Clear();
    ahead.Keep("old" + std::string(limit, 'n'));
    EXPECT_EQ(ahead.Bytes(), limit);
    EXPECT_EQ(ahead.Take(&first, 1, false), 1);
    EXPECT_EQ(first, 'n');
}

TEST(LinkNetworkReceive, ADatagramLongerThanTheSizeCountsAsTheSize) {
    UdpPeer receiver, sender;
    links::ReceiveOptions options;
    options.waitMs = 100;
    options.datagram = true;
    sender.SendTo(receiver.port, std::string(40, 'x'));
    char buf[16];
    sockaddr_in from{};
    EXPECT_EQ(links::ReceiveWithTimeout(receiver.fd, buf, 16, &from, options), 16);
    EXPECT_EQ(ntohs(from.sin_port), sender.port);
    EXPECT_EQ(links::ReceiveWithTimeout(receiver.fd, buf, 16, &from, options), 0);  // nothing more
}

TEST_F(LinkNetwork, ATcpConnectThatIsNeverAnsweredGivesUp) {
    // A listener whose accept queue is full drops further connection requests unanswered.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback();
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    address = Loopback(PortOf(listener));
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_TRUE(io::ConnectWithTimeout(filler, address, 1000));
    dlg->m_nConnectionType = 1;
    dlg->m_nTcpPort = ntohs(address.sin_port);
    dlg->m_nConnectTimeoutMs = 200;
    dlg->OnBnClickedConnect();
    EXPECT_EQ(dlg->m_bConnected, 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to Initialize  TCP connection"});
    ::close(filler);
    ::close(listener);
}
