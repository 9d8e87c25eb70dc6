/*
 * Turns a flash file's lines into a FlashPlan, the records and commands the main window sends, and
 * converts a [TABLE] file into a [ZRQHEXFLASH] image. PlanFlashLoad picks the kind from the first
 * line's tag and hands off to PlanTable, PlanHexImage or PlanOcd. Each of these sets plan.error at
 * the first fault and returns, keeping whatever it had already planned. Table and hex-image plans
 * carry an erase command of the form "  *XXYY\r" plus record lines and their four-digit addresses,
 * while OCD plans carry bank writes. The shared helpers parse and build Intel HEX records with an
 * 8-bit two's-complement checksum.
 */
#include "unit/FlashHex.h"

#include <cstdio>

#include "platform/io/TextFile.h"

namespace unit {

namespace {

// Records carry 16 data bytes, pages are 512 bytes, addresses are 16-bit, and each table owns
// 0x800 bytes, which is four pages.
constexpr std::size_t kRecordBytes = 16;
constexpr unsigned kPageBytes = 512;
constexpr unsigned kAddressSpace = 0x10000;
constexpr unsigned kTableAreaBytes = 0x800;

bool IsUpperHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Upper-case hex digit value; anything else counts as 0, as in every table file.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Accepts upper-case digits only, so "1a" fails while "1A" gives 26. On failure, value may hold a
// partial result.
bool ReadHex(std::string_view text, std::size_t at, std::size_t digits, unsigned& value) {
    if (at + digits > text.size()) return false;
    value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        if (!IsUpperHexDigit(text[at + i])) return false;
        value = value * 16 + static_cast<unsigned>(DigitValue(text[at + i]));
    }
    return true;
}

constexpr const char* kEraseRangeMessage = "Error Wrong Erase Start/End *XXYY ";

// "*XXYY": the first page erased and the page past the last; false unless XX < YY.
bool ParseEraseRange(std::string_view text, unsigned& startPage, unsigned& endPage) {
    return !text.empty() && text[0] == '*' && ReadHex(text, 1, 2, startPage) &&
           ReadHex(text, 3, 2, endPage) && startPage < endPage;
}

// At most five digits, so the largest value, 99999, fits in an int.
bool ReadDecimal(std::string_view text, int& value) {
    if (text.empty() || text.size() > 5) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Only the low byte is printed, so 0x1FF gives "FF".
std::string Hex2(unsigned value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
    return text;
}

// Takes a zero-based line index and shows it one-based.
std::string BadRecordMessage(std::size_t lineIndex) {
    return "Error in file format : bad HEX record in line " + std::to_string(lineIndex + 1);
}

// A file cut short still parses line by line; only its end record shows that it is whole.
constexpr const char* kNoEndRecordMessage = "Error in file format : no end record :00000001FF";

// Records that move the addresses of the records after them (extended segment and linear address).
bool MovesAddresses(const HexRecord& record) {
    return record.type == 2 || record.type == 4;
}

constexpr const char* kTableLineMessage = "Error in file format : line must start with db ' or db %";
constexpr const char* kInvalidType = "Invalid File Type";

// Fills a table plan. The header's address can be replaced by the chooser's address, each line
// must match the header width, the padded data must stay inside 64 KB and inside its table area,
// and the erase covers only the pages the data touches.
void PlanTable(const std::vector<std::string>& lines, const std::string& addressText, FlashPlan& plan) {
    TableHeader header;
    if (!ParseTableHeader(lines[0], header)) {
        plan.error = kInvalidType;
        return;
    }
    // A non-empty address must be exactly four upper-case hex digits and then replaces the
    // header's address.
    if (!addressText.empty()) {
        unsigned address = 0;
        if (addressText.size() != 4 || !ReadHex(addressText, 0, 4, address)) {
            plan.error = kInvalidType;
            return;
        }
        header.address = address;
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // Only a trailing empty line is skipped. An empty line anywhere else fails the line-form
        // check.
        if (line.empty() && i + 1 == lines.size()) break;  // a last line end of its own
        // A word line fills a record in two, a byte line in sixteen; other widths would not fit it.
        const bool word = line.substr(0, 4) == "db '";
        if ((word && header.width != 8) || (!word && header.width != 1) ||
            !AppendTableLine(line, header.width, bytes)) {
            plan.error = kTableLineMessage;
            return;
        }
    }
    if (bytes.empty()) {
        plan.error = kTableLineMessage;
        return;
    }
    // Rounded up to whole records, so 37 bytes become 48.
    const std::size_t padded = (bytes.size() + kRecordBytes - 1) / kRecordBytes * kRecordBytes;
    if (header.address + padded > kAddressSpace) {
        plan.error = "Error in Erase operation";
        return;
    }
    // Each table has a 2 KB area of four pages (the images erase exactly those); more data would erase
    // and overwrite the next table.
    if (header.address + padded > (header.address / kTableAreaBytes + 1) * kTableAreaBytes) {
        plan.error = "Error in file format : table data runs past its 2048-byte flash area";
        return;
    }
    // Only the pages the data lands in are erased.
    const unsigned startPage = header.address / kPageBytes;
    // For address 0x1000 and 48 padded bytes: start page 8, end page (4096 + 48 + 511) / 512 = 9,
    // giving "  *0809\r".
    const unsigned endPage = static_cast<unsigned>((header.address + padded + kPageBytes - 1) / kPageBytes);
    plan.eraseCommand = "  *" + Hex2(startPage) + Hex2(endPage) + "\r";
    for (std::string& record : PackRecords(header.address, bytes)) {
        // Characters 3 to 6 of ":10AAAA00…" are the record's address digits.
        plan.recordAddresses.push_back(record.substr(3, 4));
        plan.records.push_back(record + "\r\n");
    }
    // Counts the table's own bytes, without the 0xFF padding.
    plan.byteTotal = static_cast<int>(bytes.size());
}

void PlanHexImage(const std::vector<std::string>& lines, FlashPlan& plan) {
    unsigned startPage = 0;
    unsigned endPage = 0;
    if (lines.size() < 2 || !ParseEraseRange(lines[1], startPage, endPage)) {
        plan.error = kEraseRangeMessage;
        return;
    }
    plan.eraseCommand = "  *" + lines[1].substr(1, 4) + "\r";
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Empty lines are skipped anywhere in the file.
        if (line.empty()) continue;
        HexRecord record;
        // The unit's loader takes 16-bit addresses only; a record moving them could not be checked
        // against the erased pages.
        if (!ParseHexRecord(line, record) || MovesAddresses(record)) {
            plan.error = BadRecordMessage(i);
            return;
        }
        // Data outside the erased pages would land on flash that still holds old bytes.
        if (record.type == 0 && (record.address < startPage * kPageBytes ||
                                 record.address + record.data.size() > endPage * kPageBytes)) {
            plan.error = kEraseRangeMessage;
            return;
        }
        plan.byteTotal += static_cast<int>(record.data.size());
        // Hex-image records end in "\r" alone, while table records get "\r\n".
        plan.records.push_back(line + "\r");
        plan.recordAddresses.push_back(line.substr(3, 4));
        // Lines after the end record are never read. Without an end record the plan keeps its
        // records but carries an error.
        if (record.type == 1) return;
    }
    plan.error = kNoEndRecordMessage;
}

void PlanOcd(const std::vector<std::string>& lines, bool z16, FlashPlan& plan) {
    int bank = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) continue;
        HexRecord record;
        if (!ParseHexRecord(line, record)) {
            plan.error = BadRecordMessage(i);
            return;
        }
        // Every record's data is counted before its type is checked, so the two bytes of an
        // address record count too.
        plan.byteTotal += static_cast<int>(record.data.size());
        if (record.type == 1) return;
        if (MovesAddresses(record)) {
            // Only the Z16's second 64 KB bank can be reached, by the linear address 0001 its read-out
            // writes; any other base would put the data at the wrong addresses.
            const unsigned base =
                record.data.size() == 2 ? static_cast<unsigned>(record.data[0] << 8 | record.data[1]) : ~0u;
            // A standard file accepts only base 0, and a Z16 file accepts 0 or 1. Type 2 is always
            // refused.
            if (record.type != 4 || base > (z16 ? 1u : 0u)) {
                plan.error = BadRecordMessage(i);
                return;
            }
            bank = static_cast<int>(base);
            continue;
        }
        // Types 3 and 5 are skipped without a write.
        if (record.type != 0) continue;
        // The bank write carries no count: it always takes sixteen bytes. No write may run past the
        // end of the 64 KB the command's address reaches.
        if ((z16 && record.data.size() != kRecordBytes) ||
            record.address + record.data.size() > kAddressSpace) {
            plan.error = BadRecordMessage(i);
            return;
        }
        plan.writes.push_back(OcdWrite{bank, record.address, record.data});
    }
    plan.error = kNoEndRecordMessage;
}

}  // namespace

