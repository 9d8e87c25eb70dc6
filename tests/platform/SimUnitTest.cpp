// The simulated unit that link tests and the demo stand on: it must deliver exactly the planned
// bytes, honour its pacing, record what it is sent and answer unit commands.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "decode/N2kFrameBuilder.h"
#include "sim/SimUnit.h"
#include "sim/SwitchModule.h"
#include "support/TempDir.h"
#include "support/Wait.h"

using namespace std::chrono_literals;

namespace {

constexpr auto kWait = 10s;  // a bound for things that happen at once; never reached when all is well

const std::string kSentences =
    "$PZRQN,1F201,00,0102030405060708*4A\r\n$IIXDR,G, 0001234,G,ENGINE 0*00\r\n$PZRQN,1F200,01,AABB*1C\r\n";

struct Fd {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

int ConnectTcp(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = Loopback(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int BindUdp(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(0);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

// Reads until want bytes arrived or nothing comes for the wait.
std::string ReadUpTo(int fd, std::size_t want, std::chrono::milliseconds wait = kWait) {
    std::string got;
    char buf[4096];
    while (got.size() < want) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) break;
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, want - got.size()));
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

std::string ReceiveDatagram(int fd, std::chrono::milliseconds wait = kWait) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return "<nothing>";
    char buf[4096];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    return n < 0 ? "<error>" : std::string(buf, static_cast<std::size_t>(n));
}

void SendTo(int fd, std::uint16_t port, const std::string& bytes) {
    const sockaddr_in a = Loopback(port);
    ASSERT_EQ(::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a),
              static_cast<ssize_t>(bytes.size()));
}

TEST(SimPlan, CutAndLinePlansKeepEveryByte) {
    const auto cut = sim::CutPlan(kSentences, {5, 11, 3}, 7);
    std::string joined;
    for (const auto& c : cut) {
        joined += c.bytes;
        EXPECT_EQ(c.delayMs, 7);
    }
    EXPECT_EQ(joined, kSentences);
    ASSERT_GE(cut.size(), 4u);
    EXPECT_EQ(cut[0].bytes, "$PZRQ");
    EXPECT_EQ(cut[1].bytes, "N,1F201,00,");
    EXPECT_EQ(cut[2].bytes.size(), 3u);
    EXPECT_EQ(cut[3].bytes.size(), 3u);              // the last size repeats
    EXPECT_EQ(sim::CutPlan("abc", {0}).size(), 3u);  // a size of 0 still moves on

    const auto lines = sim::LinePlan("a\r\nb\nc");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].bytes, "a\r\n");
    EXPECT_EQ(lines[1].bytes, "b\n");
    EXPECT_EQ(lines[2].bytes, "c");
}

TEST(SimPlan, DefaultAnswers) {
    const auto rules = sim::DefaultAnswers();
    auto answer = [&](const std::string& command) {
        for (const auto& r : rules)
            if (command.compare(0, r.prefix.size(), r.prefix) == 0) return sim::ReplyFor(r, command);
        return std::string("<no rule>");
    };
    EXPECT_EQ(answer("$PZRQC,P"), "FLASH MODE READY");
    EXPECT_NE(answer("$PZRQC,E").find("ERASED "), std::string::npos);
    EXPECT_EQ(answer("  *3C3D").size(), 16u);
    const std::string reply = answer(":107800004142434445464748414243444546474800");
    ASSERT_EQ(reply.size(), 16u);
    EXPECT_EQ(reply.substr(8, 4), "7800");
    for (const char* quiet : {":00000001FF", "$PZRQC,I,0,1", "$PZRQC,N", "$PZRQC,Z", "$PZRQC,K,0,0,01F200*"})
        EXPECT_EQ(answer(quiet), "") << quiet;
}

