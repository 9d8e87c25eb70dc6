/*
 * Request paints a full redraw at once and drops any waiting values-only repaint. Otherwise it
 * marks one as waiting and lets PaintValuesOrWait paint it, if an interval has passed, or arm a
 * single flush. Flush then paints what waited.
 */
#include "display/RepaintPacer.h"

namespace display {

RepaintPacer::Step RepaintPacer::Request(bool fullRedraw, std::uint64_t nowMs) {
    if (fullRedraw) {
        waiting_ = false;
        paintedMs_ = nowMs;
        return Step{true, true, std::nullopt};
    }
    waiting_ = true;
    return PaintValuesOrWait(nowMs);
}

RepaintPacer::Step RepaintPacer::Flush(std::uint64_t nowMs, bool more) {
    armed_ = false;
    if (!waiting_ && !more) return {};
    waiting_ = false;
    paintedMs_ = nowMs;
    return Step{true, false, std::nullopt};
}

RepaintPacer::Step RepaintPacer::PaintValuesOrWait(std::uint64_t nowMs) {
    // A clock that went back counts as a full interval gone.
    const bool due = !paintedMs_ || nowMs < *paintedMs_ || nowMs - *paintedMs_ >= kIntervalMs;
    if (due) {
        waiting_ = false;
        paintedMs_ = nowMs;
        return Step{true, false, std::nullopt};
    }
    if (armed_) return {};
    armed_ = true;
    // The flush is armed once per wait, for the rest of the interval: last paint at 1000 ms,
    // request at 1020 ms gives 50 - 20 = 30 ms.
    return Step{false, false, kIntervalMs - (nowMs - *paintedMs_)};
}

}  // namespace display