// '1' to '9' map to 2 to 10, 'A' to 'E' to 14 to 18, and 'F' to 19. '0' and every other character
// give 0, for example 'C' gives 16.
int GlyphIndexForHexDigit(char c) {
    if (c >= '1' && c <= '9') return c - '0' + 1;
    if (c >= 'A' && c <= 'E') return c - 'A' + 14;
    if (c == 'F') return 19;
    return 0;
}

std::string AddressDigits(unsigned address) {
    char text[5];
    std::snprintf(text, sizeof text, "%04X", address & 0xFFFFu);
    return text;
}

// If the bytes sum to 0 mod 256, 0x100 is cast to a byte and the checksum is 0x00.
std::uint8_t HexChecksum(const std::uint8_t* bytes, std::size_t count) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += bytes[i];
    return static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
}

// Count and type are cut to one byte and the address to 16 bits. For example, address 0x1234 with
// no data and type 1 gives ":00123401B9", since 0x100 - 0x47 = 0xB9.
std::string HexRecordLine(unsigned address, const std::uint8_t* data, std::size_t count, unsigned type) {
    std::vector<std::uint8_t> all = {static_cast<std::uint8_t>(count),
                                     static_cast<std::uint8_t>(address >> 8),
                                     static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(type)};
    all.insert(all.end(), data, data + count);
    std::string line = ":";
    for (std::uint8_t b : all) line += Hex2(b);
    return line + Hex2(HexChecksum(all.data(), all.size()));
}