// A frame of engine data as a binary link carries it, with doubled DLEs in its data.
std::string EngineFrame(std::uint8_t n) {
    const std::uint8_t data[] = {0x10, n, 0x10, 2, 0, 0, 0, 0};
    decode::N2kFrameFields fields;
    fields.pgn = 127488;
    fields.data = data;
    const std::vector<std::uint8_t> frame = decode::BuildN2kFrame(decode::kFrameReceived, fields);
    return std::string(frame.begin(), frame.end());
}

TEST(SimPlan, RecordScanFindsWhereRecordsEnd) {
    const std::string frame = EngineFrame(1);
    const struct {
        const char* name;
        std::vector<std::string> pieces;
        std::vector<bool> ends;  // after each piece
    } cases[] = {
        {"lines", {"$A,1*00\r", "\n", "$B", ",2\r\n"}, {false, true, false, true}},
        {"a line without CR", {"x\n", "y"}, {true, false}},
        {"NULs and CRs alone", {std::string("\0\r\r", 3), "\n"}, {true, true}},
        {"a frame cut after its DLEs",
         {frame.substr(0, 1), frame.substr(1, 6), frame.substr(7, frame.size() - 8),
          frame.substr(frame.size() - 1)},
         {false, false, false, true}},
        {"a doubled DLE is data, not the end",
         {"\x10\x02\x93\x10", "\x10\x03", "\x10\x03"},
         {false, false, true}},
        {"a line after a frame", {frame + "$C", "\r\n"}, {false, true}},
    };
    for (const auto& c : cases) {
        sim::RecordScan scan;
        std::vector<bool> ends;
        for (const std::string& piece : c.pieces) {
            scan.Feed(piece);
            ends.push_back(scan.AtRecordEnd());
        }
        EXPECT_EQ(ends, c.ends) << c.name;
    }
}

// Statuses repeat every few milliseconds while a stream goes out in pieces of a few bytes: each status
// goes between two records, so every line and every frame the program reads is whole.
TEST(SimUnit, ASwitchStatusNeverLandsInsideARecordOfARawBytePlan) {
    std::string frames;
    for (std::uint8_t n = 0; n < 3; ++n) frames += EngineFrame(n);
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "frames" : "lines");
        sim::SimUnit unit;
        ASSERT_TRUE(unit.StartTcp()) << unit.Error();
        Fd client(ConnectTcp(unit.Port()));
        ASSERT_TRUE(unit.WaitForPeer(kWait));
        unit.SetSwitchStatusPeriod(3ms);
        unit.Serve(sim::CutPlan(binary ? frames : kSentences, {7}, 1), true);
        const std::string command = "$IIXDR,S, ON ,R,NAV LTS 0\r\n";
        ASSERT_EQ(::send(client.fd, command.data(), command.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(command.size()));
        std::string got = ReadUpTo(client.fd, 4096);
        got.resize(got.rfind(binary ? "\x10\x03" : "\n") + (binary ? 2 : 1));  // whole records only
        const std::string status = sim::SwitchModule::UnitStatus({true});
        std::size_t statuses = 0, records = 0;
        for (std::size_t at = 0; at < got.size();) {
            if (got.compare(at, status.size(), status) == 0) {
                ++statuses;
                at += status.size();
                continue;
            }
            // A record of the stream, whole and where the stream has one.
            const std::string& stream = binary ? frames : kSentences;
            const std::size_t end = binary ? got.find("\x10\x03", at) + 2 : got.find('\n', at) + 1;
            const std::string record = got.substr(at, end - at);
            if (stream.find(record) == std::string::npos) {
                ADD_FAILURE() << "cut or mixed: " << record;
                break;
            }
            ++records;
            at = end;
        }
        EXPECT_GT(statuses, 10u);
        EXPECT_GT(records, 10u);
    }
}

