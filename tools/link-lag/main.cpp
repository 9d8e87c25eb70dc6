// link-lag: drives the program's link reader over loopback with the simulated unit and reports how far
// the display lags the wire. Two streams:
//   --tcp-binary   binary NMEA 2000 frames over a TCP gateway, each stamped with the time it was made
//                  (the frame's time stamp becomes the title's Link Time when it is decoded)
//   --serial-text  text sentences at the line rate of a serial port over a pseudo-terminal, with a
//                  transducer value every 50 ms carrying the time it was made (channel 5's slot text)
// It prints, for the last half of the run: the median and largest lag between a value being made and
// reaching the dashboard; the bytes still queued (the simulator's unsent bytes and the kernel's queue
// on the program's side) at the end; and the reader thread's CPU time per 1,000 messages decoded.
#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "DemoStream.h"
#include "app/CData_ViewerDlg.h"
#include "decode/N2kFrameBuilder.h"
#include "platform/io/SettingsStore.h"
#include "platform/ui/headless/ScriptedHost.h"
#include "sim/SimUnit.h"
#include "support/ComPortSettings.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const char* const kUsage =
    "usage: link-lag (--tcp-binary | --serial-text) [--seconds N] [--rate MESSAGES_PER_S]\n"
    "                [--baud N] [--read-size N]\n"
    "  --tcp-binary   binary frames over TCP at --rate frames/s (default 2500)\n"
    "  --serial-text  text sentences over a pseudo-terminal at --baud's line rate (default 115200)\n"
    "  --seconds N    how long to run (default 60)\n"
    "  --read-size N  the reader's read size (default: the program's own default)\n";

struct Options {
    enum class Mode { None, TcpBinary, SerialText } mode = Mode::None;
    int seconds = 60;
    int rate = 2500;
    int baud = 115200;
    int readSize = 0;
};

bool Number(std::string_view text, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out > 0;
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        int* target = nullptr;
        if (arg == "--tcp-binary") {
            o.mode = Options::Mode::TcpBinary;
        } else if (arg == "--serial-text") {
            o.mode = Options::Mode::SerialText;
        } else if (arg == "--seconds") {
            target = &o.seconds;
        } else if (arg == "--rate") {
            target = &o.rate;
        } else if (arg == "--baud") {
            target = &o.baud;
        } else if (arg == "--read-size") {
            target = &o.readSize;
        } else {
            return false;
        }
        if (target && (i + 1 >= argc || !Number(argv[++i], *target))) return false;
    }
    return o.mode != Options::Mode::None;
}

std::set<int> ThreadIds() {
    std::set<int> ids;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (const dirent* e = ::readdir(dir)) {
            if (e->d_name[0] != '.') ids.insert(std::atoi(e->d_name));
        }
        ::closedir(dir);
    }
    return ids;
}

// CPU time of one thread of this process, in milliseconds (the scheduler's own count, in ns).
double ThreadCpuMs(int tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/schedstat");
    double ns = 0;
    stat >> ns;
    return ns / 1e6;
}

double ProcessCpuMs() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// A binary frame of one of the messages a busy bus carries, stamped with `stampMs`.
std::string BusFrame(std::uint64_t n, std::uint32_t stampMs) {
    static const std::uint32_t kPgns[] = {127488, 127489, 127250, 130312, 127508, 129026, 130306, 127505};
    const std::uint32_t pgn = kPgns[n % std::size(kPgns)];
    std::uint8_t data[8] = {static_cast<std::uint8_t>(n % 2), 0xA0, 0x0F, 0x20, 0x10, 0x00, 0x7F, 0xFF};
    data[3] = static_cast<std::uint8_t>(n);
    decode::N2kFrameFields fields;
    fields.pgn = pgn;
    fields.source = static_cast<std::uint8_t>(n % 4);
    fields.timestamp = stampMs;
    fields.data = data;
    const auto frame = decode::BuildN2kFrame(decode::kFrameReceived, fields);
    return std::string(frame.begin(), frame.end());
}

// A hex sentence of one of the demo's messages.
std::string BusSentence(std::uint64_t n, std::uint32_t stampMs) {
    static const std::uint32_t kPgns[] = {127488, 127489, 127508, 130312};
    std::vector<std::uint8_t> payload = {
        static_cast<std::uint8_t>(n % 2), 0xA0, 0x0F, 0x20, 0x10, 0x00, 0x7F, 0xFF};
    return demo::PzrqnSentence(kPgns[n % std::size(kPgns)], stampMs, static_cast<int>(n % 4), payload);
}

// Channel 5's transducer value: the time it was made, in tenths of a second (wraps at 10,000 s).
std::string StampSentence(double seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%06.1f", std::fmod(seconds, 10000.0));
    return demo::XdrSentence(text, 80, "LAG", 5);
}

