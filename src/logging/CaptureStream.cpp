#include "logging/CaptureStream.h"

namespace logging {

CaptureStream::~CaptureStream() {
    Close();
}

bool CaptureStream::Open(const std::string& path, bool truncate) {
    Close();
    // 'e': the descriptor is not handed to programs started later.
    file_ = std::fopen(path.c_str(), truncate ? "wbe" : "abe");
    if (file_ == nullptr) return false;
    path_ = path;
    return true;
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
