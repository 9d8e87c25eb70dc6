#pragma once
// Text files as the unit tables and projects are kept on the desktop systems they come from:
// CR LF line ends, a 0x1A byte ending the file, bytes in the file's own code page (never re-encoded).
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct stat;

namespace io {

// Bounds for files read whole. Tables, projects and themes are tens of KB; the bound leaves ample room
// while a device or a runaway file named in their place is refused instead of filling memory.
inline constexpr std::size_t kTableFileLimit = 512 * 1024;
// Recorded logs converted to CSV: months of recording at one line a second.
inline constexpr std::size_t kLogFileLimit = 64 * 1024 * 1024;

// Opens path for reading without blocking and only when it is a regular file: the path is looked at
// first (a FIFO or a device is never opened) and what was opened is checked again. The descriptor, or
// -1 with errno set (EISDIR for a folder, EINVAL for anything else that is not a regular file). info,
// when given, gets the file's status.
int OpenRegularFile(const std::string& path, struct stat* info = nullptr);

// True when path names a regular file (a link to one included) of at most maxBytes; nothing is opened.
bool IsRegularFileWithin(const std::string& path, std::size_t maxBytes);
// True when a whole-file read failed because of what the path names (a folder, a FIFO, a device, a
// file past the bound), not because it is missing or cannot be opened: errno as the readers set it.
bool RefusedAsNotARegularFile(int error);

// Reads a file as a text-mode stream: the CR of each CR LF is dropped (before any line limit counts),
// a bare LF ends a line as well, and a 0x1A byte ends the file.
class TextReader {
  public:
    // Reads the file whole (see ReadFileBytes for what is refused).
    static std::optional<TextReader> Open(const std::string& path, std::size_t maxBytes = kTableFileLimit);
    static TextReader FromBytes(std::string_view bytes);

    // fgets on the text-mode stream: at most bufferSize - 1 characters, stopping after '\n' (kept).
    // False at the end of the file when nothing was read.
    bool Fgets(std::string& out, int bufferSize);

    // What to do with a line longer than the limit.
    enum class Overflow {
        Split,    // the rest comes back as the next line (what fgets with a fixed buffer gives)
        Discard,  // the rest of the line is skipped
    };
    // One line without its '\n', at most maxChars characters. False at the end of the file (and for a
    // limit of 0). maxChars is the fgets buffer size less one, so with Split a line of maxChars or more
    // characters before its end comes in pieces, and the last piece may be empty (the line end alone):
    // ReadLine(line, 79) returns what fgets(buf, 80) does, without the '\n'. With Discard a line of up
    // to maxChars characters is whole and a longer one is cut.
    bool ReadLine(std::string& line, std::size_t maxChars, Overflow overflow = Overflow::Split);

    bool AtEnd() const { return pos_ >= text_.size(); }
    // The whole text after the text-mode translation.
    const std::string& Text() const { return text_; }

  private:
    explicit TextReader(std::string text) : text_(std::move(text)) {}
    std::string text_;
    std::size_t pos_ = 0;
};

// Translates raw file bytes as a text-mode read does (CR LF -> LF, 0x1A ends).
std::string TextModeDecode(std::string_view bytes);
// Translates text as a text-mode write does ('\n' -> CR LF).
std::string TextModeEncode(std::string_view text);

// Reads a whole regular file's bytes as they are. Empty optional, with errno set, when it cannot be
// opened, is not a regular file (OpenRegularFile) or holds more than maxBytes (EFBIG).
std::optional<std::string> ReadFileBytes(const std::string& path, std::size_t maxBytes = kTableFileLimit);

// Synced: the file and its folder reach the storage before the call returns (the user's files).
// Replaceable: only the rename makes it whole; a file made again every second or every record (the web
// snapshot, the web log's page) is not worth a storage flush each time, and the next one replaces it.
enum class Durability { Synced, Replaceable };
// Writes bytes to path through a temporary file in the same folder and a rename, after checking every
// write and the close. Only a regular file is replaced: a link at path is refused (ELOOP), never
// followed, as are a folder (EISDIR) and anything else (EINVAL). On failure the old file is left whole
// and false is returned.
bool WriteFileAtomic(const std::string& path, std::string_view bytes,
                     Durability durability = Durability::Synced);
// The same for bytes made piece by piece, so a large file is never whole in memory: `produce` hands
// each piece in turn to the sink it is given, and returns false when the sink refused one (or it could
// not make them all).
using ByteSink = std::function<bool(std::string_view piece)>;
bool WriteFileAtomic(const std::string& path, const std::function<bool(const ByteSink&)>& produce,
                     Durability durability = Durability::Synced);

// Removes from dir the temporary files WriteFileAtomic left behind when a program ended during a write:
// only entries of that name whose process has ended, only regular files of this user. The count removed.
int RemoveLeftoverTemporaries(const std::string& dir);

// Collects the text of a file written in text mode ('\n' written as CR LF) and commits it atomically.
class TextWriter {
  public:
    void Write(std::string_view text);
    void Line(std::string_view text);  // text + '\n'
    const std::string& Bytes() const { return bytes_; }
    bool Commit(const std::string& path) const { return WriteFileAtomic(path, bytes_); }

  private:
    std::string bytes_;
};

// Replaces lines [first, first + count) of an existing file with newLines (given without line ends),
// keeping every other byte and writing the new lines with the file's own line end (CR LF or LF).
// Fails, changing nothing, when the file cannot be read or holds fewer than first + count lines.
bool ReplaceLines(const std::string& path, std::size_t first, std::size_t count,
                  const std::vector<std::string>& newLines);

}  // namespace io
