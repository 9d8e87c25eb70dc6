#pragma once
// The pure parts of the capture files: which kind of file a log path names, the date tokens of its
// name, the cells and rows written from the sixteen channel lines, the web-log page and the text form
// of received binary NMEA 2000 blocks.
#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace logging {

// What the open capture file records (m_nLogFormat).
enum LogFormat : int { kLogText = 0, kLogCsv = 1, kLogCsvHeader = 2, kLogEbl = 3 };

// The log path's last three characters, compared exactly: "txt"/"htm" -> text, "csv" -> csv with the
// header row pending, "ebl" -> raw binary. None for anything else (upper case too).
std::optional<int> LogFormatOfPath(std::string_view path);
// The last three characters ("" for a shorter path).
std::string LogExtension(std::string_view path);

// Local time in a strftime format.
std::string FormatLocalTime(std::time_t t, const char* format);

// The date tokens a log path may hold and the time format each is replaced by.
struct DateToken {
    const char* token;
    const char* format;
    bool rotates;  // a new file starts when its text changes while recording
};
inline constexpr std::array<DateToken, 4> kDateTokens = {{
    {"[DATETIME]", "%Y%m%d%H%M%S", false},
    {"[DATE]", "%Y%m%d", false},
    {"[DATEHOUR]", "%Y%m%d%H", true},
    {"[DATEDAY]", "%Y%m%d", true},
}};
// Every occurrence of every token replaced by `now`, tokens in the order above.
std::string ExpandDateTokens(std::string_view path, std::time_t now);
// True when the path holds a rotating token whose text differs between the two times: the file
// opened at `opened` is no longer the one `now` names. Comparing the whole text (date included)
// starts the new file past midnight and past a month's end as well.
bool CaptureFileDue(std::string_view path, std::time_t opened, std::time_t now);

// The sixteen channel lines ("$IIXDR" placeholders) a row is made of.
using ChannelLines = std::array<std::string, 16>;
// A channel line as RECORD resets it: "$IIXDR,G, 0000000,G,NOTUSED %01X*00\r".
std::string ResetChannelLine(int channel);

// The cell text of one row. Line 0 always gives a cell, lines 1..15 only when not empty.
// withCode false: the serial binary reader's rows without the level-code (csv) or channel digit
// (csv header) cell.
std::string RowCells(int kind, const ChannelLines& lines, bool withCode);

// True for a channel line (the 33 characters from its "$") as a text capture's row holds it: the
// cell's comma stands where the line's carriage return was. Its value is the one that was shown, already
// calibrated; a sentence as received ends with its carriage return.
bool IsRowChannelLine(std::string_view line);

// One whole row with its line feed. time: "%Y%m%d%H%M%S"; web: the log is a web page, whose row holds
// the unit's status texts instead of the time and count.
std::string LogRow(int kind, const std::string& cells, const std::string& time, int count, bool web,
                   const std::string& unitD, const std::string& unitS);

// The web log: a small page holding `body` (already made safe for the page).
std::string WebLogPage(std::string_view body);
// Text shown inside the page: '&', '<' and '>' as entities (status texts come from the wire).
std::string EscapeForPage(std::string_view text);

// Text to bytes as a text-mode write gives them: every line feed ends with CR LF; a line feed that
// already follows a CR is not given a second one.
std::string TextModeBytes(std::string_view text);

// The "$PZRQN," sentence of every whole received frame (10 02 93 ... 10 03, doubled 10 bytes
// unstuffed) in a block, each ending in CR LF. carry (optional) holds the received bytes of a frame
// cut by the block's end and joins them to the next block.
std::string N2kBlockText(std::span<const std::uint8_t> block, std::vector<std::uint8_t>* carry = nullptr);

// True when path names an existing regular file that nobody may write (no write bit in its mode).
bool IsReadOnlyFile(const std::string& path);

}  // namespace logging