// A stream played once that ends inside a record leaves it so: switch statuses go out after it.
TEST(SimUnit, AStreamThatEndsInsideARecordStillAnswersSwitchCommands) {
    sim::SimUnit unit;
    ASSERT_TRUE(unit.StartTcp()) << unit.Error();
    Fd client(ConnectTcp(unit.Port()));
    ASSERT_TRUE(unit.WaitForPeer(kWait));
    unit.SetSwitchStatusPeriod(std::chrono::hours(1));  // no repeat brings the status later
    // The command comes while the stream stands inside its record: its answer waits for the stream.
    unit.Serve({{"$PZRQN,", 0}, {"1F2", 300}});
    EXPECT_EQ(ReadUpTo(client.fd, 7), "$PZRQN,");
    const std::string command = "$IIXDR,S, ON ,R,NAV LTS 0\r\n";
    ASSERT_EQ(::send(client.fd, command.data(), command.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(command.size()));
    const std::string status = sim::SwitchModule::UnitStatus({true});
    EXPECT_EQ(ReadUpTo(client.fd, 3 + status.size()), "1F2" + status);
}

TEST(SimUnit, TcpServesThePlanInOrderAndKeepsItsPace) {
    sim::SimUnit unit;
    ASSERT_TRUE(unit.StartTcp()) << unit.Error();
    ASSERT_NE(unit.Port(), 0);
    Fd client(ConnectTcp(unit.Port()));
    ASSERT_GE(client.fd, 0);
    ASSERT_TRUE(unit.WaitForPeer(kWait));
    // Two pieces at once, the third only after a minute: the client gets exactly the first two.
    auto plan = sim::CutPlan(kSentences, {17, 23});
    const std::string firstTwo = plan[0].bytes + plan[1].bytes;
    plan.resize(3);
    plan[2].delayMs = 60000;
    unit.Serve(plan);
    ASSERT_TRUE(unit.WaitForChunksSent(2, kWait));
    EXPECT_EQ(ReadUpTo(client.fd, firstTwo.size()), firstTwo);
    EXPECT_EQ(ReadUpTo(client.fd, 1, 50ms), "");
    EXPECT_EQ(unit.ChunksSent(), 2u);
}

TEST(SimUnit, TcpReconnectGetsTheRestOfTheStream) {
    sim::SimUnit unit;
    ASSERT_TRUE(unit.StartTcp()) << unit.Error();
    {
        Fd first(ConnectTcp(unit.Port()));
        ASSERT_TRUE(unit.WaitForPeer(kWait));
        unit.Serve({{"one\r\n", 0}});
        EXPECT_EQ(ReadUpTo(first.fd, 5), "one\r\n");
    }
    ASSERT_TRUE(unit.WaitForNoPeer(kWait));
    unit.Serve({{"two\r\n", 0}});
    Fd second(ConnectTcp(unit.Port()));
    EXPECT_EQ(ReadUpTo(second.fd, 5), "two\r\n");
    EXPECT_EQ(unit.Connections(), 2);
}

TEST(SimUnit, AnswersCommandsAndPausesTheStreamWhileFlashing) {
    sim::SimUnit unit;
    ASSERT_TRUE(unit.StartTcp()) << unit.Error();
    Fd client(ConnectTcp(unit.Port()));
    ASSERT_TRUE(unit.WaitForPeer(kWait));
    auto send = [&](const std::string& bytes) {
        ASSERT_EQ(::send(client.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    };
    send("$PZRQC,P\r");
    EXPECT_EQ(ReadUpTo(client.fd, 16), "FLASH MODE READY");
    unit.Serve({{"stream\r\n", 0}});
    send("\r$PZRQC,I,0,1\r\n");  // answered by nothing; the stream stays paused meanwhile
    ASSERT_TRUE(unit.WaitForCommands(2, kWait));
    EXPECT_EQ(unit.ChunksSent(), 0u);
    send(":107800004142434445464748414243444546474800\r\n");
    const std::string reply = ReadUpTo(client.fd, 16);
    ASSERT_EQ(reply.size(), 16u);
    EXPECT_EQ(reply.substr(8, 4), "7800");
    send(std::string(":00000001FF\r\n\0\0", 15));
    EXPECT_EQ(ReadUpTo(client.fd, 8), "stream\r\n");
    EXPECT_EQ(unit.Commands(),
              (std::vector<std::string>{"$PZRQC,P", "$PZRQC,I,0,1",
                                        ":107800004142434445464748414243444546474800", ":00000001FF"}));
    EXPECT_EQ(unit.Received().size(), 9u + 15u + 45u + 15u);
}

TEST(SimUnit, APeerSlowerThanThePaceHoldsTheStreamBackInsteadOfPilingItUp) {
    sim::SimUnit unit;
    ASSERT_TRUE(unit.StartPty()) << unit.Error();
    Fd port(::open(unit.PtyPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_GE(port.fd, 0);
    ASSERT_TRUE(unit.WaitForPeer(kWait));
    // As fast as it goes, for ever, to a program that reads nothing for a while (longer than the
    // unit's idle wake-up).
    constexpr std::size_t kPiece = 1000;
    const std::size_t idle = unit.IdleWaits();
    unit.Serve({{std::string(kPiece, 'x'), 0}}, true);
    // Two whole idle waits since: at least one passed with the terminal full. A unit that kept taking
    // pieces never sleeps one.
    ASSERT_TRUE(testsupport::Eventually([&] { return unit.IdleWaits() >= idle + 2; }));
    // Every piece taken from the plan so far is in the terminal's buffer or among the few waiting to
    // be written, so reading that much soon gets all of it. A unit that kept taking pieces while the
    // terminal was full would hold far more than can be read within the wait.
    const std::size_t taken = unit.ChunksSent() * kPiece;
    std::size_t got = 0;
    char buf[65536];
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (got < taken && std::chrono::steady_clock::now() < deadline) {
        pollfd p{port.fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = ::read(port.fd, buf, std::min(sizeof buf, taken - got));
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    EXPECT_EQ(got, taken);
    EXPECT_LT(taken, 64u * 1024 * 1024);
}

TEST(SimUnit, PtyServesAndRecordsWhileTheTerminalIsOpen) {
    sim::SimUnit unit;
    ASSERT_TRUE(unit.StartPty()) << unit.Error();
    ASSERT_EQ(unit.PtyPath().rfind("/dev/pts/", 0), 0u) << unit.PtyPath();
    EXPECT_FALSE(unit.PeerPresent());
    {
        Fd port(::open(unit.PtyPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
        ASSERT_GE(port.fd, 0);
        ASSERT_TRUE(unit.WaitForPeer(kWait));
        // A whole frame (its source 0x10 doubled, its checksum right) and the bytes of a line's end.
        const std::string binary(
            "\x10\x02\x93\x0C\x02\x00\xF2\x01\xFF\x10\x10\x00\x00\x00\x00\x01\x00\x5C\x10\x03\r\n", 22);
        unit.Serve(sim::CutPlan(kSentences + binary, {7}));
        EXPECT_EQ(ReadUpTo(port.fd, kSentences.size() + binary.size()), kSentences + binary);
        const std::string passThrough = "$PZRQC,Z\r";
        ASSERT_EQ(::write(port.fd, passThrough.data(), passThrough.size()), 9);
        ASSERT_TRUE(unit.WaitForReceived(9, kWait));
        EXPECT_EQ(unit.Received(), passThrough);
        EXPECT_EQ(unit.Commands(), std::vector<std::string>{"$PZRQC,Z"});
        // A command that waits for its reply gets 16 bytes on the terminal.
        ASSERT_EQ(::write(port.fd, "$PZRQC,P\r", 9), 9);
        EXPECT_EQ(ReadUpTo(port.fd, 16), "FLASH MODE READY");
    }
    // The terminal side closed: the unit sees no peer any more.
    EXPECT_TRUE(unit.WaitForNoPeer(kWait));
    unit.Stop();
}

TEST(SimUnit, UdpSendsEachPieceAsOneDatagramAndAnswersTheSender) {
    std::uint16_t programPort = 0;
    Fd program(BindUdp(programPort));
    sim::SimUnit unit;
    ASSERT_TRUE(unit.StartUdp(0, programPort)) << unit.Error();
    const auto plan = sim::CutPlan(kSentences, {10, 40});
    unit.Serve(plan);
    for (const auto& c : plan) EXPECT_EQ(ReceiveDatagram(program.fd), c.bytes);
    SendTo(program.fd, unit.Port(), "$PZRQC,E\r");
    EXPECT_NE(ReceiveDatagram(program.fd).find("ERASED "), std::string::npos);
    EXPECT_EQ(unit.Commands(), std::vector<std::string>{"$PZRQC,E"});
}

TEST(SimUnit, UdpWithoutAPortWaitsToHearFromTheProgram) {
    std::uint16_t programPort = 0;
    Fd program(BindUdp(programPort));
    sim::SimUnit unit;
    ASSERT_TRUE(unit.StartUdp()) << unit.Error();
    unit.Serve({{"first\r\n", 0}});
    EXPECT_EQ(ReceiveDatagram(program.fd, 50ms), "<nothing>");
    EXPECT_EQ(unit.ChunksSent(), 0u);
    SendTo(program.fd, unit.Port(), "$PZRQC,N\r");
    EXPECT_EQ(ReceiveDatagram(program.fd), "first\r\n");
}

TEST(SimUnit, StopJoinsAndRestarts) {
    sim::SimUnit unit;
    ASSERT_TRUE(unit.StartTcp()) << unit.Error();
    EXPECT_FALSE(unit.StartTcp());  // one transport at a time
    unit.Stop();
    EXPECT_LT(ConnectTcp(unit.Port()), 0);
    ASSERT_TRUE(unit.StartPty()) << unit.Error();
    unit.Stop();
}

// The command-line player, as scripts use it: first line = where it serves.
struct Tool {
    FILE* out = nullptr;
    std::string first;
    explicit Tool(const std::string& args) {
        const std::string cmd = std::string(TAVIX_BUILD_DIR) + "/tools/tavix-sim/tavix-sim " + args;
        out = ::popen(cmd.c_str(), "r");
        char line[256] = {};
        if (out && std::fgets(line, sizeof line, out)) first = line;
        while (!first.empty() && first.back() == '\n') first.pop_back();
    }
    int Close() {
        const int status = ::pclose(out);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST(SimTool, PlaysLinesOnTcpAndRawChunksOnUdp) {
    TempDir dir;
    dir.Write("capture.txt", kSentences);
    {
        Tool tool("--file " + dir.File("capture.txt") + " --tcp 0 --rate 1000 --once");
        ASSERT_FALSE(tool.first.empty());
        Fd client(ConnectTcp(static_cast<std::uint16_t>(std::stoi(tool.first))));
        ASSERT_GE(client.fd, 0);
        EXPECT_EQ(ReadUpTo(client.fd, kSentences.size()), kSentences);
        EXPECT_EQ(tool.Close(), 0);
    }
    {
        std::uint16_t programPort = 0;
        Fd program(BindUdp(programPort));
        Tool tool("--file " + dir.File("capture.txt") + " --udp " + std::to_string(programPort) +
                  " --chunk 32 --interval 0 --once");
        ASSERT_FALSE(tool.first.empty());
        for (const auto& c : sim::CutPlan(kSentences, {32})) EXPECT_EQ(ReceiveDatagram(program.fd), c.bytes);
        EXPECT_EQ(tool.Close(), 0);
    }
    Tool bad("--file " + dir.File("missing.txt") + " --tcp 0 2>/dev/null");
    EXPECT_EQ(bad.first, "");
    EXPECT_EQ(bad.Close(), 1);
}

}  // namespace
