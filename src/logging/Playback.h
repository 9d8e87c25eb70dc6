#pragma once
// Playing a capture file back: the transport flags the playback window sets, the position arithmetic
// of each step, the sentences a chunk hands on to the unit, and the file read in chunks. The thread and
// the window (logging/PlaybackThread.cpp, logging/PlaybackWindow.cpp) are built on these.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CFilePLayback;

namespace logging {

// Positions run 0..1000, thousandths of the file; each step reads up to 1000 bytes.
constexpr int kPlaybackEnd = 1000;
constexpr std::size_t kPlaybackChunkBytes = 1000;

// The window's mode flags, one bit each. The first four form a group of which at most one is set; fast
// reverse stands apart.
enum PlaybackFlag : unsigned {
    kFastForward = 1u << 0,
    kStepForward = 1u << 1,
    kStopAndSlide = 1u << 2,  // the slider sets the position
    kStepBackward = 1u << 3,
    kFastReverse = 1u << 4,
};
constexpr unsigned kPlaybackGroup = kFastForward | kStepForward | kStopAndSlide | kStepBackward;

enum class PlaybackButton { FastForward, StepForward, Stop, StepBackward, FastReverse };

// The flags after a press of the button.
unsigned PlaybackModeAfter(PlaybackButton button, unsigned mode);

struct NextPosition {
    int position;
    unsigned consumed;  // a single-step flag the step used up (0: none)
};
// The position after p: the first flag set wins, in the order fast forward, single step forward, stop
// (the slider, within 0..1000), single step backward, fast reverse; none keeps p.
NextPosition NextPlaybackPosition(int p, unsigned mode, int slider);

// The byte offset of a position in a file of `size` bytes: position x size / 1000.
std::int64_t PlaybackOffset(int position, std::int64_t size);

// What the window's buttons and slider tell the thread. The window writes them on the user-interface
// thread; the thread reads them and clears a single step it has taken.
struct PlaybackControls {
    std::atomic<unsigned> mode{kStopAndSlide};
    std::atomic<int> slider{0};
    // The next position from p; a single step is taken once.
    int TakeNextPosition(int p);
};

// The sentences of a chunk that go on to the unit: from "$" to "*" and the two characters after it,
// each followed by CR LF. A sentence without "*" within 91 characters is dropped; one whose checksum
// is cut by the chunk's end is not sent.
std::vector<std::string> SentencesToForward(std::string_view chunk);

// The lines of a chunk that are whole in it, without their line feeds: from its start when it starts a
// line, else from after its first line feed; a line the chunk's end cuts is left out.
std::vector<std::string_view> WholeLines(std::string_view chunk, bool atLineStart);

// "File Position = %4.1f%%" of a position.
std::string FilePositionText(int position);

// The capture file being played: read at any offset, as a text-mode stream gives its bytes (CR LF
// becomes LF, a 0x1A byte ends the text).
class PlaybackFile {
  public:
    PlaybackFile() = default;
    ~PlaybackFile();
    PlaybackFile(const PlaybackFile&) = delete;
    PlaybackFile& operator=(const PlaybackFile&) = delete;

    // False when the file cannot be opened for reading (missing, a folder, not permitted).
    bool Open(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }
    // Bytes in the file now; 0 when none is open.
    std::int64_t Size() const;
    // Up to `bytes` bytes from offset. False only when nothing could be read because the read failed;
    // the end of the file gives true and an empty text.
    bool ReadChunk(std::int64_t offset, std::size_t bytes, std::string& text) const;
    // Closes the file; false when the close failed. The file is forgotten either way.
    bool Close();

  private:
    int fd_ = -1;
};

// What the thread hands to the user-interface thread: the newest position for the window, and whether
// a send error box is still showing (one at a time, as the thread waited for it).
struct PlaybackPosts {
    std::atomic<int> position{0};
    std::atomic<bool> positionPending{false};
    std::atomic<bool> sendBoxShowing{false};
};

// How one pass of the thread went.
enum class PlaybackPass {
    NotDue,  // the capture interval has not passed since the last step
    Idle,    // the position stays: nothing was read
    Moved,   // a chunk was read, decoded and forwarded
    Ended,   // the file could not be read: the thread ends
};

}  // namespace logging
