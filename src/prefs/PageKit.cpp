/*
 * Reads one section of an options table file for the pages that edit it, and gives those pages the
 * read message, the table-file path and the Open dialog. ReadOptionsSection loads the file's bytes
 * and passes them to ParseOptionsSection, which checks the header line, skips to the section and
 * decodes one line per byte. Any failure returns its status with no bytes.
 */
#include "prefs/PageKit.h"

#include "app/FileCommit.h"
#include "platform/io/TextFile.h"

namespace prefs {

namespace {

// A hexadecimal digit as the section reader takes it: anything else counts as 0.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

// Lines are read up to this many characters; with Overflow::Discard the rest of a longer line is
// passed over.
constexpr std::size_t kLineLimit = 255;

}  // namespace

SectionReadResult ParseOptionsSection(std::string_view fileBytes, OptionsSection section) {
    SectionReadResult result;
    auto reader = io::TextReader::FromBytes(fileBytes);
    std::string line;
    if (!reader.ReadLine(line, kLineLimit, io::TextReader::Overflow::Discard)) {
        result.status = SectionReadResult::Status::TooShort;
        return result;
    }
    // The tag only has to appear somewhere in the first line; the rest of the header is not
    // checked.
    if (line.find("[TABLE]") == std::string::npos) {
        result.status = SectionReadResult::Status::NoTableTag;
        return result;
    }
    for (int i = 0; i < section.first; ++i) {
        if (!reader.ReadLine(line, kLineLimit, io::TextReader::Overflow::Discard)) {
            result.status = SectionReadResult::Status::TooShort;
            return result;
        }
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(section.count));
    for (int i = 0; i < section.count; ++i) {
        if (!reader.ReadLine(line, kLineLimit, io::TextReader::Overflow::Discard)) {
            result.status = SectionReadResult::Status::TooShort;
            return result;
        }
        // Only the "db %" prefix is required; the two characters after it are taken as the hex
        // value.
        if (line.rfind("db %", 0) != 0) {
            result.status = SectionReadResult::Status::BadLine;
            return result;
        }
        // A short line or a non-hex character counts as 0: "db %3F" gives 3 x 16 + 15 = 63, "db
        // %7" gives 7 x 16 = 112.
        const int high = line.size() > 4 ? HexDigit(line[4]) : 0;
        const int low = line.size() > 5 ? HexDigit(line[5]) : 0;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    result.bytes = std::move(bytes);
    return result;
}

SectionReadResult ReadOptionsSection(const std::string& path, OptionsSection section) {
    const auto bytes = io::ReadFileBytes(path);
    if (!bytes) {
        SectionReadResult result;
        result.status = SectionReadResult::Status::CannotOpen;
        return result;
    }
    return ParseOptionsSection(*bytes, section);
}

std::string SectionReadMessage(const SectionReadResult& result, std::string_view path) {
    return app::TableReadMessage(result.status, path, kBadOptionsLine);
}

std::string TableFilePath(const std::string& projectDir, const std::string& name) {
    // The same file for the page's load and its section rewrite, and never one outside the folder.
    return app::TableFileForWriting(projectDir, name);
}

std::optional<std::string> ChooseTableFile(ui::Host& host, const std::string& initialName) {
    ui::FileDialogRequest request;
    request.open = true;
    request.defaultExt = "txt";
    request.fileName = initialName;
    request.filter = "Text Files (*.txt)|*.txt||";
    // OFN_NOCHANGEDIR keeps the process's current directory, which OnBnClickedDisplay sets to the
    // project folder, as it was before the dialog ran.
    request.flags = ui::OFN_PATHMUSTEXIST | ui::OFN_OVERWRITEPROMPT | ui::OFN_NOCHANGEDIR;
    auto chosen = ui::RunFileDialog(host, request);
    if (!chosen) return std::nullopt;
    return chosen->fileName;
}

}  // namespace prefs
