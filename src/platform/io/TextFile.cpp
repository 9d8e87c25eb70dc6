#include "platform/io/TextFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/io/Paths.h"
#include "platform/io/WriteInProgress.h"

namespace io {

std::string TextModeDecode(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\x1A'));
    std::string text;
    text.reserve(bytes.size());
    // Runs without a CR go over whole; a CR is dropped only before an LF.
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t cr = std::min(bytes.find('\r', at), bytes.size());
        text.append(bytes.substr(at, cr - at));
        if (cr < bytes.size() && (cr + 1 == bytes.size() || bytes[cr + 1] != '\n')) text.push_back('\r');
        at = cr + 1;
    }
    return text;
}

std::string TextModeEncode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') bytes.push_back('\r');
        bytes.push_back(c);
    }
    return bytes;
}

namespace {

// errno for a status that is not a regular file's.
int NotRegularError(mode_t mode) {
    return S_ISDIR(mode) ? EISDIR : EINVAL;
}

}  // namespace

int OpenRegularFile(const std::string& path, struct stat* info) {
    // Looked at before opening: opening a serial device raises its modem lines, and a FIFO or a
    // device has no business being opened at all.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) return -1;
    if (!S_ISREG(before.st_mode)) {
        errno = NotRegularError(before.st_mode);
        return -1;
    }
    // O_NOCTTY: a terminal named in place of a file never becomes this program's controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    // Checked again on what was opened: the name may have been given to something else meanwhile.
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = NotRegularError(st.st_mode);
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    if (info != nullptr) *info = st;
    return fd;
}

bool IsRegularFileWithin(const std::string& path, std::size_t maxBytes) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           static_cast<std::uint64_t>(st.st_size) <= maxBytes;
}

bool RefusedAsNotARegularFile(int error) {
    return error == EISDIR || error == EINVAL || error == EFBIG;
}

std::optional<std::string> ReadFileBytes(const std::string& path, std::size_t maxBytes) {
    struct stat st {};
    const int fd = OpenRegularFile(path, &st);
    if (fd < 0) return std::nullopt;
    const auto fail = [fd](int error) -> std::optional<std::string> {
        ::close(fd);
        errno = error;
        return std::nullopt;
    };
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return fail(EFBIG);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the same bound.
        if (static_cast<std::size_t>(n) > maxBytes - bytes.size()) return fail(EFBIG);
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

std::optional<TextReader> TextReader::Open(const std::string& path, std::size_t maxBytes) {
    auto bytes = ReadFileBytes(path, maxBytes);
    if (!bytes) return std::nullopt;
    return TextReader(TextModeDecode(*bytes));
}

TextReader TextReader::FromBytes(std::string_view bytes) {
    return TextReader(TextModeDecode(bytes));
}

std::optional<TextReader> TextReader::Stream(const std::string& path, std::size_t chunkBytes) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return std::nullopt;
    // Closed with the last copy of the source: when the reader reaches the end, or is destroyed.
    const std::shared_ptr<const int> file(new int(fd), [](const int* f) {
        ::close(*f);
        delete f;
    });
    return FromSource(
        [file](char* buffer, std::size_t size) { return static_cast<long>(::read(*file, buffer, size)); },
        chunkBytes);
}

TextReader TextReader::FromSource(ByteSource source, std::size_t chunkBytes) {
    TextReader reader{std::string()};
    reader.source_ = std::move(source);
    reader.chunk_.resize(std::max<std::size_t>(chunkBytes, 1));
    return reader;
}

