#include "logging/CaptureStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace logging {

CaptureStream::~CaptureStream() {
    Close();
}

CaptureStream& CaptureStream::operator=(CaptureStream&& other) noexcept {
    if (this != &other) {
        Close();
        file_ = other.file_;
        path_ = std::move(other.path_);
        other.file_ = nullptr;
        other.path_.clear();
    }
    return *this;
}

bool CaptureStream::Open(const std::string& path) {
    Close();
    // Only a regular file is recorded into, or a new one; a link is not followed, as no file of the
    // user's is written through one. Opened without blocking: a FIFO without a reader fails at once
    // instead of stalling the caller, and what did open is checked before use.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return false;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!regular || ::fcntl(fd, F_SETFL, flags & ~(O_NONBLOCK | O_CREAT)) != 0) {
        ::close(fd);
        return false;
    }
    file_ = ::fdopen(fd, "ab");
    if (file_ == nullptr) {
        ::close(fd);
        return false;
    }
    path_ = path;
    return true;
}

bool CaptureStream::IsEmpty() const {
    struct stat st {};
    return file_ != nullptr && ::fstat(::fileno(file_), &st) == 0 && st.st_size == 0;
}

bool CaptureStream::Write(std::string_view bytes) {
    if (file_ == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    return (std::fflush(file_) == 0) && written && std::ferror(file_) == 0;
}

bool CaptureStream::Close() {
    if (file_ == nullptr) return true;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    path_.clear();
    return closed;
}

}  // namespace logging
