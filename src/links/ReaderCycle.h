#pragma once
// One cycle of a link reader: take what the link has received, decode it, and ask the window for a new
// title and a repaint. The reader threads pause between cycles (CyclePacer) and call one of the step
// functions below; everything else (buffer, search order, decoders, titles) happens here, so tests drive
// cycles with a scripted link and sink and never sleep.
//
// Locking: a step takes m_mxData for its processing only. It calls the link (Read, Purge) and the sink
// without holding m_mxData; a LinkPort takes m_mxLink itself around each query-and-read.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class CData_ViewerDlg;

namespace links {

enum class ReaderKind { SerialText, SerialBinary, Network, Usb };

// Sleep between two cycles of each reader.
constexpr int CycleSleepMs(ReaderKind kind) {
    return kind == ReaderKind::SerialText ? 200 : 500;
}

// Bytes a cycle may read at most: the read buffer holds 4000 bytes and a terminating NUL; the USB
// reader never asks for more than 790.
constexpr int kMaxReadSize = 3999;
constexpr int kMaxUsbReadSize = 790;

// A link that brings no byte at all for this long, while no playback feeds the gauges, shows no values,
// as a lost link does, with "no data" in its title: it stays open and its next values bring them back.
constexpr std::uint64_t kNoDataWatchdogMs = 30000;

// The open link as a cycle sees it. The reader thread adapts the serial port, socket or USB device.
struct LinkPort {
    virtual ~LinkPort() = default;
    // Serial and USB: when at least `size` bytes are queued, reads exactly `size` bytes and returns
    // `size`; otherwise reads nothing and returns 0. Network: waits up to the link's time-out and
    // returns what arrived (0 on time-out). Negative: the query or read failed (a USB failure other
    // than an I/O error ends the USB reader).
    virtual int Read(std::uint8_t* buf, int size) = 0;
    // Discards the link's pending input and output (serial: both queues; USB: receive and transmit
    // buffers). The network reader never calls it.
    virtual void Purge() = 0;
    // After a read that got some but less than it asked for: whether the next read should follow at
    // once, because more input is already waiting (a datagram link reads one datagram at a time) or
    // because the read itself waits for data (a stream read ends when the line goes quiet).
    virtual bool ReadAgainAtOnce() { return false; }
    // Serial and USB, after a Read that took nothing: whether more bytes are queued than after the Read
    // before (the link brought bytes, fewer than a read takes).
    virtual bool QueueGrew() { return false; }
};

// What a cycle asks of the window. Calls are posted to the user-interface thread; none waits for it.
struct CycleSink {
    virtual ~CycleSink() = default;
    virtual void SetTitle(const std::string& title) = 0;
    // fullRedraw false: values only (the end of every processing cycle); true: the whole page (purge).
    virtual void RequestRepaint(bool fullRedraw) = 0;
    // The status edit control shows the whole receive buffer (only while ShowCOMStatus is on).
    virtual void ShowComStatus(const std::string& text) = 0;
};

// A sink that does nothing: for a window that is not shown (tests, shut-down).
struct NullCycleSink : CycleSink {
    void SetTitle(const std::string&) override {}
    void RequestRepaint(bool) override {}
    void ShowComStatus(const std::string&) override {}
};

// Where the readers find the window's sink. A reader takes shared ownership for a whole cycle, so a
// window that closes while a reader hangs in a read (and so outlives a stop's wait) cannot free the
// sink under it; the window sets and clears it on its own thread while readers take it.
class SinkSlot {
  public:
    void Set(std::shared_ptr<CycleSink> sink) {
        std::lock_guard lock(mx_);
        sink_ = std::move(sink);
    }
    // Clears the slot only while it still holds owner (a newer window's sink stays).
    void Clear(const CycleSink* owner) {
        std::lock_guard lock(mx_);
        if (sink_.get() == owner) sink_.reset();
    }
    bool Empty() const {
        std::lock_guard lock(mx_);
        return sink_ == nullptr;
    }
    // The sink set, or one that does nothing.
    std::shared_ptr<CycleSink> Get() const {
        static const auto none = std::make_shared<NullCycleSink>();
        std::lock_guard lock(mx_);
        return sink_ != nullptr ? sink_ : none;
    }