bool ParseHexRecord(std::string_view line, HexRecord& record) {
    unsigned count = 0;
    unsigned address = 0;
    unsigned type = 0;
    // The length must be exactly 11 + 2 × count characters, and record types above 5 are refused.
    if (line.size() < 11 || line[0] != ':' || !ReadHex(line, 1, 2, count) || !ReadHex(line, 3, 4, address) ||
        !ReadHex(line, 7, 2, type) || line.size() != 11 + 2 * count || type > 5) {
        return false;
    }
    std::vector<std::uint8_t> all;
    // Reads every byte pair after ':', checksum included. A valid record's bytes sum to 0 mod 256.
    for (std::size_t at = 1; at + 1 < line.size(); at += 2) {
        unsigned value = 0;
        if (!ReadHex(line, at, 2, value)) return false;
        all.push_back(static_cast<std::uint8_t>(value));
    }
    unsigned sum = 0;
    for (std::uint8_t b : all) sum += b;
    if ((sum & 0xFF) != 0) return false;
    record.address = address;
    record.type = type;
    // Data excludes the four header bytes and the trailing checksum.
    record.data.assign(all.begin() + 4, all.end() - 1);
    return true;
}

// For "[TABLE][1000][8][64]" this gives address 0x1000, width 8 and count 64. The tag may sit
// anywhere in the line, and text after the third field is ignored.
bool ParseTableHeader(std::string_view line, TableHeader& header) {
    const std::size_t tag = line.find("[TABLE]");
    if (tag == std::string_view::npos) return false;
    std::string_view rest = line.substr(tag + 7);
    std::string_view fields[3];
    for (std::string_view& field : fields) {
        if (rest.empty() || rest[0] != '[') return false;
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) return false;
        field = rest.substr(1, close - 1);
        rest = rest.substr(close + 1);
    }
    return fields[0].size() == 4 && ReadHex(fields[0], 0, 4, header.address) &&
           ReadDecimal(fields[1], header.width) && ReadDecimal(fields[2], header.count);
}

// A quote line appends its next width characters as raw bytes and ignores the rest. A percent line
// turns two digits into one byte, so "db %3F" gives 0x3F, and any non-digit counts as 0.
bool AppendTableLine(std::string_view line, int width, std::vector<std::uint8_t>& bytes) {
    if (line.substr(0, 4) == "db '") {
        if (width < 1 || line.size() < 4 + static_cast<std::size_t>(width)) return false;
        for (int k = 0; k < width; ++k) bytes.push_back(static_cast<std::uint8_t>(line[4 + k]));
        return true;
    }
    if (line.substr(0, 4) == "db %") {
        if (line.size() < 6) return false;
        bytes.push_back(static_cast<std::uint8_t>(DigitValue(line[4]) * 16 + DigitValue(line[5])));
        return true;
    }
    return false;
}

// [TABLE] is tested first, so a line holding several tags counts as a table.
FlashKind FlashKindOf(std::string_view firstLine) {
    if (firstLine.find("[TABLE]") != std::string_view::npos) return FlashKind::Table;
    if (firstLine.find("[ZRQHEXFLASH]") != std::string_view::npos) return FlashKind::HexImage;
    if (firstLine.find("[ZRQFLASH]") != std::string_view::npos) return FlashKind::OcdStandard;
    if (firstLine.find("[ZRQZ16FLASH]") != std::string_view::npos) return FlashKind::OcdZ16;
    return FlashKind::Invalid;
}

