// The serial layer over a pseudo-terminal pair: names, exclusive open, line speeds, the read
// time-outs and purges.
#include <gtest/gtest.h>
#include <sys/file.h>

#include <chrono>
#include <thread>

#include "LinkPeers.h"
#include "platform/io/SerialPort.h"
#include "platform/io/SettingsStore.h"
#include "support/TempDir.h"

using namespace linktest;

TEST(LinkSerialPort, ComNamesAndTheFixedDeviceMap) {
    struct Case {
        const char* name;
        std::optional<int> number;
    };
    for (const Case& c : std::initializer_list<Case>{{"\\\\.\\COM1", 1},
                                                     {"\\\\.\\COM10", 10},
                                                     {"COM200", 200},
                                                     {"\\\\.\\COM0", std::nullopt},
                                                     {"\\\\.\\COMX", std::nullopt},
                                                     {"/dev/ttyS0", std::nullopt}}) {
        EXPECT_EQ(io::ParseComName(c.name), c.number) << c.name;
    }
    struct Map {
        int com;
        const char* device;
    };
    for (const Map& m : std::initializer_list<Map>{{1, "/dev/ttyS0"},
                                                   {32, "/dev/ttyS31"},
                                                   {33, "/dev/ttyUSB0"},
                                                   {64, "/dev/ttyUSB31"},
                                                   {65, "/dev/ttyACM0"},
                                                   {96, "/dev/ttyACM31"},
                                                   {97, ""},
                                                   {0, ""}}) {
        EXPECT_EQ(io::DefaultComDevice(m.com), m.device) << m.com;
    }
}

TEST(LinkSerialPort, SettingsMapComesBeforeTheFixedMapAndPathsPassThrough) {
    TempDir dir;
    auto store = io::SettingsStore::OpenFile(dir.File("t.ini"));
    ASSERT_TRUE(store);
    store->SetComPortDevice(10, "/dev/pts/77");
    EXPECT_EQ(io::ResolveSerialDevice("\\\\.\\COM10", store.get()), "/dev/pts/77");
    EXPECT_EQ(io::ResolveSerialDevice("\\\\.\\COM11", store.get()), "/dev/ttyS10");
    EXPECT_EQ(io::ResolveSerialDevice("\\\\.\\COM10", nullptr), "/dev/ttyS9");
    EXPECT_EQ(io::ResolveSerialDevice("/dev/pts/3", store.get()), "/dev/pts/3");
}

TEST(LinkSerialPort, ASecondOpenerIsRefusedUntilTheFirstCloses) {
    PtyPair pty;
    io::SerialPort first, second;
    ASSERT_TRUE(first.Open(pty.name));
    EXPECT_FALSE(second.Open(pty.name));
    EXPECT_EQ(second.LastError(), EWOULDBLOCK);
    first.Close();
    EXPECT_TRUE(second.Open(pty.name));
    EXPECT_FALSE(first.Open("/dev/tavix-no-such-port"));
    EXPECT_EQ(first.LastError(), ENOENT);
}

TEST(LinkSerialPort, OddLineSpeedsAreSetExactly) {
    PtyPair pty;
    io::SerialPort port;
    ASSERT_TRUE(port.Open(pty.name));
    for (int baud : {210400, 57800, 38400, 4800}) {
        ASSERT_TRUE(port.Configure(baud)) << baud;
        EXPECT_EQ(io::GetLineSpeed(port.Fd()), baud);
    }
    EXPECT_FALSE(port.Configure(0));
}

TEST(LinkSerialPort, ReadEndsOnTheGapAfterTheFirstBytesOrOnTheTotalBudget) {
    PtyPair pty;
    io::SerialPort port;
    ASSERT_TRUE(port.Open(pty.name));
    ASSERT_TRUE(port.Configure(9600));
    port.SetTimeouts({100, 40, 10, 10, 1000});

    // Nothing at all: the 650 ms budget for 16 bytes ends the call with nothing, as a success.
    char buf[16];
    std::size_t got = 99;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(port.Read(buf, sizeof buf, got));
    EXPECT_EQ(got, 0u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(600));

    // Five bytes, then silence: the gap ends it with the five.
    WriteFd(pty.master, "ABCDE");
    EXPECT_TRUE(port.Read(buf, sizeof buf, got));
    EXPECT_EQ(std::string(buf, got), "ABCDE");

    // Exactly what was asked for returns at once, leaving the rest queued.
    WriteFd(pty.master, "0123456789");
    // The terminal hands written bytes to the other side a moment later, not within the write.
    EXPECT_TRUE(Eventually([&] { return port.InQueue() == 10; })) << port.InQueue();
    EXPECT_TRUE(port.Read(buf, 4, got));
    EXPECT_EQ(std::string(buf, got), "0123");
    EXPECT_EQ(port.InQueue(), 6);
    EXPECT_TRUE(port.Purge(true, true));
    EXPECT_EQ(port.InQueue(), 0);
}

TEST(LinkSerialPort, WritesArriveWholeAndAWakeDescriptorEndsAWait) {
    PtyPair pty;
    io::SerialPort port;
    ASSERT_TRUE(port.Open(pty.name));
    ASSERT_TRUE(port.Configure(9600));
    port.SetTimeouts({0, 0, 0, 10, 1000});
    std::size_t written = 0;
    const std::string command = "\r$PZRQC,I,0,1\r\n";
    EXPECT_TRUE(port.Write(command.data(), command.size(), written));
    EXPECT_EQ(written, command.size());
    EXPECT_EQ(port.OutQueue(), 0);
    EXPECT_EQ(ReadFd(pty.master, command.size()), command);

    // Commands sent back to back, each after a purge of both queues, all arrive: the purge must not
    // take back what an earlier write handed over, even when the far end has not picked it up yet.
    std::string sent;
    for (int i = 0; i < 200; ++i) {
        const std::string next = "\r$PZRQC,K," + std::to_string(i % 7) + ",1,01F212*\r\n";
        EXPECT_TRUE(port.Purge(true, true));
        EXPECT_TRUE(port.Write(next.data(), next.size(), written));
        sent += next;
    }
    EXPECT_EQ(ReadFd(pty.master, sent.size()), sent);

    // No budget at all would wait for ever; the wake descriptor ends it.
    int wake[2];
    ASSERT_EQ(::pipe(wake), 0);
    std::thread waker([&] {
        std::this_thread::sleep_for(50ms);
        WriteFd(wake[1], "x");
    });
    char buf[4];
    std::size_t got = 9;
    EXPECT_TRUE(port.Read(buf, sizeof buf, got, wake[0]));
    EXPECT_EQ(got, 0u);
    waker.join();
    ::close(wake[0]);
    ::close(wake[1]);
}