  private:
    mutable std::mutex mx_;
    std::shared_ptr<CycleSink> sink_;
};

struct CycleOutcome {
    int bytesRead = 0;        // bytes taken from the link this cycle (lost when not processed)
    bool full = false;        // the read got all it asked for, or the link says to read again at once
    bool processed = false;   // decoding ran; the title was set and a values-only repaint requested
    bool stopReader = false;  // the link failed; the reader ends after this cycle
    bool linkLost = false;    // the peer closed or the device went away; the title says "link lost"
    bool heard = false;       // the link brought bytes: read, or queued for a later read
};

// How long a link has brought no byte. It tells once when that reaches kNoDataWatchdogMs, and again
// only after the link has been heard in between.
class SilenceWatch {
  public:
    explicit SilenceWatch(std::uint64_t sinceMs) : heardMs_(sinceMs) {}
    void Heard(std::uint64_t nowMs) {
        heardMs_ = nowMs;
        told_ = false;
    }
    bool SilenceReached(std::uint64_t nowMs) {
        if (told_ || nowMs < heardMs_ || nowMs - heardMs_ < kNoDataWatchdogMs) return false;
        told_ = true;
        return true;
    }

  private:
    std::uint64_t heardMs_;
    bool told_ = false;
};

// Why the page shows none of the values a link fed; the title says it ("link lost", "no data").
enum class NoValuesCause { LinkLost, NoData };

// The page goes back to how it looks before the link's first value: the draw list is emptied (a full
// redraw shows the background), the switches are unknown again and no alarm blinks; nothing is sent.
// The title keeps its status text and says why where the link time or connection state stood
// ("NMEA 2000: link lost", "N2K: no data"). Takes m_mxData itself.
void ShowNoValues(CData_ViewerDlg& dlg, CycleSink& sink, bool binary, NoValuesCause cause);

// The pause before a reader's next cycle. After a read that came back full the next cycle runs at
// once, so that a busy link does not fall behind; every kMaxBurst such cycles in a row it pauses
// kBurstPauseMs, so that the window's paint and the user-interface thread get the data lock.
class CyclePacer {
  public:
    static constexpr int kMaxBurst = 16;
    static constexpr int kBurstPauseMs = 2;
    explicit CyclePacer(int sleepMs) : sleepMs_(sleepMs) {}
    int PauseMsAfter(const CycleOutcome& outcome) {
        if (!outcome.full) {
            burst_ = 0;
            return sleepMs_;
        }
        if (++burst_ < kMaxBurst) return 0;
        burst_ = 0;
        return std::min(kBurstPauseMs, sleepMs_);
    }
    // A network read waits for data itself: the first one runs right after connecting, so the first
    // values show as soon as they come. The other readers look at their queue after one sleep.
    int FirstPauseMs(ReaderKind kind) const { return kind == ReaderKind::Network ? 0 : sleepMs_; }
    int SleepMs() const { return sleepMs_; }

  private:
    int sleepMs_;
    int burst_ = 0;
};

// One cycle each, run after the reader's sleep. readSize is the stored setting (bytes asked for per
// read); the cycle bounds it. binary: the link was opened as binary NMEA 2000 (connection types 4, 7
// on the network, 5 on USB).
CycleOutcome SerialTextCycle(CData_ViewerDlg& dlg, LinkPort& link, CycleSink& sink, int readSize);
CycleOutcome SerialBinaryCycle(CData_ViewerDlg& dlg, LinkPort& link, CycleSink& sink, int readSize);
CycleOutcome NetworkCycle(CData_ViewerDlg& dlg, LinkPort& link, CycleSink& sink, int readSize, bool binary);
CycleOutcome UsbCycle(CData_ViewerDlg& dlg, LinkPort& link, CycleSink& sink, int readSize, bool binary);

}  // namespace links
