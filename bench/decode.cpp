// Decoding speed of the reader cycle's text path (hex NMEA 2000 and transducer sentences) and of the
// binary frame parser, on one core, over realistic mixed streams.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CData_ViewerDlg.h"
#include "decode/N2kFrameBuilder.h"
#include "links/ReaderCycle.h"
#include "platform/ui/headless/ScriptedHost.h"

namespace {

std::string Hex2(unsigned v) {
    char t[3];
    std::snprintf(t, sizeof t, "%02X", v & 0xFF);
    return t;
}

std::string Nmea(const std::string& body) {
    unsigned x = 0;
    for (char c : body) x ^= static_cast<unsigned char>(c);
    return "$" + body + "*" + Hex2(x) + "\r\n";
}

std::string Pzrqn(unsigned pgn, unsigned stamp, int pairs, unsigned seed) {
    char head[40];
    std::snprintf(head, sizeof head, "PZRQN,%06X,%08X,%02X,", pgn, stamp, seed & 0xFF);
    std::string body = head;
    body += "00";  // instance 0
    for (int k = 1; k < pairs; ++k) body += Hex2(seed * 31 + k * 7);
    return Nmea(body);
}

std::string Pzrqn(unsigned pgn, unsigned stamp, const std::vector<std::uint8_t>& payload) {
    char head[40];
    std::snprintf(head, sizeof head, "PZRQN,%06X,%08X,00,", pgn, stamp);
    std::string body = head;
    for (std::uint8_t b : payload) body += Hex2(b);
    return Nmea(body);
}

std::string Xdr(int channel, unsigned seed) {
    static const char kHex[] = "0123456789ABCDEF";
    char value[16];
    std::snprintf(value, sizeof value, "%5.1f#%02X", (seed % 1000) / 10.0, seed % 256);
    return Nmea(std::string("IIXDR,G,") + value + ",G,CHANNEL " + kHex[channel]).substr(0, 33) + "\n";
}

// Counts beeps instead of keeping them.
struct CountingHost : ui::ScriptedHost {
    std::int64_t beeps = 0;
    void Beep(unsigned) override { ++beeps; }
};

// The gauge slots' sources: {PGN index, instance, selector}; index 0 leaves the slot off.
using SlotSources = std::array<std::array<int, 3>, 16>;
constexpr SlotSources kMixedSlots = {{{1, 0, 0},
                                      {1, 0, 1},
                                      {2, 0, 0},
                                      {2, 0, 1},
                                      {2, 0, 3},
                                      {3, 0, 0},
                                      {4, 0, 0},
                                      {4, 0, 1},
                                      {6, 0, 0},
                                      {6, 0, 2},
                                      {8, 0, 0},
                                      {8, 0, 1},
                                      {5, 0, 0},
                                      {12, 0, 2},
                                      {7, 0, 2},
                                      {1, 1, 0}}};

// A dashboard whose slots show the given sources on dials (by default engine, tank, wind and environment
// values). Every value is outside its slot's alarm window and beeps, so the beeps count the slot updates
// the sentences made.
struct Bench {
    CountingHost host;
    CData_ViewerDlg dlg{host};
    explicit Bench(const SlotSources& sources = kMixedSlots) {
        dlg.m_tblOptions[24] = 0x80;
        for (int s = 0; s < 16; ++s) {
            dlg.m_abPageKind[0][s] = 6;
            dlg.m_abPageCell[0][s] = static_cast<std::uint8_t>(s);
            dlg.m_tblOptions[256 + 2 * s] = static_cast<std::uint8_t>(sources[s][0] << 4 | sources[s][1]);
            dlg.m_tblOptions[257 + 2 * s] = static_cast<std::uint8_t>(sources[s][2]);
            dlg.m_tblOptions[64 + 2 * s] = 0;  // window 0..0
            dlg.m_tblOptions[65 + 2 * s] = 0;
            dlg.m_tblOptions[160 + s] = 2;
        }
    }
};

// Hands out a long stream in reads of a fixed size, round and round.
struct LoopLink : links::LinkPort {
    std::string stream;
    std::size_t at = 0;
    int Read(std::uint8_t* buf, int size) override {
        for (int k = 0; k < size; ++k) {
            buf[k] = static_cast<std::uint8_t>(stream[at]);
            at = at + 1 == stream.size() ? 0 : at + 1;
        }
        return size;
    }
    void Purge() override {}
};

// A gateway's mix: engine rapid updates dominate, with dynamic engine, fluid, wind, environment,
// unlisted PGNs and a status sentence now and then.
std::string HexStream(int sentences, int* count) {
    std::string s;
    *count = 0;
    for (int k = 0; k < sentences; ++k) {
        const unsigned stamp = 1000 + 100 * k;
        switch (k % 10) {
            case 0:
            case 1:
            case 2:
            case 3:
                s += Pzrqn(127488, stamp, 8, k);
                break;
            case 4:
                s += Pzrqn(127489, stamp, 26, k);
                break;
            case 5:
                s += Pzrqn(127505, stamp, 8, k);
                break;
            case 6:
                s += Pzrqn(130306, stamp, 8, k);
                break;
            case 7:
                s += Pzrqn(130311, stamp, 8, k);
                break;
            case 8:
                s += Pzrqn(59904, stamp, 3, k);
                break;
            case 9:
                s += Pzrqn(127508, stamp, 8, k);
                break;
        }
        ++*count;
        if (k % 50 == 0) s += Nmea("PZRQS,V,1.04,X");
    }
    return s;
}

// Slot updates the whole stream makes once, decoded in reads that lose nothing: the stream followed
// by a line end, taken in reads of 100 bytes.
std::int64_t UpdatesPerPass(const std::string& stream, const SlotSources& sources) {
    Bench b(sources);
    links::NullCycleSink sink;
    struct OnceLink : links::LinkPort {
        std::string text;
        std::size_t at = 0;
        int Read(std::uint8_t* buf, int size) override {
            const auto n = std::min<std::size_t>(static_cast<std::size_t>(size), text.size() - at);
            std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(at), n, buf);
            at += n;
            return static_cast<int>(n);
        }
        void Purge() override {}
    } link;
    link.text = stream + "\r\n      ";
    while (link.at < link.text.size()) links::SerialTextCycle(b.dlg, link, sink, 100);
    return b.host.beeps;
}

