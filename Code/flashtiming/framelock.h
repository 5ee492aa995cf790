// Whole frames for a flash on a display that reports what it presents: how many frames a span
// is, which frame the describe card must go out for, and what the picture really got.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "flashtiming/flashtiming.h"

namespace glancework {

using Nanoseconds = std::chrono::nanoseconds;

// One commit of the program's window as the compositor presented it.
struct Presentation {
    // When it was first seen, on the compositor's presentation clock.
    Nanoseconds time{};
    // The output's frame period as the compositor states it; zero when it states none.
    Nanoseconds refresh{};
    // The output's frame counter, when the compositor keeps one.
    std::optional<std::uint64_t> sequence;
};

// A flash is a chain of commits, one per frame: link 0 carries the picture, each later link is
// committed when the compositor is done with the frame of the link before (its frame callback),
// and the link whose frame is the wanted count after the picture's carries the card. Each
// link's presentation tells which frame it really got, so a link that missed a frame is counted
// as such, and what the flash got is read from the presentations, not assumed.
class FrameLock {
public:
    // What goes out as the next link.
    enum class Next { Frame, Card, Nothing };

    // nominalPeriod: the display's frame period as the platform states it (zero when unknown),
    // used until presentations have shown the real one.
    explicit FrameLock(Nanoseconds nominalPeriod = {});

    // The picture has just gone out as link 0; the card is to follow `span` later, in frames.
    void start(std::chrono::milliseconds span);
    // The flash ended otherwise (stopped, covered, or its card went out without the lock).
    void stop();
    bool running() const { return running_; }

    void presented(int link, const Presentation& presentation);
    // The compositor did not show the link (the window was hidden or covered): frames can no
    // longer be counted, and the flash is left to the countdown.
    void discarded(int link);

    // The compositor is done with the frame that carried `link`: what goes out as link + 1.
    Next frameDone(int link);

    // Once the card's link is presented: what the flash got, from the picture's first frame to
    // the card's.
    std::optional<FlashTiming> result() const;

    // The frame period: the mean of the running flash's successive frames once there are a few,
    // else of the last ones measured before, else the compositor's stated one, else the nominal
    // one. Some compositors paint on timers, and their period drifts with the machine's load.
    Nanoseconds period() const;
    // Frames a span is shown for: round(span / period), at least 1.
    int framesFor(std::chrono::milliseconds span) const;

private:
    struct Link {
        std::optional<Presentation> presentation;
        // Frames after the picture's, when its presentation (or an earlier one's) has told.
        int frame = 0;
    };
    // Frames between two presentations, by the frame counter when both have one, else by time.
    int framesBetween(const Presentation& earlier, const Presentation& later) const;
    void learnPeriod(Nanoseconds interval);

    Nanoseconds nominalPeriod_;
    Nanoseconds statedPeriod_{};
    std::deque<Nanoseconds> intervals_;
    Nanoseconds intervalSum_{};
    // Successive frames of the running flash.
    int flashIntervals_ = 0;
    Nanoseconds flashIntervalSum_{};

    bool running_ = false;
    std::chrono::milliseconds span_{};
    std::vector<Link> links_;
    int cardLink_ = -1;
    int framesWanted_ = 0;
};

} // namespace glancework
