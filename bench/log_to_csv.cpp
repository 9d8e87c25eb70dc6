// Converting a long text log to CSV through the FILES page's command: time, and how much the process
// grows while it runs (its peak resident size over what it held before).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "logging/LogToCsv.h"
#include "platform/ui/headless/ScriptedHost.h"

namespace {

constexpr long kMiB = 1024 * 1024;

// One log row: the time, the count and sixteen channel cells of 33 characters.
std::string LogRow(int second, int count) {
    char head[32];
    std::snprintf(head, sizeof head, "202401311200%02d,%06d,", second % 60, count % 1000000);
    std::string row = head;
    for (int k = 0; k < 16; ++k) {
        char cell[40];
        std::snprintf(cell, sizeof cell, "$IIXDR,G,#%4d#%02X,G,CHAN%04d%X*00,", (count + k) % 10000,
                      (count * 7 + k) % 256, k, k);
        row += cell;
    }
    return row + "\r\n";
}

// A log of at least `bytes` in a fresh folder, written as one block of rows over and over.
struct LogFolder {
    std::string dir;
    std::string log;
    long logBytes = 0;
    explicit LogFolder(long bytes) {
        char tmpl[] = "/tmp/tavix-bench-csv-XXXXXX";
        dir = ::mkdtemp(tmpl);
        log = dir + "/long.txt";
        std::string block;
        for (int k = 0; k < 2000; ++k) block += LogRow(k, k);
        std::ofstream out(log, std::ios::binary);
        for (; logBytes < bytes; logBytes += static_cast<long>(block.size())) out << block;
    }
    ~LogFolder() {
        std::remove(log.c_str());
        std::remove((dir + "/long.csv").c_str());
        ::rmdir(dir.c_str());
    }
};

// The resident size fields of /proc/self/status, in bytes.
long StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    long kb = 0;
    std::string unit;
    while (status >> name) {
        if (name == field && status >> kb) return kb * 1024;
        std::getline(status, unit);
    }
    return 0;
}

// Sets the peak resident size back to the present one.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void ConvertLongLog(benchmark::State& state) {
    const LogFolder folder(state.range(0) * kMiB);
    long growth = 0;
    for (auto _ : state) {
        ui::ScriptedHost host;
        host.ChooseNextFile(folder.log);
        ResetPeak();
        const long before = StatusBytes("VmRSS:");
        logging::ConvertLogFileCommand(host, "");
        growth = std::max(growth, StatusBytes("VmHWM:") - before);
        const auto boxes = host.Boxes();
        if (boxes.size() != 1 || boxes[0].text != "File Converted") {
            state.SkipWithError(boxes.empty() ? "no box" : boxes[0].text.c_str());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * folder.logBytes);
    state.counters["log_MiB"] = static_cast<double>(folder.logBytes) / kMiB;
    state.counters["peak_growth_MiB"] = static_cast<double>(growth) / kMiB;
}
BENCHMARK(ConvertLongLog)->Arg(40)->Arg(150)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
