// tavix-sim: a simulated unit for the demo and for scripts. It plays a capture file at a set pace on
// a loopback TCP port, towards a loopback UDP port, or on a pseudo-terminal, and answers the unit
// commands the dashboard sends; its switch module answers switch commands with the bank's status and
// repeats it every few seconds. The first line it prints is where it serves: the port number, or the
// pseudo-terminal's path.
#include <signal.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/io/TextFile.h"
#include "sim/SimUnit.h"

namespace {

// Set only by OnSignal and polled by the main loop about every 100 ms, so SIGINT or SIGTERM ends
// playback through the normal Stop path and exit code 0.
volatile sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}

// Printed for any Parse failure, including a missing --file, no link chosen, or --loop given
// together with --once.
const char* const kUsage =
    "usage: tavix-sim --file F (--tcp PORT | --udp PORT | --pty) [--rate LINES_PER_S]\n"
    "                 [--chunk BYTES [--interval MS]] [--loop | --once]\n"
    "  --tcp PORT    serve on 127.0.0.1:PORT (0: any free port)\n"
    "  --udp PORT    send to 127.0.0.1:PORT (0: to whoever sends first)\n"
    "  --pty         serve on a new pseudo-terminal\n"
    "  --rate N      text lines per second (default 10)\n"
    "  --chunk N     play the file as raw bytes, N bytes per piece, one piece per --interval ms (100)\n"
    "  --loop        start the file again after its end\n"
    "  --once        exit after the file has been played once\n"
    "Switch commands are answered with the switch bank's status in the same form.\n"
    "The first line printed is the port, or the pseudo-terminal's path.\n";

// Fields keep these defaults when their flag is absent; chunk 0 means the file is played as text
// lines at `rate`, not as raw pieces.
struct Options {
    std::string file;
    enum class Link { None, Tcp, Udp, Pty } link = Link::None;
    int port = 0;
    int rate = 10;
    int chunk = 0;
    int intervalMs = 100;
    bool loop = false;
    bool once = false;
};

// The whole text must be a number within [low, high]: "80x" fails because parsing stops before the
// end, and "70000" fails the upper bound for a port.
std::optional<int> Number(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // Advances i past the value even when it does not parse, and gives nullopt when no
        // argument follows, which then reports "bad value".
        auto value = [&](int low, int high) -> std::optional<int> {
            if (!hasValue) return std::nullopt;
            return Number(argv[++i], low, high);
        };
        // Starts engaged so that flags without a value, such as --pty or --loop, pass the check
        // below.
        std::optional<int> n = 0;
        // "--file" as the last argument is not matched here and falls to the unknown-or-incomplete
        // branch.
        if (arg == "--file" && hasValue) {
            o.file = argv[++i];
        } else if (arg == "--tcp" || arg == "--udp") {
            // When several link flags are given, the last one wins, and a later --tcp or --udp
            // also replaces the port.
            o.link = arg == "--tcp" ? Options::Link::Tcp : Options::Link::Udp;
            n = value(0, 65535);
            if (n) o.port = *n;
        } else if (arg == "--pty") {
            o.link = Options::Link::Pty;
        } else if (arg == "--rate") {
            n = value(1, 10000);
            if (n) o.rate = *n;
        } else if (arg == "--chunk") {
            n = value(1, 65536);
            if (n) o.chunk = *n;
        } else if (arg == "--interval") {
            n = value(0, 60000);
            if (n) o.intervalMs = *n;
        } else if (arg == "--loop") {
            o.loop = true;
        } else if (arg == "--once") {
            o.once = true;
        } else {
            std::fprintf(stderr, "tavix-sim: unknown or incomplete option %s\n", argv[i]);
            return std::nullopt;
        }
        if (!n) {
            std::fprintf(stderr, "tavix-sim: bad value for %s\n", std::string(arg).c_str());
            return std::nullopt;
        }
    }
    if (o.file.empty() || o.link == Options::Link::None || (o.loop && o.once)) return std::nullopt;
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = Parse(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const auto bytes = io::ReadFileBytes(options->file, io::kLogFileLimit);
    if (!bytes || bytes->empty()) {
        std::fprintf(stderr, "tavix-sim: cannot read %s, or it is empty\n", options->file.c_str());
        return 1;
    }
    // With no chunk size, lines are paced at 1000/rate ms by integer division: rate 10 gives 100
    // ms, rate 3 gives 333 ms, and any rate above 1000 gives 0.
    const sim::ChunkPlan plan =
        options->chunk > 0
            ? sim::CutPlan(*bytes, {static_cast<std::size_t>(options->chunk)}, options->intervalMs)
            : sim::LinePlan(*bytes, 1000 / options->rate);

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // Ignoring SIGPIPE makes a write to a peer that has gone away fail with an error instead of
    // ending the process.
    signal(SIGPIPE, SIG_IGN);

    sim::SimUnit unit;
    bool started = false;
    switch (options->link) {
        case Options::Link::Tcp:
            started = unit.StartTcp(static_cast<std::uint16_t>(options->port));
            break;
        case Options::Link::Udp:
            // The second argument is the destination port; per the usage text, 0 sends to whoever
            // sends first.
            started = unit.StartUdp(0, static_cast<std::uint16_t>(options->port));
            break;
        case Options::Link::Pty:
            started = unit.StartPty();
            break;
        case Options::Link::None:
            break;
    }
    if (!started) {
        std::fprintf(stderr, "tavix-sim: %s\n", unit.Error().c_str());
        return 1;
    }
    if (options->link == Options::Link::Pty) {
        std::printf("%s\n", unit.PtyPath().c_str());
    } else {
        std::printf("%u\n", static_cast<unsigned>(unit.Port()));
    }
    // Flushed at once because stdout is buffered when piped, and scripts wait for this first line
    // to learn the port or path.
    std::fflush(stdout);

    unit.Serve(plan, options->loop);
    std::size_t commandsShown = 0;
    while (!g_stop) {
        // Either branch waits about 100 ms, so each pass also prints new commands and rechecks
        // g_stop; with --once the loop ends once every chunk of the plan has been sent.
        if (options->once && unit.WaitForChunksSent(plan.size(), std::chrono::milliseconds(100))) break;
        if (!options->once) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // What the dashboard sends is shown on stderr, one command a line.
        const auto commands = unit.Commands();
        // commandsShown persists across passes, so each entry of the growing command list is
        // printed once.
        for (; commandsShown < commands.size(); ++commandsShown)
            std::fprintf(stderr, "tavix-sim: command %s\n", commands[commandsShown].c_str());
    }
    unit.Stop();
    return 0;
}