double Median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const bool tcp = options.mode == Options::Mode::TcpBinary;
    char folder[] = "/tmp/link-lag-XXXXXX";
    if (!::mkdtemp(folder)) return 1;
    const std::string settings = std::string(folder) + "/tavix.ini";

    ui::ScriptedHost host;
    CData_ViewerDlg dlg(host);
    dlg.m_abPageKind[0][5] = 8;  // channel 5 shown: its slot text is kept
    sim::SimUnit unit;
    if (!(tcp ? unit.StartTcp() : unit.StartPty())) {
        std::fprintf(stderr, "link-lag: %s\n", unit.Error().c_str());
        return 1;
    }
    if (tcp) {
        dlg.m_nConnectionType = 4;
        dlg.m_strIPAddress = "127.0.0.1";
        dlg.m_nTcpPort = unit.Port();
        if (options.readSize > 0) dlg.m_nTcpBufferSize = options.readSize;
    } else {
        if (!MapComPort(settings, 5, unit.PtyPath())) {
            std::fprintf(stderr, "link-lag: cannot write %s\n", settings.c_str());
            return 1;
        }
        dlg.m_strSettingsPath = settings;
        dlg.m_nComPort = 4;
        dlg.m_nConnectionType = 0;
        dlg.m_nBaudRate = options.baud;
        if (options.readSize > 0) dlg.m_nSerialBufferSize = options.readSize;
    }
    const int readSize = tcp ? dlg.m_nTcpBufferSize : dlg.m_nSerialBufferSize;

    const std::set<int> before = ThreadIds();
    dlg.OnBnClickedConnect();
    if (dlg.m_bConnected != 1 || !unit.WaitForPeer(3s)) {
        std::fprintf(stderr, "link-lag: the link did not open\n");
        return 1;
    }
    int readerTid = 0;
    for (int tid : ThreadIds()) {
        if (!before.contains(tid)) readerTid = tid;
    }

    const auto start = Clock::now();
    const auto seconds = [&start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    const double bytesPerSecond = options.baud / 10.0;
    std::uint64_t made = 0;  // messages made
    double bytesMade = 0;
    double nextStamp = 0;
    std::vector<double> lags;  // seconds, sampled in the second half
    double lastSeen = 0;       // when the newest value that reached the dashboard was made
    const double cpuBefore = readerTid ? ThreadCpuMs(readerTid) : 0;
    const double processBefore = ProcessCpuMs();
    auto nextSample = start + 100ms;
    // Takes the newest value the dashboard shows.
    const auto Sample = [&] {
        double seen = -1;
        {
            std::lock_guard data(dlg.m_mxData);
            if (tcp) {
                if (dlg.m_nN2kLinkTime > 0) seen = (dlg.m_nN2kLinkTime - 1) / 1000.0;
            } else {
                const std::string text(dlg.m_aszSlotValueText[5].data(), 6);
                char* end = nullptr;
                const double value = std::strtod(text.c_str(), &end);
                if (end != text.c_str()) seen = value;
            }
        }
        if (seen >= 0) lastSeen = std::max(lastSeen, seen);
    };

    while (seconds() < options.seconds) {
        const double now = seconds();
        std::string piece;
        if (tcp) {
            const auto due = static_cast<std::uint64_t>(now * options.rate);
            for (; made < due; ++made) piece += BusFrame(made, static_cast<std::uint32_t>(now * 1000) + 1);
        } else {
            while (bytesMade + 80 < now * bytesPerSecond) {
                const std::string s = now >= nextStamp ? StampSentence(now) : BusSentence(made, 0);
                if (now >= nextStamp) nextStamp += 0.05;
                piece += s;
                bytesMade += static_cast<double>(s.size());
                ++made;
            }
        }
        if (!piece.empty()) unit.Serve({{piece, 0}});

        if (Clock::now() >= nextSample) {
            nextSample += 100ms;
            Sample();
            if (now >= options.seconds / 2.0) lags.push_back(now - lastSeen);
        }
        std::this_thread::sleep_for(2ms);
    }

    Sample();
    const double cpuMs = readerTid ? ThreadCpuMs(readerTid) - cpuBefore : NAN;
    const double processMs = ProcessCpuMs() - processBefore;
    const double end = seconds();
    int ourQueue = 0;
    if (tcp) {
        ::ioctl(dlg.m_socket, FIONREAD, &ourQueue);
    } else {
        ourQueue = dlg.m_hComm.InQueue();
    }
    const std::size_t unsent = unit.UnsentBytes();
    // Messages that reached the dashboard: those made before the newest value it shows.
    const double decoded = tcp ? lastSeen * options.rate : made * (lastSeen / end);
    dlg.OnBnClickedConnect();

    std::printf("%s, read size %d, %d s: %llu messages made (%.0f/s)\n", tcp ? "tcp binary" : "serial text",
                readSize, options.seconds, static_cast<unsigned long long>(made), made / end);
    std::printf("  lag, last half: median %.3f s, largest %.3f s; at the end %.3f s\n", Median(lags),
                lags.empty() ? NAN : *std::max_element(lags.begin(), lags.end()), end - lastSeen);
    std::printf(
        "  queued at the end: %zu bytes unsent by the simulator, %d bytes in the program's kernel queue\n",
        unsent, ourQueue);
    std::printf("  CPU per 1,000 messages decoded: reader thread %.2f ms, whole process %.2f ms\n",
                decoded > 0 ? cpuMs * 1000 / decoded : NAN, decoded > 0 ? processMs * 1000 / decoded : NAN);
    ::unlink(settings.c_str());
    ::rmdir(folder);
    return 0;
}
