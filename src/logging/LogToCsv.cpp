#include "logging/LogToCsv.h"

#include <cstdio>

#include "decode/ChannelUpdate.h"
#include "logging/CaptureFormat.h"

namespace logging {
namespace {

constexpr std::size_t kCellsAt = 22;
constexpr std::size_t kCellWidth = 33;
constexpr int kChannels = 16;
constexpr std::size_t kLineLimit = 599;  // lines are read as into a 600-byte buffer

char At(std::string_view line, std::size_t k) {
    return k < line.size() ? line[k] : ' ';
}

// n characters from k; past the end of the line, blanks.
std::string Field(std::string_view line, std::size_t k, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += At(line, k + i);
    return out;
}

std::string Without(std::string text, char drop) {
    std::erase(text, drop);
    return text;
}

}  // namespace

bool IsLogRow(std::string_view line) {
    if (line.size() < kCellsAt || line[14] != ',' || line[21] != ',') return false;
    for (std::size_t k = 0; k < 14; ++k)
        if (line[k] < '0' || line[k] > '9') return false;
    return true;
}

std::string CsvHeaderLine(std::string_view firstLine) {
    std::string names;
    for (int k = 0; k < kChannels; ++k) {
        const std::size_t s = kCellsAt + kCellWidth * k;
        names += Without(Field(firstLine, s + 20, 8), '#');
        names += ',';
        names += At(firstLine, s + 28);
        names += ',';
    }
    return "TIME , DATE, Index, " + names + ",\n";
}

std::string CsvRowLine(std::string_view row) {
    std::string text = Field(row, 4, 2) + '/' + Field(row, 6, 2) + '/' + Field(row, 2, 2) + ',';
    text += Field(row, 8, 2) + ':' + Field(row, 10, 2) + ':' + Field(row, 12, 2) + ',';
    text += Without(Field(row, 15, 6), '#') + ',';
    for (int k = 0; k < kChannels; ++k) {
        const std::size_t s = kCellsAt + kCellWidth * k;
        std::string value = Field(row, s + 9, 6);
        for (char& c : value)
            if (c == '#') c = ' ';
        const int level =
            decode::HexDigitValue(At(row, s + 15)) * 16 + decode::HexDigitValue(At(row, s + 16));
        char number[8];
        std::snprintf(number, sizeof number, "%3.3d", level);
        text += value + ',' + number + ',';
    }
    return ' ' + text + ",\n";
}

std::optional<std::string> ConvertLogText(io::TextReader& in) {
    std::string line;
    if (!in.ReadLine(line, kLineLimit)) return std::nullopt;
    // The first row names the channels and is a record as well. Received text logged before it (a
    // network link logs its hex sentences at once, its first row one interval later) names nothing.
    const std::string first = line;
    std::optional<std::string> header;
    std::string rows;
    do {
        if (!IsLogRow(line)) continue;
        if (!header) header = CsvHeaderLine(line);
        rows += CsvRowLine(line);
    } while (in.ReadLine(line, kLineLimit));
    return header.value_or(CsvHeaderLine(first)) + rows;
}

std::string CsvPathFor(const std::string& logPath) {
    const std::size_t keep = logPath.size() >= 3 ? logPath.size() - 3 : logPath.size();
    return logPath.substr(0, keep) + "csv";
}

void ConvertLogFileCommand(ui::Host& host, const std::string& initialName) {
    ui::FileDialogRequest request;
    request.open = false;
    request.defaultExt = "txt";
    request.fileName = initialName;
    request.flags = ui::OFN_OVERWRITEPROMPT;
    request.filter = "Text Files (*.txt)|*.txt||";
    const std::optional<std::string> chosen = host.FileDialog(request);
    if (!chosen) return;
    const std::string& input = *chosen;
    const std::string output = CsvPathFor(input);
    if (output == input) {
        // A log already named .csv would be overwritten by its own conversion.
        ui::ErrorBox(host, output);
        return;
    }
    std::optional<io::TextReader> in = io::TextReader::Open(input, io::kLogFileLimit);
    if (!in) {
        ui::ErrorBox(host, input);
        return;
    }
    // The csv is written beside and renamed over, which a read-only file would not stop: it cannot be
    // opened for writing, so it is left as it is.
    if (IsReadOnlyFile(output)) {
        ui::ErrorBox(host, output);
        return;
    }
    const std::optional<std::string> text = ConvertLogText(*in);
    if (!text) {
        ui::ErrorBox(host, "Error Reading from file");
        return;
    }
    if (!io::WriteFileAtomic(output, TextModeBytes(*text))) {
        ui::ErrorBox(host, "Error Writing to file");
        return;
    }
    ui::StatusBox(host, "File Converted");
}

}  // namespace logging
