/*
 * Builds the text and names of capture files, with no state of its own. A log path's last three
 * characters pick its format. Date tokens in its name are expanded, and a rotating token decides
 * when a new file is due. The sixteen channel lines become a row's cells and then a whole row or a
 * web page, and received binary frames become "$PZRQN" sentences. The caller owns the optional
 * carry vector, which joins frames across blocks.
 */
#include "logging/CaptureFormat.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "decode/BinaryN2kFrames.h"
#include "decode/ChannelUpdate.h"

namespace logging {
namespace {

// Columns of a channel line.
constexpr std::size_t kValueAt = 9;   // four of the six value characters go into a csv row
constexpr std::size_t kCodeAt = 15;   // first level digit, printed by its code
constexpr std::size_t kNameAt = 20;   // eight-character channel name
constexpr std::size_t kDigitAt = 28;  // channel hex digit
constexpr std::size_t kShortLine0 = 29;
constexpr std::size_t kLineEnd = 32;  // the carriage return of a channel line

// Characters [at, at + n) of a line that may be short: what is there.
std::string_view Columns(const std::string& line, std::size_t at, std::size_t n) {
    // An offset past the end gives an empty view, and substr clips n to what remains: a
    // 12-character line read at 9 for 4 gives 3 characters.
    if (at >= line.size()) return {};
    return std::string_view(line).substr(at, n);
}

std::string_view Column(const std::string& line, std::size_t at) {
    return Columns(line, at, 1);
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    // The search resumes past the inserted text, so a replacement that contains `what` is not
    // scanned again and the loop ends.
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + with.size()))
        text.replace(p, what.size(), with);
}

struct Format {
    std::string_view ext;
    int format;
};
constexpr std::array<Format, 4> kFormats = {{
    {"csv", kLogCsvHeader},
    {"txt", kLogText},
    {"htm", kLogText},
    {"ebl", kLogEbl},
}};

}  // namespace

std::string LogExtension(std::string_view path) {
    // The comparison keeps case, so "log.CSV" gives "CSV", which LogFormatOfPath does not accept.
    return path.size() < 3 ? std::string() : std::string(path.substr(path.size() - 3));
}

std::optional<int> LogFormatOfPath(std::string_view path) {
    const std::string ext = LogExtension(path);
    // "htm" maps to kLogText just as "txt" does; the writers tell the two apart by LogExtension.
    for (const Format& f : kFormats)
        if (ext == f.ext) return f.format;
    return std::nullopt;
}

std::string FormatLocalTime(std::time_t t, const char* format) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[64];
    // strftime returns 0 when the text does not fit in 64 bytes, and then the result is empty.
    const std::size_t n = std::strftime(text, sizeof text, format, &tm);
    return std::string(text, n);
}

std::string ExpandDateTokens(std::string_view path, std::time_t now) {
    std::string out(path);
    for (const DateToken& t : kDateTokens)
        if (out.find(t.token) != std::string::npos) ReplaceAll(out, t.token, FormatLocalTime(now, t.format));
    return out;
}

bool CaptureFileDue(std::string_view path, std::time_t opened, std::time_t now) {
    for (const DateToken& t : kDateTokens) {
        if (!t.rotates || path.find(t.token) == std::string_view::npos) continue;
        // With "[DATEHOUR]", a file opened at 10:59 and a tick at 11:00 differ in the hour digits,
        // so a new file is due. Tokens whose rotates flag is false are skipped, so "[DATETIME]"
        // never rotates.
        if (FormatLocalTime(opened, t.format) != FormatLocalTime(now, t.format)) return true;
    }
    return false;
}

std::string ResetChannelLine(int channel) {
    char line[40];
    // The line is 33 characters: the name at 20, the hex digit at 28 and the CR at 32, matching
    // the column constants. channel & 15 keeps one digit, so 16 prints as "0".
    std::snprintf(line, sizeof line, "$IIXDR,G, 0000000,G,NOTUSED %01X*00\r", channel & 15);
    return line;
}

