#pragma once
// Paces the readers' repaints to the screen instead of the wire: a busy link asks for a values-only
// repaint after every read, hundreds a second, while a person sees no more than a few. At most one
// values-only repaint is painted per interval; one asked for sooner waits for a flush at the end of the
// interval, so the last change is always painted even when the stream stops right after it. A full
// redraw (page, layout, menu) is painted at once and takes in any values-only repaint still waiting.
#include <cstdint>
#include <optional>

namespace display {

class RepaintPacer {
  public:
    static constexpr std::uint64_t kIntervalMs = 50;

    // What the window does now.
    struct Step {
        bool paint = false;  // paint now
        bool full = false;   // ... a full redraw
        // Arm the flush timer to call Flush after this many milliseconds.
        std::optional<std::uint64_t> flushAfterMs;
    };

    Step Request(bool fullRedraw, std::uint64_t nowMs);
    // The flush timer ran out: what waits is painted, as are values asked for meanwhile by a way that
    // did not go through Request (`more`).
    Step Flush(std::uint64_t nowMs, bool more = false);

  private:
    Step PaintValuesOrWait(std::uint64_t nowMs);

    std::optional<std::uint64_t> paintedMs_;  // when the last repaint was painted
    bool waiting_ = false;                    // a values-only repaint waits for the flush
    bool armed_ = false;                      // the flush timer runs
};

}  // namespace display
