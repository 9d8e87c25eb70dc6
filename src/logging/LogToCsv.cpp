#include "logging/LogToCsv.h"

#include <cerrno>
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

bool ConvertLogRows(io::TextReader& in, const io::ByteSink& put) {
    std::string line;
    if (!in.ReadLine(line, kLineLimit)) return false;
    // The first row names the channels and is a record as well. Received text logged before it (a
    // network link logs its hex sentences at once, its first row one interval later) names nothing.
    const std::string first = line;
    bool named = false;
    do {
        if (!IsLogRow(line)) continue;
        if (!named && !put(CsvHeaderLine(line))) return false;
        named = true;
        if (!put(CsvRowLine(line))) return false;
    } while (in.ReadLine(line, kLineLimit));
    return in.ReadError() == 0 && (named || put(CsvHeaderLine(first)));
}

std::optional<std::string> ConvertLogText(io::TextReader& in) {
    std::string text;
    const auto keep = [&text](std::string_view line) {
        text += line;
        return true;
    };
    if (!ConvertLogRows(in, keep)) return std::nullopt;
    return text;
}

std::string CsvPathFor(const std::string& logPath) {
    const std::size_t keep = logPath.size() >= 3 ? logPath.size() - 3 : logPath.size();
    return logPath.substr(0, keep) + "csv";
}

std::optional<std::string> ConvertLogFile(const std::string& input, const std::string& output,
                                          std::size_t chunkBytes) {
    // A log already named .csv would be overwritten by its own conversion.
    if (output == input) return output + "\nthe log would be replaced by its own conversion";
    std::optional<io::TextReader> in = io::TextReader::Stream(input, chunkBytes);
    if (!in) {
        const std::string reason =
            io::RefusedAsNotARegularFile(errno) ? "it is not a regular file" : io::ErrorText(errno);
        return input + "\ncannot open the log: " + reason;
    }
    // The csv is written beside and renamed over, which a read-only file would not stop: it cannot be
    // opened for writing, so it is left as it is.
    if (IsReadOnlyFile(output)) return output + "\nthe file is read-only";
    const auto rows = [&in](const io::ByteSink& put) {
        return ConvertLogRows(*in, [&put](std::string_view line) { return put(TextModeBytes(line)); });
    };
    io::WriteFailure failure;
    if (io::WriteFileAtomic(output, rows, io::Durability::Synced, &failure)) return std::nullopt;
    using Step = io::WriteFailure::Step;
    // The rows stop early only when the log gives no first line or cannot be read.
    if (failure.step == Step::Produce) {
        const int error = in->ReadError();
        return "Error Reading from file\n" + input + ": " +
               (error != 0 ? "cannot read the log: " + io::ErrorText(error) : "the log is empty");
    }
    // The csv could not be made at all (what fopen for writing would refuse), or failed on the way.
    if (failure.step == Step::Target || failure.step == Step::Create)
        return output + "\n" + io::Describe(failure);
    return "Error Writing to file\n" + output + ": " + io::Describe(failure);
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
    if (const auto failed = ConvertLogFile(*chosen, CsvPathFor(*chosen)))
        ui::ErrorBox(host, *failed);
    else
        ui::StatusBox(host, "File Converted");
}

}  // namespace logging
