#include "platform/io/TextFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/io/Paths.h"
#include "platform/io/WriteInProgress.h"

namespace io {

std::string TextModeDecode(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\x1A') break;
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text.push_back(c);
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

bool TextReader::Fgets(std::string& out, int bufferSize) {
    out.clear();
    if (bufferSize <= 1 || pos_ >= text_.size()) return false;
    const std::size_t most = static_cast<std::size_t>(bufferSize - 1);
    while (out.size() < most && pos_ < text_.size()) {
        const char c = text_[pos_++];
        out.push_back(c);
        if (c == '\n') break;
    }
    return true;
}

bool TextReader::ReadLine(std::string& line, std::size_t maxChars, Overflow overflow) {
    line.clear();
    if (maxChars == 0 || pos_ >= text_.size()) return false;
    const std::size_t end = text_.find('\n', pos_);
    const bool hasEnd = end != std::string::npos;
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
    if (overflow == Overflow::Split) {
        pos_ += maxChars;
    } else {
        pos_ = hasEnd ? end + 1 : text_.size();
    }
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

bool WriteFileAtomic(const std::string& path, std::string_view bytes, Durability durability) {
    return WriteFileAtomic(
        path, [bytes](const ByteSink& put) { return put(bytes); }, durability);
}

bool WriteFileAtomic(const std::string& path, const std::function<bool(const ByteSink&)>& produce,
                     Durability durability) {
    const bool synced = durability == Durability::Synced;
    if (path.empty()) return false;
    struct stat old {};
    const bool exists = ::lstat(path.c_str(), &old) == 0;
    // Only a regular file is replaced. A link is not followed (a shared folder must not get a file
    // elsewhere replaced through it), and a device or folder at the path is never renamed over.
    if (exists && !S_ISREG(old.st_mode)) {
        errno = S_ISLNK(old.st_mode) ? ELOOP : NotRegularError(old.st_mode);
        return false;
    }

    const auto parts = SplitPath(path);
    const WriteInProgress writing;  // an end request waits until the temporary is renamed or gone
    std::string tmp;
    const int fd = CreateTemporary(parts.dir, parts.name, tmp);
    if (fd < 0) return false;
    bool ok = produce([fd](std::string_view piece) { return WriteAll(fd, piece); });
    ok = ok && (!exists || ::fchmod(fd, old.st_mode & 07777) == 0);
    ok = ok && (!synced || ::fsync(fd) == 0);
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        const int error = errno;
        ::unlink(tmp.c_str());
        errno = error;
        return false;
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