std::string RowCells(int kind, const ChannelLines& lines, bool withCode) {
    std::string cells;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        if (k > 0 && line.empty()) continue;
        if (kind == kLogCsv || kind == kLogCsvHeader) {
            if (k == 0 && line.size() < kShortLine0) {
                cells += "--------,";
                continue;
            }
            if (kind == kLogCsv) {
                // The reset line gives " 000" here, columns 9 to 12.
                cells += Columns(line, kValueAt, 4);
                cells += ',';
                if (withCode) {
                    char code[16];
                    std::snprintf(code, sizeof code, "%3d,", decode::CharToCode(Column(line, kCodeAt)));
                    cells += code;
                }
            } else {
                cells += Columns(line, kNameAt, 8);
                cells += ',';
                if (withCode) {
                    cells += Column(line, kDigitAt);
                    cells += k == 0 ? "  ," : " ,";
                }
            }
        } else {
            // The line without its carriage return.
            cells.append(line, 0, line.empty() ? 0 : line.size() - 1);
            cells += ',';
        }
    }
    return cells;
}

bool IsRowChannelLine(std::string_view line) {
    return line.size() > kLineEnd && line[kLineEnd] == ',';
}

std::string LogRow(int kind, const std::string& cells, const std::string& time, int count, bool web,
                   const std::string& unitD, const std::string& unitS) {
    // The header row holds no time or count; CaptureTimedRecord switches the format to kLogCsv
    // after it.
    if (kind == kLogCsvHeader) return "Date Time, Count," + cells + '\n';
    if (web) return unitD + ',' + unitS + ',' + cells + '\n';
    char number[32];
    // "%6.6d" pads to six digits: a count of 42 gives "000042".
    std::snprintf(number, sizeof number, "%6.6d", count);
    return time + ',' + number + ',' + cells + '\n';
}

std::string WebLogPage(std::string_view body) {
    std::string page = "<HTML>\r\n<head>\r\n<Title> Torvanel Web Log File </Title>\r\n</head>\r\n<Body>\r\n";
    page += body;
    page += "</Body>\r\n</HTML>\r\n";
    return page;
}

std::string EscapeForPage(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string TextModeBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t k = 0; k < text.size(); ++k) {
        // A line feed at index 0 also gets a CR: "a\r\nb\n" becomes "a\r\nb\r\n".
        if (text[k] == '\n' && (k == 0 || text[k - 1] != '\r')) out += '\r';
        out += text[k];
    }
    return out;
}

std::string N2kBlockText(std::span<const std::uint8_t> block, std::vector<std::uint8_t>* carry) {
    std::vector<std::uint8_t> none;
    // Without a carry, the bytes of a frame cut by the block's end go into this local vector and
    // are dropped with it.
    std::vector<std::uint8_t>& pending = carry != nullptr ? *carry : none;
    std::string text;
    decode::N2kFrameReader::Walk(pending, block, [&text](const decode::N2kFrame& frame) {
        if (frame.command != decode::kFrameReceived) return;
        // In a received frame's body the source address sits six bytes before the data.
        const std::uint8_t source = *(frame.data.data() - 6);
        char head[48];
        std::snprintf(head, sizeof head, "PZRQN,%06X,%08X,%02X,", static_cast<unsigned>(frame.pgn & 0xFFFFFF),
                      static_cast<unsigned>(frame.timestamp), source);
        std::string sentence = head;
        for (std::uint8_t b : frame.data) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02X", b);
            sentence += pair;
        }
        std::uint8_t sum = 0;
        // The checksum covers only the characters between "$" and "*", because the "$" is added
        // afterwards.
        for (char c : sentence) sum ^= static_cast<std::uint8_t>(c);
        char tail[8];
        std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
        text += '$' + sentence + tail;
    });
    return text;
}

bool IsReadOnlyFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Any one write bit, for owner, group or others, makes the file count as writable. A missing
    // or non-regular path already returned false above.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace logging
