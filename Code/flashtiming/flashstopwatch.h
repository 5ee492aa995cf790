// A flash's time on screen as the program itself measures it: from the paint that put its
// picture in the picture box to the paint that put the describe card there, each timed right
// after the paint. Only timestamps are taken while the flash runs, so that nothing else happens
// between the picture and the card.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "base/timespan.h"

namespace glancework {

class FlashStopwatch {
public:
    using Clock = std::chrono::steady_clock;
    enum class Paint { Picture, Card, Other };

    struct Ended {
        Span span;
        // In ms with two decimals; none when the picture did not stay on screen from its paint
        // to the card's.
        std::optional<double> shownMs;
    };

    // The picture box was painted on screen with this, at that moment.
    void boxPainted(Paint what, Clock::time_point at);
    // How many paints of the box there have been: taken before an event is handled, it tells
    // what the handling painted.
    std::uint64_t paints() const { return paints_; }

    // A flash of this span began while handling an event that started at paintsBefore: it runs
    // from the picture's paint then, or from now when the picture was not painted (nothing to time).
    void started(std::uint64_t paintsBefore, Span span, Clock::time_point now);
    bool running() const { return flash_.has_value(); }
    // A span was chosen during the flash: the flash ends with that span, and the picture's time
    // on screen is no longer one stretch to measure.
    void spanChanged(Span span);
    // The flash's card will be painted where it is not seen (the instructions cover the frame).
    void spoiled();
    // The countdown ended the flash while handling an event that started at paintsBefore; none
    // when no flash was running.
    std::optional<Ended> end(std::uint64_t paintsBefore);
    // The flash was cut short: the picture stays, so nothing is measured.
    std::optional<Ended> cutShort();
    // A new picture: whatever was running is no flash of it.
    void forget() { flash_.reset(); }

private:
    // Whether the paints since paintsBefore ended with this.
    bool lastPaintSince(std::uint64_t paintsBefore, Paint what) const;

    struct Flash {
        Clock::time_point shownAt;
        Span span;
        bool measurable; // the picture stayed on screen from its paint on
    };
    std::optional<Flash> flash_;
    Paint lastPaint_ = Paint::Other;
    Clock::time_point paintedAt_{};
    std::uint64_t paints_ = 0;
};

} // namespace glancework