void RunTextCycles(benchmark::State& state, const std::string& stream, int sentences, int readSize,
                   const SlotSources& sources = kMixedSlots) {
    const std::int64_t perPass = UpdatesPerPass(stream, sources);
    Bench b(sources);
    LoopLink link;
    link.stream = stream;
    links::NullCycleSink sink;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        links::SerialTextCycle(b.dlg, link, sink, readSize);
        bytes += readSize;
    }
    state.SetBytesProcessed(bytes);
    // Sentences decoded per second: the slot updates seen, at the stream's sentences per update. A read
    // the cycle throws away makes no updates and counts for nothing.
    state.SetItemsProcessed(perPass > 0 ? b.host.beeps * sentences / perPass : 0);
    state.counters["decoded_share"] =
        perPass > 0 && bytes > 0
            ? static_cast<double>(b.host.beeps) / (static_cast<double>(bytes) * perPass / stream.size())
            : 0.0;
}

void HexSentences(benchmark::State& state) {
    int count = 0;
    const std::string stream = HexStream(1000, &count);
    RunTextCycles(state, stream, count, static_cast<int>(state.range(0)));
}
BENCHMARK(HexSentences)->Arg(700)->Arg(3999);

void XdrSentences(benchmark::State& state) {
    std::string stream;
    int count = 0;
    for (int k = 0; k < 1600; ++k, ++count) {
        stream += Xdr(k % 16, static_cast<unsigned>(k * 37));
        if (k % 64 == 0) stream += Nmea("PZRQS,V,1.04,X");
    }
    RunTextCycles(state, stream, count, static_cast<int>(state.range(0)));
}
BENCHMARK(XdrSentences)->Arg(700)->Arg(3999);

// One message feeding many slots: vessel headings (every whole degree shows) with the heading on the
// first range(0) slots, the others off. Items are messages, so the rates of 1 and 16 slots compare.
void HeadingSlots(benchmark::State& state) {
    SlotSources sources{};
    for (int s = 0; s < state.range(0); ++s) sources[s] = {9, 0, 0};
    std::string stream;
    int count = 0;
    for (int k = 0; k < 1000; ++k, ++count) {
        const unsigned heading = static_cast<unsigned>(k * 7919) % 62832;
        stream += Pzrqn(127250, 1000 + 100 * k,
                        {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(heading),
                         static_cast<std::uint8_t>(heading >> 8), 0x10, 0x00, 0xF0, 0xFF, 0xFD});
    }
    RunTextCycles(state, stream, count, 3999, sources);
}
BENCHMARK(HeadingSlots)->Arg(1)->Arg(16);

// The same mix as binary frames from a serial or network gateway.
std::string FrameStream(int frames, int* count) {
    std::string s;
    *count = 0;
    for (int k = 0; k < frames; ++k, ++*count) {
        static const unsigned kPgns[10] = {127488, 127488, 127488, 127488, 127489,
                                           127505, 130306, 130311, 59904,  127508};
        const unsigned pgn = kPgns[k % 10];
        std::vector<std::uint8_t> data(pgn == 127489 ? 26 : pgn == 59904 ? 3 : 8);
        for (std::size_t b = 1; b < data.size(); ++b) data[b] = static_cast<std::uint8_t>(k * 31 + b * 7);
        data[0] = 0;
        const auto frame = decode::BuildN2kFrame(
            decode::kFrameReceived, {2, pgn, 0xFF, static_cast<std::uint8_t>(k), 1000u + 100u * k, data});
        s.append(frame.begin(), frame.end());
    }
    return s;
}

void BinaryFrames(benchmark::State& state) {
    Bench b;
    LoopLink link;
    int count = 0;
    link.stream = FrameStream(1000, &count);
    links::NullCycleSink sink;
    const int readSize = static_cast<int>(state.range(0));
    std::int64_t bytes = 0;
    for (auto _ : state) {
        links::NetworkCycle(b.dlg, link, sink, readSize, true);
        bytes += readSize;
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(
        static_cast<std::int64_t>(static_cast<double>(bytes) * count / link.stream.size()));
}
BENCHMARK(BinaryFrames)->Arg(500)->Arg(3999);

}  // namespace
