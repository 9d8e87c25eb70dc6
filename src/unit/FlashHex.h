#pragma once
// Flash images as text: Intel HEX records, the table-file header, and the plan of a flash load, made
// from the whole file before anything is sent to the unit (a bad file must leave the unit untouched).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace unit {

// The glyph the dashboard's digit font has for a hexadecimal digit: "1".."9" -> 2..10,
// "A".."E" -> 14..18, "F" -> 19, anything else (also "0") -> 0.
int GlyphIndexForHexDigit(char c);

// A flash address as the four upper-case hex digits that titles and records show.
std::string AddressDigits(unsigned address);

// Two's complement of the low byte of the sum of bytes.
std::uint8_t HexChecksum(const std::uint8_t* bytes, std::size_t count);
// ":" + count + address + type + data + checksum, all as upper-case hex digits; no line end.
std::string HexRecordLine(unsigned address, const std::uint8_t* data, std::size_t count, unsigned type = 0);
inline constexpr std::string_view kHexEndRecord = ":00000001FF";
inline constexpr std::string_view kHexBankOneRecord = ":020000040001F9";

struct HexRecord {
    unsigned address = 0;
    unsigned type = 0;
    std::vector<std::uint8_t> data;
};
// A whole record line (line end already removed): upper-case hex digits only, a length that matches
// its count, a checksum that adds up. False otherwise.
bool ParseHexRecord(std::string_view line, HexRecord& record);

// The table header's bracketed fields after "[TABLE]": address (4 hex digits), width and count
// (decimal), e.g. "[TABLE][6800][8][128]".
struct TableHeader {
    unsigned address = 0;
    int width = 0;
    int count = 0;
};
bool ParseTableHeader(std::string_view line, TableHeader& header);

// One data line of a table file appended to bytes: "db '" + width characters, or "db %" + two hex
// digits. False for any other line, or a word line without width characters.
bool AppendTableLine(std::string_view line, int width, std::vector<std::uint8_t>& bytes);

// The loader's kinds, tested in this order on the first line.
enum class FlashKind { Table, HexImage, OcdStandard, OcdZ16, Invalid };
FlashKind FlashKindOf(std::string_view firstLine);

// One write of program memory through the on-chip debugger.
struct OcdWrite {
    int bank = 0;
    unsigned address = 0;
    std::vector<std::uint8_t> data;
};

// Everything a load sends, checked as a whole. error is the message of the first fault ("" when the
// file is good); nothing may be sent for a plan with an error.
struct FlashPlan {
    FlashKind kind = FlashKind::Invalid;
    std::string error;
    std::string eraseCommand;                  // units: "  *" + start page + end page + "\r"
    std::vector<std::string> records;          // units: each sent with a reply wait, as written
    std::vector<std::string> recordAddresses;  // the four address digits each reply must echo
    std::vector<OcdWrite> writes;              // on-chip debugger kinds
    int byteTotal = 0;
};
// lines: the file's lines without line ends, the first line included. addressText: four hex digits
// that replace a table's address, or empty.
FlashPlan PlanFlashLoad(const std::vector<std::string>& lines, const std::string& addressText);

// Records of data laid from address on, 16 bytes each; a short last record is filled with FF, the
// value of erased flash, so that no data is dropped.
std::vector<std::string> PackRecords(unsigned address, const std::vector<std::uint8_t>& bytes);

// The "[ZRQHEXFLASH]" image of a table file (Intel HEX), or the message that refuses the table.
struct HexImageResult {
    std::string text;  // as written in text mode, '\n' for each line end
    std::string error;
};
HexImageResult TableToHexImage(std::string_view tableText, unsigned startAddress,
                               std::string_view eraseRange);

}  // namespace unit
