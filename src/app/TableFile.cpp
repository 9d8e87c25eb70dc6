/*
 * Turns the text of a table file into a byte image and words the messages for failed reads.
 * ParseTableFile checks the header, then stores each data line at the index its line count gives,
 * and stops at the first line that is neither kind. The two message functions turn either a parse
 * result or a whole-file read status into the text an error box shows.
 */
#include "app/TableFile.h"

#include "platform/io/TextFile.h"

namespace app {

// For example 'B' gives 11, while 'b' and 'G' both give 0.
int TableHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Character i of the line without its line end, or NUL past it (short word lines are padded with NUL).
char At(std::string_view line, std::size_t i) {
    return i < line.size() ? line[i] : '\0';
}

}  // namespace

TableParseResult ParseTableFile(std::string_view fileBytes, std::span<std::uint8_t> image) {
    using Status = TableParseResult::Status;
    TableParseResult result;
    auto reader = io::TextReader::FromBytes(fileBytes);
    std::string line;
    if (!reader.Fgets(line, kTableReadBuffer)) {
        result.status = Status::NothingRead;
        return result;
    }
    if (line.find("[TABLE]") == std::string::npos) {
        result.status = Status::NoTableTag;
        return result;
    }
    const std::size_t room = image.size();
    // n counts data lines and is the index for both kinds, so at n = 3 a byte line stores at 3 and
    // a word line at 24..31.
    for (std::size_t n = 0; reader.Fgets(line, kTableReadBuffer); ++n) {
        std::string_view data(line);
        // A '\r' left by raw CR LF bytes falls past the columns read (4..11 or 4..5), so both
        // line-end styles parse alike.
        if (!data.empty() && data.back() == '\n') data.remove_suffix(1);
        bool fits = true;
        if (StartsWith(data, "db '")) {
            for (std::size_t k = 0; k < 8; ++k) {
                const std::size_t at = 8 * n + k;
                if (at < room) {
                    // A short word line pads with NUL: "db 'AB" stores 'A', 'B' and six zeros.
                    image[at] = static_cast<std::uint8_t>(At(data, 4 + k));
                } else {
                    fits = false;
                }
            }
        } else if (StartsWith(data, "db %")) {
            if (n < room) {
                // "db %3F" stores 16 * 3 + 15 = 63.
                image[n] =
                    static_cast<std::uint8_t>(16 * TableHexDigit(At(data, 4)) + TableHexDigit(At(data, 5)));
            } else {
                fits = false;
            }
        } else {
            // Stops at once; lines already stored stay in the image.
            result.status = Status::BadLine;
            result.badLineNumber = static_cast<int>(n);
            result.badLineText = line;
            return result;
        }
        ++result.dataLines;
        // A line past the image still counts as accepted, not as an error.
        if (!fits) ++result.linesPastImage;
    }
    return result;
}

std::string TableReadMessage(TableReadStatus status, std::string_view path, std::string_view badLineHead) {
    const std::string where(path);
    switch (status) {
        case TableReadStatus::Loaded:
            return {};
        case TableReadStatus::CannotOpen:
            return "Could not Open " + where;
        case TableReadStatus::NothingRead:
            return "Error Reading from file";
        case TableReadStatus::NoTableTag:
            return "Wrong File Format - [TABLE] " + where;
        case TableReadStatus::BadLine:
            return std::string(badLineHead) + where;
        case TableReadStatus::TooShort:
            return "Error Reading from file " + where;
    }
    return {};
}

std::string TableParseMessage(const TableParseResult& result, std::string_view name) {
    using Status = TableParseResult::Status;
    switch (result.status) {
        case Status::Loaded:
            return {};
        case Status::NothingRead:
            return "Error Reading from file";
        case Status::NoTableTag:
            return "Wrong File Format - [TABLE] " + std::string(name);
        case Status::BadLine:
            // "\n\r": a line feed, then a carriage return, as the message has always read.
            return "Error Format must be db '########' " + std::string(name) + "  Line " +
                   std::to_string(result.badLineNumber) + " \n\r " + result.badLineText;
    }
    return {};
}

}  // namespace app
