#pragma once
// Small peers for the link tests: a pseudo-terminal pair standing in for a COM port, loopback TCP and
// UDP peers, a sink that records what the readers ask of the window, and a live-thread count.
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/CData_ViewerDlg.h"
#include "decode/N2kFrameBuilder.h"
#include "links/ReaderCycle.h"
#include "platform/io/Clock.h"
#include "support/Wait.h"

namespace linktest {

using namespace std::chrono_literals;

// Reads from fd until nothing more arrives for quietMs, or until `want` bytes came, or limitMs pass.
inline std::string ReadFd(int fd, std::size_t want = 1 << 16, int quietMs = 150, int limitMs = 3000) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (got.size() < want && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, quietMs) <= 0) break;
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

inline void WriteFd(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// What a socket holds: a stream's bytes, or the size of a datagram socket's next datagram.
inline int QueuedIn(int fd) {
    int queued = -1;
    return ::ioctl(fd, FIONREAD, &queued) == 0 ? queued : -1;
}

// The master side plays the unit; the slave's name is the "COM port".
struct PtyPair {
    int master = -1;
    int slave = -1;
    std::string name;
    PtyPair() {
        char path[128] = {};
        if (::openpty(&master, &slave, path, nullptr, nullptr) != 0) return;
        name = path;
        termios tio{};
        ::tcgetattr(slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    ~PtyPair() {
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;
};

inline sockaddr_in Loopback(std::uint16_t port = 0) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

inline std::uint16_t PortOf(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

// A port on 127.0.0.1 that was free a moment ago.
inline std::uint16_t FreeUdpPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = Loopback();
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    const std::uint16_t port = PortOf(fd);
    ::close(fd);
    return port;
}

struct TcpListener {
    int fd = -1;
    int peer = -1;
    std::uint16_t port = 0;
    TcpListener() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a = Loopback();
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 4);
        port = PortOf(fd);
    }
    ~TcpListener() {
        if (peer >= 0) ::close(peer);
        if (fd >= 0) ::close(fd);
    }
    bool Accept(int ms = 3000) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        if (peer >= 0) ::close(peer);
        peer = ::accept(fd, nullptr, nullptr);
        return peer >= 0;
    }
};

struct UdpPeer {
    int fd = -1;
    std::uint16_t port = 0;
    UdpPeer() {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = Loopback();
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        port = PortOf(fd);
    }
    ~UdpPeer() { ::close(fd); }
    void SendTo(std::uint16_t to, const std::string& bytes) const {
        const sockaddr_in a = Loopback(to);
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    }
    std::string Receive(int ms = 2000) const {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return {};
        char buf[2048];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
    }
};

using testsupport::Eventually;

inline int EntriesIn(const char* folder) {
    int n = 0;
    if (DIR* dir = ::opendir(folder)) {
        while (const dirent* e = ::readdir(dir)) {
            if (e->d_name[0] != '.') ++n;
        }
        ::closedir(dir);
    }
    return n;
}

// Live threads of this process. The first call starts and joins one thread, so that a runtime's own
// helper thread, which some start with the first thread of a program (ThreadSanitizer does), is
// already there when a test takes its count before; and it waits until that thread's entry has left
// /proc (a moment after the join returns, longer on a busy machine), which would count it too.
inline int ThreadCount() {
    static const bool warmedUp = [] {
        pid_t tid = 0;
        std::thread([&tid] { tid = testsupport::ThisThreadId(); }).join();
        const std::string entry = "/proc/self/task/" + std::to_string(tid);
        return Eventually([&] { return ::access(entry.c_str(), F_OK) != 0; });
    }();
    (void)warmedUp;
    return EntriesIn("/proc/self/task");
}

// The thread count once it has reached `expected`, or what it is after a bound. A joined thread's
// entry leaves /proc a moment after the join returns: the kernel reaps it after waking the joiner.
inline int ThreadCountSettledAt(int expected, std::chrono::milliseconds limit = 2s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int n = ThreadCount();
    while (n != expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
        n = ThreadCount();
    }
    return n;
}

// Open descriptors of this process.
inline int OpenFdCount() {
    return EntriesIn("/proc/self/fd");
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// Bytes the program has allocated and not freed (the sanitizer's count when it owns the heap).
inline std::size_t AllocatedBytes() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return ::mallinfo2().uordblks;
#endif
}
// What 20 connect cycles may leave allocated: the recorded titles and the allocator's own bookkeeping,
// far less than one lost read buffer or thread record per cycle.
constexpr std::size_t kStormAllowanceBytes = 32 * 1024;

// Records the titles and repaints the readers and CONNECT ask for (from any thread).
class RecordingSink : public links::CycleSink {
  public:
    void SetTitle(const std::string& title) override {
        std::lock_guard lock(mx_);
        titles_.push_back(title);
        cv_.notify_all();
    }
    void RequestRepaint(bool full) override {
        std::lock_guard lock(mx_);
        ++(full ? fullRepaints_ : valueRepaints_);
        cv_.notify_all();
    }
    void ShowComStatus(const std::string&) override {}

    std::vector<std::string> Titles() const {
        std::lock_guard lock(mx_);
        return titles_;
    }
    std::string LastTitle() const {
        std::lock_guard lock(mx_);
        return titles_.empty() ? std::string() : titles_.back();
    }
    void Clear() {
        std::lock_guard lock(mx_);
        titles_.clear();
    }
    int ValueRepaints() const {
        std::lock_guard lock(mx_);
        return valueRepaints_;
    }
    int FullRepaints() const {
        std::lock_guard lock(mx_);
        return fullRepaints_;
    }
    // Waits until some title satisfies pred; false after limit.
    bool WaitForTitle(const std::function<bool(const std::string&)>& pred,
                      std::chrono::milliseconds limit = 5s) {
        std::unique_lock lock(mx_);
        return cv_.wait_for(lock, limit, [&] {
            for (const std::string& t : titles_) {
                if (pred(t)) return true;
            }
            return false;
        });
    }

  private:
    mutable std::mutex mx_;
    std::condition_variable cv_;
    std::vector<std::string> titles_;
    int valueRepaints_ = 0;
    int fullRepaints_ = 0;
};

// A manual clock that counts how often the readers look at it: each cycle looks once before it runs and
// once after it when it heard nothing, so a count shows that cycles have run.
struct CountingClock : io::ManualClock {
    using io::ManualClock::ManualClock;
    std::atomic<long> msReads{0};
    std::uint64_t NowMs() override {
        ++msReads;
        return io::ManualClock::NowMs();
    }
};

// Waits until the reader has run at least one whole cycle from now; false after a bound.
inline bool LetCyclesRun(CountingClock& clock) {
    const long seen = clock.msReads;
    return testsupport::Eventually([&] { return clock.msReads >= seen + 3; });
}

// What a unit sends: its version, then one transducer reading for channel 5 (52 bytes).
inline const std::string kUnitVersion = "$PZRQS,V,1.04,X*63\r";
inline const std::string kUnitXdr = "$IIXDR,G,123.4#80,G,OIL TEMP5*1C\r";
inline const std::string kUnitStream = kUnitVersion + kUnitXdr;

// An engine message (PGN 127488) from the bus, as a gateway's binary frame.
inline std::string EngineFrame(std::uint32_t stampMs) {
    const std::uint8_t data[] = {0x00, 0xA0, 0x0F, 0, 0, 0, 0, 0};
    decode::N2kFrameFields fields;
    fields.pgn = 127488;
    fields.timestamp = stampMs;
    fields.data = data;
    const auto frame = decode::BuildN2kFrame(decode::kFrameReceived, fields);
    return std::string(frame.begin(), frame.end());
}

// Page 0 shows channel 5 as a large dial (six characters of its value).
inline void ShowChannel5(CData_ViewerDlg& dlg) {
    dlg.m_abPageKind[0][5] = 8;
}

// True once the reader has decoded kUnitStream: the version in the title, channel 5's value shown.
inline bool WaitForDecodedStream(CData_ViewerDlg& dlg, RecordingSink& sink) {
    if (!sink.WaitForTitle([](const std::string& t) { return t.find("1.04") != std::string::npos; }))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    for (;;) {
        {
            std::lock_guard data(dlg.m_mxData);
            if (std::string(dlg.m_aszSlotValueText[5].data(), 6) == "123.4 " && dlg.m_anDrawKind[5] == 8)
                return true;
        }
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
}

}  // namespace linktest
