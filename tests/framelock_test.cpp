// The frame lock driven by a fake compositor: its frame callbacks and presentations, in either
// order, for displays that keep a frame counter and compositors that only time their frames.
#include <chrono>
#include <cmath>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "flashtiming/framelock.h"

using glancework::FrameLock;
using glancework::Nanoseconds;
using glancework::Presentation;
using namespace std::chrono_literals;

namespace {

constexpr auto hz(double rate)
{
    return Nanoseconds(static_cast<long long>(1e9 / rate));
}

// An output whose frame n is presented at n periods, give or take the jitter (cycled frame by
// frame), as a compositor that paints on millisecond timers presents them.
struct FakeOutput {
    Nanoseconds period;
    // What the compositor states as the refresh (zero: it states none).
    Nanoseconds stated;
    bool counter = false;
    std::vector<Nanoseconds> jitter = {};

    Presentation frame(int n) const
    {
        Presentation presentation;
        const Nanoseconds wobble = jitter.empty() ? Nanoseconds::zero() : jitter[static_cast<std::size_t>(n) % jitter.size()];
        presentation.time = 1000s + period * n + wobble;
        presentation.refresh = stated;
        if (counter)
            presentation.sequence = 5000 + static_cast<std::uint64_t>(n);
        return presentation;
    }
};

struct Flash {
    const char* name;
    FakeOutput output;
    Nanoseconds nominal;
    std::chrono::milliseconds span;
    // Links whose commit reaches the compositor too late for the next frame and makes the one after.
    std::set<int> lateLinks;
    // Whether the compositor tells a frame's presentation before its frame callback.
    bool presentedFirst;
    int wanted;

    friend std::ostream& operator<<(std::ostream& out, const Flash& flash) { return out << flash.name; }
};

struct Outcome {
    std::optional<glancework::FlashTiming> timing;
    // The card's frame, counted from the picture's by the compositor.
    int cardFrame = -1;
};

// Plays the compositor for one flash: every link the lock asks for is committed, shown in the
// next frame (or the one after, for a late link), and told back in the case's order.
Outcome play(FrameLock& lock, const Flash& flash)
{
    lock.start(flash.span);
    int link = 0;
    int frame = 0;
    for (int guard = 0; guard < 10'000; ++guard) {
        FrameLock::Next next;
        if (flash.presentedFirst) {
            lock.presented(link, flash.output.frame(frame));
            next = lock.frameDone(link);
        } else {
            next = lock.frameDone(link);
            lock.presented(link, flash.output.frame(frame));
        }
        if (next == FrameLock::Next::Nothing)
            return {};
        ++link;
        frame += flash.lateLinks.count(link) ? 2 : 1;
        if (next == FrameLock::Next::Card) {
            lock.stop(); // the expiry stops the countdown before the card is painted
            lock.presented(link, flash.output.frame(frame));
            return {lock.result(), frame};
        }
    }
    return {};
}

class FrameLockFlash : public ::testing::TestWithParam<Flash> {};

TEST_P(FrameLockFlash, TheCardIsShownTheWantedNumberOfFramesAfterThePicture)
{
    const Flash& flash = GetParam();
    FrameLock lock(flash.nominal);
    // A first flash teaches the lock the output's real period; the second is the one judged.
    play(lock, flash);
    const Outcome outcome = play(lock, flash);

    ASSERT_TRUE(outcome.timing) << "the flash got no record";
    EXPECT_EQ(outcome.cardFrame, flash.wanted) << "frames the compositor showed the picture";
    EXPECT_EQ(outcome.timing->framesWanted, flash.wanted);
    EXPECT_EQ(outcome.timing->frames, flash.wanted) << "frames the record counts";
    EXPECT_EQ(outcome.timing->shown, flash.output.frame(flash.wanted).time - flash.output.frame(0).time);
    EXPECT_NEAR(static_cast<double>(outcome.timing->period.count()), static_cast<double>(flash.output.period.count()),
                0.01 * static_cast<double>(flash.output.period.count()));
}

const FakeOutput k60Hz{hz(60), hz(60), true};
// Weston's x11 backend: states 60 Hz, keeps no counter, paints every 19.7 ms or so.
const FakeOutput kTimerCompositor{Nanoseconds(19'700'000), hz(60), false, {-600us, 400us, 200us, 0us}};

INSTANTIATE_TEST_SUITE_P(
    Displays, FrameLockFlash,
    ::testing::Values(
        Flash{"quarterSecondAt60HzIs15Frames", k60Hz, hz(60), 250ms, {}, false, 15},
        Flash{"tenthOfASecondAt60HzIs6Frames", k60Hz, hz(60), 100ms, {}, true, 6},
        Flash{"tenthOfASecondAt144HzIs14Frames", {hz(144), hz(144), true}, hz(144), 100ms, {}, false, 14},
        Flash{"aCompositorThatStatesTheWrongPeriodIsCountedByItsFrames", kTimerCompositor, hz(60), 250ms, {}, false, 13},
        Flash{"oneSecondOnATimerCompositor", kTimerCompositor, hz(60), 1000ms, {}, true, 51},
        Flash{"aLinkThatMissesAFrameCountsTwo", k60Hz, hz(60), 250ms, {4}, false, 15},
        Flash{"aMissedFrameWithoutACounterIsToldByTime", kTimerCompositor, hz(60), 500ms, {3, 9}, false, 25},
        Flash{"aDisplayWithNoStatedRateIsMeasured", {hz(120), Nanoseconds::zero(), false}, Nanoseconds::zero(), 100ms,
              {}, false, 12},
        Flash{"aSpanShorterThanAFrameAndAHalfIsOneFrame", {hz(10), hz(10), true}, hz(10), 100ms, {}, false, 1}),
    ::testing::PrintToStringParamName());

// What comes between two frames of a flash, and what the lock does afterwards.
struct Interruption {
    const char* name;
    void (*interrupt)(FrameLock& lock, int newestLink);
    bool stillRunning;
    FrameLock::Next nextForNewestLink;

    friend std::ostream& operator<<(std::ostream& out, const Interruption& i) { return out << i.name; }
};

class FrameLockInterrupted : public ::testing::TestWithParam<Interruption> {};

TEST_P(FrameLockInterrupted, OnlyAFlashStillCountingSendsMoreFrames)
{
    const Interruption& interruption = GetParam();
    FrameLock lock(hz(60));
    lock.start(250ms);
    constexpr int kNewestLink = 4;
    for (int link = 0; link < kNewestLink; ++link) {
        lock.presented(link, k60Hz.frame(link));
        ASSERT_EQ(lock.frameDone(link), FrameLock::Next::Frame);
    }
    interruption.interrupt(lock, kNewestLink);

    EXPECT_EQ(lock.running(), interruption.stillRunning);
    EXPECT_EQ(lock.frameDone(kNewestLink), interruption.nextForNewestLink);
    EXPECT_FALSE(lock.result());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, FrameLockInterrupted,
    ::testing::Values(
        Interruption{"stoppedByANewPicture", [](FrameLock& lock, int) { lock.stop(); }, false, FrameLock::Next::Nothing},
        Interruption{"theWindowWasNoLongerShown", [](FrameLock& lock, int link) { lock.discarded(link); }, false,
                     FrameLock::Next::Nothing},
        Interruption{"aLateCallbackOfAnOlderLinkChangesNothing",
                     [](FrameLock& lock, int link) { EXPECT_EQ(lock.frameDone(link - 2), FrameLock::Next::Nothing); },
                     true, FrameLock::Next::Frame}),
    ::testing::PrintToStringParamName());

} // namespace
