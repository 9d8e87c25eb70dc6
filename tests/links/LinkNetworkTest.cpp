// The TCP and UDP links on 127.0.0.1: CONNECT, the reader, receiving with its wait, commands and
// their replies, and where UDP replies go.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <memory>

#include "LinkPeers.h"
#include "app/CData_ViewerDlg.h"
#include "links/NetworkReceive.h"
#include "support/LinkFixtures.h"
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
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 1);
    {
        std::lock_guard data(dlg->m_mxData);
        EXPECT_TRUE(dlg->m_abN2kCarry.empty());
    }
    std::this_thread::sleep_for(100ms);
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
        cycle(-1);  // the first connect may set up what the later ones reuse
        sink.Clear();
        const int threadsBefore = ThreadCount();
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
    std::this_thread::sleep_for(50ms);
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
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(links::ReceiveWithTimeout(tcp.client, reply, 16, nullptr, options), 16);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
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
