/*
 * Turns transport input into playback steps and reads the capture for them. PlaybackModeAfter maps
 * a button press to new flags. NextPlaybackPosition and PlaybackOffset turn the flags, the slider
 * and the current position into the next position and its byte offset. PlaybackControls applies
 * these to atomics that the window and the thread share. SentencesToForward and WholeLines split a
 * chunk read by PlaybackFile into the sentences sent on and the lines decoded. PlaybackFile reads
 * at explicit offsets, so no file position is shared between reads.
 */
#include "logging/Playback.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/io/TextFile.h"

namespace logging {
namespace {

// A sentence holds at most this many characters before its "*".
constexpr std::size_t kSentenceLimit = 91;

// Pairs a button with the single flag a press of it sets; only buttons the switch in
// PlaybackModeAfter does not handle reach this table.
struct ButtonRule {
    PlaybackButton button;
    unsigned flag;
};
constexpr ButtonRule kButtonFlags[] = {
    {PlaybackButton::FastForward, kFastForward}, {PlaybackButton::StepForward, kStepForward},
    {PlaybackButton::Stop, kStopAndSlide},       {PlaybackButton::StepBackward, kStepBackward},
    {PlaybackButton::FastReverse, kFastReverse},
};

}  // namespace

// Every result is one flag alone, so a press clears all the others. For example, mode 1 (fast
// forward) plus FastForward gives 4 (stop), and StepBackward from any mode gives 8.
unsigned PlaybackModeAfter(PlaybackButton button, unsigned mode) {
    switch (button) {
        case PlaybackButton::FastForward:  // a second press stops
            return (mode & kFastForward) ? kStopAndSlide : kFastForward;
        case PlaybackButton::FastReverse:  // toggles; turning it off leaves stop on
            return (mode & kFastReverse) ? kStopAndSlide : kFastReverse;
        default:
            break;
    }
    for (const ButtonRule& rule : kButtonFlags)
        if (rule.button == button) return rule.flag;
    return mode;
}

// Single steps report their flag as consumed so the caller can clear it, and the next call then
// stays put. Fast moves keep their flag and move one thousandth on each call. For example, p 1000
// under fast forward stays 1000, and p 0 under step backward gives {0, 8}.
NextPosition NextPlaybackPosition(int p, unsigned mode, int slider) {
    if (mode & kFastForward) return {std::min(p + 1, kPlaybackEnd), 0};
    if (mode & kStepForward) return {std::min(p + 1, kPlaybackEnd), kStepForward};
    if (mode & kStopAndSlide) return {std::clamp(slider, 0, kPlaybackEnd), 0};
    if (mode & kStepBackward) return {std::max(p - 1, 0), kStepBackward};
    if (mode & kFastReverse) return {std::max(p - 1, 0), 0};
    return {p, 0};
}

// Multiplies before dividing, in 64 bits, so large files neither overflow nor lose precision; a
// negative size counts as 0. For example, position 500 and size 12345 give 6172500 / 1000 = 6172.
std::int64_t PlaybackOffset(int position, std::int64_t size) {
    return static_cast<std::int64_t>(std::clamp(position, 0, kPlaybackEnd)) *
           std::max<std::int64_t>(size, 0) / kPlaybackEnd;
}

int PlaybackControls::TakeNextPosition(int p) {
    const NextPosition next = NextPlaybackPosition(p, mode.load(), slider.load());
    // Only the consumed bit is cleared, so a flag the window set after the load survives.
    if (next.consumed != 0) mode.fetch_and(~next.consumed);
    return next.position;
}

std::vector<std::string> SentencesToForward(std::string_view chunk) {
    std::vector<std::string> sentences;
    std::string sentence;
    bool inside = false;
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        const char c = chunk[i];
        // The limit is checked before the current character is used, so after a drop that same
        // character can open a new sentence if it is '$'. A '$' met inside a sentence is kept as
        // text and does not restart it.
        if (inside && sentence.size() >= kSentenceLimit) inside = false;  // no "*" in time: dropped
        if (!inside) {
            if (c == '$') {
                inside = true;
                sentence.assign(1, '$');
            }
            continue;
        }
        sentence += c;
        if (c != '*') continue;
        inside = false;
        // For example, in "$AB*1" the '*' is at index 3; 3 + 2 = 5 is not below the size 5, so the
        // scan stops.
        if (i + 2 >= chunk.size()) break;  // the checksum is cut by the chunk's end
        sentence.append(chunk.substr(i + 1, 2));
        sentence += "\r\n";
        sentences.push_back(sentence);
        // Skips the two checksum characters; the loop's increment then moves past the second.
        i += 2;
    }
    return sentences;
}

// The views point into chunk, so they stay valid only while its text lives. For example,
// "ab\ncd\nef" when not at a line start gives only "cd".
std::vector<std::string_view> WholeLines(std::string_view chunk, bool atLineStart) {
    std::vector<std::string_view> lines;
    std::size_t line = 0;
    if (!atLineStart) {
        line = chunk.find('\n');
        if (line == std::string_view::npos) return lines;
        ++line;
    }
    for (std::size_t end = chunk.find('\n', line); end != std::string_view::npos;
         end = chunk.find('\n', line)) {
        lines.push_back(chunk.substr(line, end - line));
        line = end + 1;
    }
    return lines;
}

std::string FilePositionText(int position) {
    char text[40];
    // Position 1000 gives "File Position = 100.0%"; position 5 gives the value padded to four
    // characters, " 0.5".
    std::snprintf(text, sizeof text, "File Position = %4.1f%%", position / 10.0);
    return text;
}

PlaybackFile::~PlaybackFile() {
    Close();
}

bool PlaybackFile::Open(const std::string& path) {
    // Closing first means a failed open leaves no file open.
    Close();
    // Captures are read in chunks as they play; a FIFO or device in their place is refused.
    const int fd = io::OpenRegularFile(path);
    if (fd < 0) return false;
    fd_ = fd;
    return true;
}

std::int64_t PlaybackFile::Size() const {
    struct stat st {};
    // The size comes from the open descriptor on each call, so a growing file reports its current
    // size; a failed fstat also gives 0.
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
    return static_cast<std::int64_t>(st.st_size);
}

bool PlaybackFile::ReadChunk(std::int64_t offset, std::size_t bytes, std::string& text) const {
    text.clear();
    if (fd_ < 0) return false;
    std::string raw(bytes, '\0');
    std::size_t got = 0;
    while (got < bytes) {
        // pread takes its own offset and moves no file position, which lets this const method also
        // read a second place, as the thread does for the byte before a chunk.
        const ssize_t n = ::pread(fd_, raw.data() + got, bytes - got, static_cast<off_t>(offset) + got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Data read before an error is kept and returned as success.
            if (got == 0) return false;
            break;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    raw.resize(got);
    // Decoding can leave fewer characters than bytes read.
    text = io::TextModeDecode(raw);
    return true;
}

bool PlaybackFile::Close() {
    if (fd_ < 0) return true;
    const int fd = fd_;
    // The descriptor is forgotten before the close, so a failed close is not retried and a second
    // Close returns true.
    fd_ = -1;
    return ::close(fd) == 0;
}

}  // namespace logging
