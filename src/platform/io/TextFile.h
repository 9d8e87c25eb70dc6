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
// Recorded logs read whole (a capture the simulator replays): months of recording at one line a second.
inline constexpr std::size_t kLogFileLimit = 64 * 1024 * 1024;
// How much a streamed reader reads at a time.
inline constexpr std::size_t kStreamChunkBytes = 64 * 1024;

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

    // Where a streamed reader gets its bytes: up to `size` of them into `buffer`. The count, 0 at the
    // end, or -1 with errno set when the read failed.
    using ByteSource = std::function<long(char* buffer, std::size_t size)>;
    // Reads a file of any size a chunk at a time, as lines are asked for, so it holds no more than a
    // chunk and the line being read. What is not a regular file is refused as by OpenRegularFile (no
    // reader, errno set).
    static std::optional<TextReader> Stream(const std::string& path,
                                            std::size_t chunkBytes = kStreamChunkBytes);
    static TextReader FromSource(ByteSource source, std::size_t chunkBytes = kStreamChunkBytes);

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

    bool AtEnd();
    // errno of the read that failed, 0 while none has. A streamed reader gives no line after it.
    int ReadError() const { return error_; }
    // How many characters the reader holds: a streamed one, no more than a chunk and the line being read.
    std::size_t Held() const { return text_.size(); }
    // The whole text after the text-mode translation (of a reader that is not streamed).
    const std::string& Text() const { return text_; }

  private:
    explicit TextReader(std::string text) : text_(std::move(text)) {}
    // Reads on until the text from pos_ holds a line end or `want` characters, or the source ends.
    void Fill(std::size_t want);
    void ReadChunk();
    // Moves past the next line end, reading on as far as it is.
    void SkipLine();

    std::string text_;
    std::size_t pos_ = 0;
    ByteSource source_;  // none once the end of a streamed file is reached (or it never was streamed)
    std::string chunk_;
    bool heldCr_ = false;  // a chunk ended in CR: whether an LF follows is known with the next one
    int error_ = 0;
};

// Translates raw file bytes as a text-mode read does (CR LF -> LF, 0x1A ends).
std::string TextModeDecode(std::string_view bytes);
// Translates text as a text-mode write does ('\n' -> CR LF).
std::string TextModeEncode(std::string_view text);

// Reads a whole regular file's bytes as they are. Empty optional, with errno set, when it cannot be
// opened, is not a regular file (OpenRegularFile) or holds more than maxBytes (EFBIG).
std::optional<std::string> ReadFileBytes(const std::string& path, std::size_t maxBytes = kTableFileLimit);

// errno's text ("No space left on device").
std::string ErrorText(int error);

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
// Where an atomic write stopped, so a message can say what failed.
struct WriteFailure {
    enum class Step {
        Target,   // the path names something else than a regular file (or nothing at all)
        Create,   // no temporary file could be made in the folder
        Produce,  // the maker of the bytes gave up on its own
        Write,    // the bytes were refused
        Finish,   // keeping the mode, the flush to storage or the close failed
        Rename,   // the temporary file could not take the target's place
    };
    Step step = Step::Produce;
    int error = 0;  // errno then
};
// What failed, as "cannot write the temporary file: No space left on device".
std::string Describe(const WriteFailure& failure);

// The same for bytes made piece by piece, so a large file is never whole in memory: `produce` hands
// each piece in turn to the sink it is given, and returns false when the sink refused one (or it could
// not make them all). Small pieces are gathered into larger writes. failure, when given, gets where a
// failed write stopped.
using ByteSink = std::function<bool(std::string_view piece)>;
bool WriteFileAtomic(const std::string& path, const std::function<bool(const ByteSink&)>& produce,
                     Durability durability = Durability::Synced, WriteFailure* failure = nullptr);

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
