#pragma once
// The open capture file. It stays open while recording; every record is written whole and flushed,
// so a crash or a pulled plug loses at most the record being written.
#include <cstdio>
#include <string>
#include <string_view>

namespace logging {

class CaptureStream {
  public:
    CaptureStream() = default;
    ~CaptureStream();
    CaptureStream(const CaptureStream&) = delete;
    CaptureStream& operator=(const CaptureStream&) = delete;
    // Takes other's file over (this one's is closed first); other is left closed.
    CaptureStream& operator=(CaptureStream&& other) noexcept;

    // Opens path for appending: a regular file, or a new one. Never blocks: a FIFO, a device, a folder or
    // a link of that name is refused at once. False when it cannot be opened; an open stream is closed
    // first.
    bool Open(const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    const std::string& Path() const { return path_; }
    // True when the open file holds nothing yet.
    bool IsEmpty() const;
    // Writes the bytes and flushes them; false when any of it failed.
    bool Write(std::string_view bytes);
    // Closes the stream; false when the close reported an error. The stream is gone either way.
    bool Close();

  private:
    std::FILE* file_ = nullptr;
    std::string path_;
};

}  // namespace logging