void TextReader::ReadChunk() {
    long n = 0;
    do {
        n = source_(chunk_.data(), chunk_.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) error_ = errno;
    std::string_view bytes(chunk_.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
    const std::size_t eof = bytes.find('\x1A');
    const bool ended = n <= 0 || eof != std::string_view::npos;
    bytes = bytes.substr(0, eof);
    std::string piece = heldCr_ ? "\r" : "";
    piece += bytes;
    heldCr_ = !ended && piece.ends_with('\r');
    if (heldCr_) piece.pop_back();
    text_ += TextModeDecode(piece);
    if (ended) source_ = nullptr;
}

void TextReader::Fill(std::size_t want) {
    std::size_t searched = pos_;
    while (source_) {
        if (text_.size() - pos_ >= want || text_.find('\n', searched) != std::string::npos) return;
        // What was read already is let go before more comes.
        text_.erase(0, pos_);
        pos_ = 0;
        searched = text_.size();
        ReadChunk();
    }
}

void TextReader::SkipLine() {
    for (;;) {
        const std::size_t end = text_.find('\n', pos_);
        if (end != std::string::npos) {
            pos_ = end + 1;
            return;
        }
        pos_ = text_.size();
        if (!source_) return;
        Fill(1);
    }
}

bool TextReader::AtEnd() {
    Fill(1);
    return pos_ >= text_.size();
}

bool TextReader::Fgets(std::string& out, int bufferSize) {
    out.clear();
    if (bufferSize <= 1) return false;
    const std::size_t most = static_cast<std::size_t>(bufferSize - 1);
    Fill(most);
    if (error_ != 0 || pos_ >= text_.size()) return false;
    while (out.size() < most && pos_ < text_.size()) {
        const char c = text_[pos_++];
        out.push_back(c);
        if (c == '\n') break;
    }
    return true;
}

bool TextReader::ReadLine(std::string& line, std::size_t maxChars, Overflow overflow) {
    line.clear();
    if (maxChars == 0) return false;
    // One character past the limit tells a line of exactly maxChars from a longer one.
    const std::size_t beyond = maxChars < SIZE_MAX ? maxChars + 1 : maxChars;
    Fill(beyond);
    if (error_ != 0 || pos_ >= text_.size()) return false;
    // The line end is looked for no further than the limit allows, so a long run without one costs
    // no more than its length.
    const std::size_t span = std::min(text_.size() - pos_, beyond);
    const void* found = std::memchr(text_.data() + pos_, '\n', span);
    const bool hasEnd = found != nullptr;
    const std::size_t end =
        hasEnd ? static_cast<std::size_t>(static_cast<const char*>(found) - text_.data()) : 0;
    const std::size_t length = (hasEnd ? end : text_.size()) - pos_;
    // fgets keeps the '\n' inside its buffer, so with Split a line of exactly maxChars characters is
    // still cut, its line end coming back alone as the next line.
    const bool whole = overflow == Overflow::Split ? length < maxChars || (length == maxChars && !hasEnd)
                                                   : length <= maxChars;
    if (whole) {
        line.assign(text_, pos_, length);
        pos_ = hasEnd ? end + 1 : text_.size();
        return true;
    }
    line.assign(text_, pos_, maxChars);
    pos_ += maxChars;
    if (overflow == Overflow::Discard) SkipLine();
    return true;
}

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Our temporary files: "." + the target's name (its first bytes only, so a name as long as a folder
// entry may be still leaves room) + ".tavix-<process>-<count>.tmp".
constexpr std::size_t kTemporaryNameHead = 200;
constexpr std::string_view kTemporaryMark = ".tavix-";
constexpr std::string_view kTemporaryEnd = ".tmp";

std::string TemporaryName(std::string_view name, long process, unsigned count) {
    std::string tmp(".");
    tmp.append(name.substr(0, kTemporaryNameHead)).append(kTemporaryMark);
    tmp.append(std::to_string(process)).append("-").append(std::to_string(count)).append(kTemporaryEnd);
    return tmp;
}

// Creates a fresh file beside the target. The kernel applies the umask to a new file's mode, so no
// process-wide umask juggling is needed.
int CreateTemporary(const std::string& dir, const std::string& name, std::string& tmp) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = dir + TemporaryName(name, ::getpid(), counter++);
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A rename is only lasting once the folder holding the new entry is on the disk as well.
void SyncFolder(const std::string& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The process that made one of our temporary files, from the folder entry's name; none for any other
// name.
std::optional<long> TemporaryFileProcess(std::string_view entry) {
    if (entry.size() < 2 || entry[0] != '.' || !entry.ends_with(kTemporaryEnd)) return std::nullopt;
    entry.remove_suffix(kTemporaryEnd.size());
    const std::size_t mark = entry.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark < 1) return std::nullopt;
    const std::string_view numbers = entry.substr(mark + kTemporaryMark.size());
    const std::size_t dash = numbers.find('-');
    if (dash == std::string_view::npos || !AllDigits(numbers.substr(0, dash)) ||
        !AllDigits(numbers.substr(dash + 1)) || dash > 9)
        return std::nullopt;
    return std::stol(std::string(numbers.substr(0, dash)));
}

}  // namespace

int RemoveLeftoverTemporaries(const std::string& dir) {
    const std::string folder = dir.empty() ? std::string(".") : dir;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return 0;
    std::vector<std::string> leftovers;
    while (const dirent* e = ::readdir(d)) {
        const auto process = TemporaryFileProcess(e->d_name);
        // A file of a program still running (this one, or another on the same project) is its own.
        if (!process || *process <= 0 || ::kill(static_cast<pid_t>(*process), 0) == 0 || errno != ESRCH)
            continue;
        leftovers.push_back(JoinPath(folder, e->d_name));
    }
    ::closedir(d);
    int removed = 0;
    for (const std::string& path : leftovers) {
        // Only regular files of this user are removed: a link of that name is none of ours (ours are never
        // links) and stays, and is never followed.
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

std::string ErrorText(int error) {
    return std::generic_category().message(error);
}

std::string Describe(const WriteFailure& failure) {
    using Step = WriteFailure::Step;
    // What each step tells, and whether the system's reason says more.
    struct What {
        Step step;
        std::string_view text;
        bool reason;
    };
    static constexpr What kWhat[] = {
        {Step::Target, "it is not a regular file", false},
        {Step::Create, "cannot create a temporary file in its folder", true},
        {Step::Produce, "stopped before all of it was made", false},
        {Step::Write, "cannot write the temporary file", true},
        {Step::Finish, "cannot finish the temporary file", true},
        {Step::Rename, "cannot put the temporary file in its place", true},
    };
    for (const What& what : kWhat)
        if (what.step == failure.step)
            return std::string(what.text) + (what.reason ? ": " + ErrorText(failure.error) : "");
    return {};
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, Durability durability) {
    return WriteFileAtomic(
        path, [bytes](const ByteSink& put) { return put(bytes); }, durability);
}

namespace {

// Pieces smaller than this are gathered before they are written.
constexpr std::size_t kWriteBatchBytes = 64 * 1024;

}  // namespace

bool WriteFileAtomic(const std::string& path, const std::function<bool(const ByteSink&)>& produce,
                     Durability durability, WriteFailure* failure) {
    using Step = WriteFailure::Step;
    const auto fail = [failure](Step step, int error) {
        if (failure != nullptr) *failure = {step, error};
        errno = error;
        return false;
    };
    const bool synced = durability == Durability::Synced;
    if (path.empty()) return fail(Step::Target, ENOENT);
    struct stat old {};
    const bool exists = ::lstat(path.c_str(), &old) == 0;
    // Only a regular file is replaced. A link is not followed (a shared folder must not get a file
    // elsewhere replaced through it), and a device or folder at the path is never renamed over.
    if (exists && !S_ISREG(old.st_mode))
        return fail(Step::Target, S_ISLNK(old.st_mode) ? ELOOP : NotRegularError(old.st_mode));

    const auto parts = SplitPath(path);
    const WriteInProgress writing;  // an end request waits until the temporary is renamed or gone
    std::string tmp;
    const int fd = CreateTemporary(parts.dir, parts.name, tmp);
    if (fd < 0) return fail(Step::Create, errno);
    std::string batch;
    bool refused = false;
    const auto flush = [&] {
        refused = !WriteAll(fd, batch);
        batch.clear();
        return !refused;
    };
    const ByteSink put = [&](std::string_view piece) {
        if (batch.size() + piece.size() > kWriteBatchBytes && !flush()) return false;
        if (piece.size() < kWriteBatchBytes) {
            batch.append(piece);
            return true;
        }
        refused = !WriteAll(fd, piece);
        return !refused;
    };
    std::optional<Step> failed;
    if (!produce(put) || !flush())
        failed = refused ? Step::Write : Step::Produce;
    else if ((exists && ::fchmod(fd, old.st_mode & 07777) != 0) || (synced && ::fsync(fd) != 0))
        failed = Step::Finish;
    int error = errno;
    if (::close(fd) != 0 && !failed) {
        failed = Step::Finish;
        error = errno;
    }
    if (!failed && ::rename(tmp.c_str(), path.c_str()) != 0) {
        failed = Step::Rename;
        error = errno;
    }
    if (failed) {
        ::unlink(tmp.c_str());
        return fail(*failed, error);
    }
    if (synced) SyncFolder(parts.dir);
    return true;
}

void TextWriter::Write(std::string_view text) {
    bytes_ += TextModeEncode(text);
}

void TextWriter::Line(std::string_view text) {
    Write(text);
    bytes_ += "\r\n";
}

bool ReplaceLines(const std::string& path, std::size_t first, std::size_t count,
                  const std::vector<std::string>& newLines) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) return false;
    const std::string& b = *bytes;
    // Offsets of the start of each line, in the raw bytes.
    std::size_t start = 0;
    std::size_t line = 0;
    std::size_t rangeBegin = std::string::npos;
    std::size_t rangeEnd = std::string::npos;
    std::string eol = "\r\n";
    bool eolSeen = false;
    while (start < b.size() || line == first + count) {
        if (line == first) rangeBegin = start;
        if (line == first + count) {
            rangeEnd = start;
            break;
        }
        if (start >= b.size()) break;
        const std::size_t nl = b.find('\n', start);
        if (!eolSeen && nl != std::string::npos) {
            eol = (nl > 0 && b[nl - 1] == '\r') ? "\r\n" : "\n";
            eolSeen = true;
        }
        if (nl == std::string::npos) {
            start = b.size();
            ++line;
            // A last line without an end still counts, but only when the range ends exactly there.
            if (line == first + count) rangeEnd = b.size();
            break;
        }
        start = nl + 1;
        ++line;
    }
    if (rangeBegin == std::string::npos || rangeEnd == std::string::npos) return false;
    std::string replacement;
    for (const auto& l : newLines) replacement += l + eol;
    // A last line that had no end keeps having none.
    if (rangeEnd == b.size() && rangeEnd > rangeBegin && b.back() != '\n' && !replacement.empty())
        replacement.resize(replacement.size() - eol.size());
    std::string out = b.substr(0, rangeBegin) + replacement + b.substr(rangeEnd);
    return WriteFileAtomic(path, out);
}

}  // namespace io
