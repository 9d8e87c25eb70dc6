// Repaints paced to the screen: values-only repaints at most once per interval with the last one always
// painted, full redraws at once.
#include <gtest/gtest.h>

#include <optional>

#include "display/RepaintPacer.h"

using display::RepaintPacer;

namespace {

enum Event { Values, Full, Flush };

struct Case {
    Event event;
    std::uint64_t atMs;
    bool paint, full;
    std::optional<std::uint64_t> flushAfterMs;
};

TEST(RepaintPacer, StepsOfOneSession) {
    const Case cases[] = {
        {Values, 1000, true, false, std::nullopt},   // the first one at once
        {Values, 1010, false, false, 40},            // too soon: waits, the timer is armed for the rest
        {Values, 1020, false, false, std::nullopt},  // waits; the timer already runs
        {Flush, 1050, true, false, std::nullopt},    // the waiting one is painted
        {Flush, 1060, false, false, std::nullopt},   // a stray flush with nothing waiting
        {Values, 1070, false, false, 30},
        {Full, 1075, true, true, std::nullopt},     // a full redraw at once, taking in the waiting one
        {Flush, 1100, false, false, std::nullopt},  // ... so the flush finds nothing
        {Values, 1110, false, false, 15},           // the full redraw counts as a paint
        {Flush, 1125, true, false, std::nullopt},
        {Values, 1500, true, false, std::nullopt},  // after a quiet spell: at once
        {Full, 1501, true, true, std::nullopt},     // full redraws are never held back
        {Full, 1502, true, true, std::nullopt},
        {Values, 900, true, false, std::nullopt},  // a clock that went back does not hold repaints
    };
    RepaintPacer pacer;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "event " << c.event << " at " << c.atMs);
        const RepaintPacer::Step step =
            c.event == Flush ? pacer.Flush(c.atMs) : pacer.Request(c.event == Full, c.atMs);
        EXPECT_EQ(step.paint, c.paint);
        EXPECT_EQ(step.full, c.full);
        EXPECT_EQ(step.flushAfterMs, c.flushAfterMs);
    }
}

// A busy link asking for a repaint every millisecond for a second, then stopping: about 20 paints, and
// the last request is painted once its timer runs out.
TEST(RepaintPacer, BusyStreamIsPacedAndItsLastChangeIsPainted) {
    RepaintPacer pacer;
    constexpr std::uint64_t kNoTimer = ~std::uint64_t{0};
    std::uint64_t timerAt = kNoTimer;  // when the armed flush timer fires
    int paints = 0;
    std::uint64_t lastPaintMs = 0;
    auto apply = [&](const RepaintPacer::Step& step, std::uint64_t now) {
        if (step.paint) {
            ++paints;
            lastPaintMs = now;
        }
        if (step.flushAfterMs) {
            ASSERT_EQ(timerAt, kNoTimer) << "a second timer armed at " << now;
            timerAt = now + *step.flushAfterMs;
        }
    };
    for (std::uint64_t now = 0; now < 2000; ++now) {
        if (timerAt == now) {
            timerAt = kNoTimer;
            apply(pacer.Flush(now), now);
        }
        if (now < 1000) apply(pacer.Request(false, now), now);
    }
    EXPECT_GE(paints, 20);
    EXPECT_LE(paints, 21);
    EXPECT_EQ(lastPaintMs, 1000u);  // the request at 999 went out with the flush at 1000
    EXPECT_EQ(timerAt, kNoTimer);
}

}  // namespace
