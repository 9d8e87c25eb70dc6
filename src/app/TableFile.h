#pragma once
// The table file: a header line holding "[TABLE]" and one "db" line per word ("db '" + 8 characters)
// or per byte ("db %" + 2 hexadecimal digits) that fills a fixed-size table image in file order.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace app {

// Upper-case hexadecimal digit value; every other character (lower-case letters too) counts as 0.
int TableHexDigit(char c);

// How a whole-file read of a table (options, calibration, one options section) ended. Loaded and Read
// are the same outcome under the names its readers use.
enum class TableReadStatus { Loaded, Read = Loaded, CannotOpen, NothingRead, NoTableTag, BadLine, TooShort };
// The message for such a read of path ("" when it succeeded). A bad line reads badLineHead + path: the
// readers word that message differently.
std::string TableReadMessage(TableReadStatus status, std::string_view path, std::string_view badLineHead);

// Files are read as the unit maker's tools read them: at most this many characters per read, so a longer
// line comes back in pieces and its rest is no data line.
inline constexpr int kTableReadBuffer = 80;

struct TableParseResult {
    enum class Status {
        Loaded,       // read to its end (a header-only file included)
        NothingRead,  // not even a header
        NoTableTag,   // the first line lacks "[TABLE]"
        BadLine,      // a line that is neither a word nor a byte line
    };
    Status status = Status::Loaded;
    int badLineNumber = 0;    // data lines before the bad one (the first data line is line 0)
    std::string badLineText;  // the bad line as read, its line end included
    int dataLines = 0;        // data lines read and accepted
    int linesPastImage = 0;   // accepted data lines that did not fit the image (not stored)

    bool ok() const { return status == Status::Loaded; }
};

// Fills image from the text of a table file (line ends already as read in text mode, or raw CR LF bytes:
// both are accepted). Data line n stores at 8n..8n+7 (word line) or n (byte line); bytes that would fall
// past the image are dropped. Lines stored before an error stay; nothing else of the image is touched.
TableParseResult ParseTableFile(std::string_view fileBytes, std::span<std::uint8_t> image);

// The message the reader shows for a failed parse of the file called name ("" when it succeeded).
std::string TableParseMessage(const TableParseResult& result, std::string_view name);

// The open dialog the reader offers.
inline constexpr const char* kTableFileFilter =
    "Text Files (*.txt)|*.txt|CSV Files (*.csv)|*.csv|HTM Web Log Files (*.htm)|*.htm|N2K Log Files "
    "(*.ebl)|*.ebl||";

}  // namespace app
