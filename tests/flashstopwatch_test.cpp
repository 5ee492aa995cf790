// A flash's time on screen as the program measures it, from the paints of the picture box that
// the window reports: only a picture that stayed from its paint to the card's is timed.
#include <chrono>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "flashtiming/flashstopwatch.h"

using glancework::FlashStopwatch;
using glancework::Span;
using Paint = FlashStopwatch::Paint;
using namespace std::chrono_literals;

namespace {

const FlashStopwatch::Clock::time_point t0 = FlashStopwatch::Clock::time_point{} + 1000s;

// The flash button's handler: paints the picture at t0 (or not) and starts a flash of 250 ms.
void start(FlashStopwatch& watch, bool paintPicture)
{
    const auto paints = watch.paints();
    if (paintPicture)
        watch.boxPainted(Paint::Picture, t0);
    watch.started(paints, *Span::ofMilliseconds(250), t0 + 1ms);
}

// The countdown's expiry handler: paints what is given, each a millisecond apart from `first` on.
std::optional<FlashStopwatch::Ended> expire(FlashStopwatch& watch, std::initializer_list<Paint> paints,
                                            std::chrono::microseconds first = 250'004us)
{
    const auto before = watch.paints();
    auto at = t0 + first;
    for (const Paint paint : paints) {
        watch.boxPainted(paint, at);
        at += 1ms;
    }
    return watch.end(before);
}

struct StopwatchCase {
    const char* name;
    std::function<std::optional<FlashStopwatch::Ended>(FlashStopwatch&)> flash;
    int spanMs;
    std::optional<double> shownMs;
};

TEST(FlashStopwatch, TimesOnlyAPictureThatStayedFromItsPaintToTheCards)
{
    const StopwatchCase cases[] = {
        {"picture then card", [](FlashStopwatch& w) { start(w, true); return expire(w, {Paint::Card}); }, 250, 250.0},
        {"to the hundredth of a millisecond",
         [](FlashStopwatch& w) { start(w, true); return expire(w, {Paint::Card}, 250'413us); }, 250, 250.41},
        {"card painted last of two", [](FlashStopwatch& w) { start(w, true); return expire(w, {Paint::Other, Paint::Card}); },
         250, 251.0},
        {"the picture was not painted at the start",
         [](FlashStopwatch& w) { start(w, false); return expire(w, {Paint::Card}); }, 250, std::nullopt},
        {"the expiry painted no card", [](FlashStopwatch& w) { start(w, true); return expire(w, {}); }, 250, std::nullopt},
        {"the card was not the last paint",
         [](FlashStopwatch& w) { start(w, true); return expire(w, {Paint::Card, Paint::Other}); }, 250, std::nullopt},
        {"a span chosen during it",
         [](FlashStopwatch& w) {
             start(w, true);
             w.spanChanged(*Span::ofMilliseconds(1000));
             return expire(w, {Paint::Card});
         },
         1000, std::nullopt},
        {"its card hidden by the instructions",
         [](FlashStopwatch& w) {
             start(w, true);
             w.spoiled();
             return expire(w, {Paint::Card});
         },
         250, std::nullopt},
        {"cut short by judging", [](FlashStopwatch& w) { start(w, true); return w.cutShort(); }, 250, std::nullopt},
    };
    for (const StopwatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        FlashStopwatch watch;
        const std::optional<FlashStopwatch::Ended> ended = c.flash(watch);
        ASSERT_TRUE(ended.has_value());
        EXPECT_EQ(ended->span.milliseconds(), c.spanMs);
        EXPECT_EQ(ended->shownMs, c.shownMs);
        EXPECT_FALSE(watch.running());
    }
}

TEST(FlashStopwatch, ANewPictureForgetsTheRunningFlash)
{
    FlashStopwatch watch;
    start(watch, true);
    watch.forget();
    EXPECT_FALSE(watch.running());
    watch.spanChanged(*Span::ofMilliseconds(1000)); // no flash to change
    EXPECT_EQ(expire(watch, {Paint::Card}), std::nullopt) << "nothing ended";
    EXPECT_EQ(watch.cutShort(), std::nullopt);
}

} // namespace