FlashPlan PlanFlashLoad(const std::vector<std::string>& lines, const std::string& addressText) {
    FlashPlan plan;
    plan.kind = lines.empty() ? FlashKind::Invalid : FlashKindOf(lines[0]);
    switch (plan.kind) {
        case FlashKind::Table:
            PlanTable(lines, addressText, plan);
            break;
        case FlashKind::HexImage:
            PlanHexImage(lines, plan);
            break;
        case FlashKind::OcdStandard:
            PlanOcd(lines, false, plan);
            break;
        case FlashKind::OcdZ16:
            PlanOcd(lines, true, plan);
            break;
        case FlashKind::Invalid:
            plan.error = kInvalidType;
            break;
    }
    return plan;
}

// The last record is padded with 0xFF. For example, 20 bytes give two records, at address and at
// address + 16, the second holding 4 bytes and 12 × 0xFF.
std::vector<std::string> PackRecords(unsigned address, const std::vector<std::uint8_t>& bytes) {
    std::vector<std::string> records;
    for (std::size_t at = 0; at < bytes.size(); at += kRecordBytes) {
        std::uint8_t data[kRecordBytes];
        for (std::size_t k = 0; k < kRecordBytes; ++k) data[k] = at + k < bytes.size() ? bytes[at + k] : 0xFF;
        records.push_back(HexRecordLine(address + static_cast<unsigned>(at), data, kRecordBytes));
    }
    return records;
}

// The header fields are checked only by position: the address brackets sit at 7 and 12, the width
// '1' or '8' at 14, and the length brackets at 16 and 20. The header's address is not used;
// startAddress comes from the caller.
HexImageResult TableToHexImage(std::string_view tableText, unsigned startAddress,
                               std::string_view eraseRange) {
    HexImageResult result;
    io::TextReader reader = io::TextReader::FromBytes(tableText);
    std::string line;
    if (!reader.ReadLine(line, 199)) {
        result.error = "Error Reading from file";
        return result;
    }
    const auto at = [&line](std::size_t i) { return i < line.size() ? line[i] : '\0'; };
    if (line.compare(0, 7, "[TABLE]") != 0) {
        result.error = "Error Wrong File Type [TABLE][ADDRESS][WORD SIZE][LENGTH] ";
    } else if (at(7) != '[' || at(12) != ']') {
        result.error = "Error Wrong Address [TABLE][ADDRESS][WORD SIZE][LENGTH]  ";
    } else if (at(13) != '[' || (at(14) != '1' && at(14) != '8') || at(15) != ']') {
        result.error = "Error Wrong Word Size [TABLE][ADDRESS][WORD SIZE][LENGTH]  ";
    } else if (at(16) != '[' || at(20) != ']') {
        result.error = "Error FILE LENGTH [TABLE][ADDRESS][WORD SIZE][LENGTH]  ";
    }
    if (!result.error.empty()) return result;

    std::vector<std::uint8_t> bytes;
    while (reader.ReadLine(line, 199)) {
        // A quote line needs its closing quote at index 12, after eight characters. A percent line
        // needs at least six characters.
        const bool word = line.compare(0, 4, "db '") == 0 && line.size() >= 13 && line[12] == '\'';
        const bool byte = line.compare(0, 4, "db %") == 0 && line.size() >= 6;
        if (!word && !byte) {
            result.error = "Error Wrong Prefix db '  ";
            return result;
        }
        // Always uses width 8, so a quote line adds eight bytes and a percent line adds one.
        AppendTableLine(line, 8, bytes);
    }
    // The last record is filled up to 16 bytes; it too must end inside the 64 KB.
    if (startAddress + (bytes.size() + kRecordBytes - 1) / kRecordBytes * kRecordBytes > kAddressSpace) {
        result.error = "Error Writing to file";
        return result;
    }
    // An image whose data runs past its own erase range would only be refused when it is loaded.
    unsigned firstPage = 0;
    unsigned endPage = 0;
    // An erase range that does not parse skips this check and is still written into the image
    // unchanged.
    if (ParseEraseRange(eraseRange, firstPage, endPage) &&
        (startAddress < firstPage * kPageBytes ||
         startAddress + (bytes.size() + kRecordBytes - 1) / kRecordBytes * kRecordBytes >
             endPage * kPageBytes)) {
        result.error = kEraseRangeMessage;
        return result;
    }
    // The result is the tag line, the erase line, the padded records and finally the end record,
    // which ends with "\r" and no "\n".
    result.text = "[ZRQHEXFLASH]\n" + std::string(eraseRange) + "\n";
    for (const std::string& record : PackRecords(startAddress, bytes)) result.text += record + "\n";
    result.text += std::string(kHexEndRecord) + "\r";
    return result;
}

}  // namespace unit
