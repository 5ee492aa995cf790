/*
 * Keeps just the newest box paint and a running paint count, and works out a flash's duration from
 * them when it ends. Callers read paints() before handling an event and hand that count to
 * started() or end(), so a paint left from an earlier event is not taken for this one's. An end
 * that cannot be measured still yields the span.
 */
#include "flashtiming/flashstopwatch.h"

#include <cmath>

namespace glancework {

void FlashStopwatch::boxPainted(Paint what, Clock::time_point at)
{
    lastPaint_ = what;
    paintedAt_ = at;
    ++paints_;
}

bool FlashStopwatch::lastPaintSince(std::uint64_t paintsBefore, Paint what) const
{
    // Another paint after the picture within the same event makes this false for Picture.
    return paints_ != paintsBefore && lastPaint_ == what;
}

void FlashStopwatch::started(std::uint64_t paintsBefore, Span span, Clock::time_point now)
{
    const bool painted = lastPaintSince(paintsBefore, Paint::Picture);
    flash_ = Flash{painted ? paintedAt_ : now, span, painted};
}

void FlashStopwatch::spanChanged(Span span)
{
    if (!flash_)
        return;
    flash_->span = span;
    flash_->measurable = false;
}

void FlashStopwatch::spoiled()
{
    if (flash_)
        flash_->measurable = false;
}

std::optional<FlashStopwatch::Ended> FlashStopwatch::end(std::uint64_t paintsBefore)
{
    if (!flash_)
        return std::nullopt;
    Ended ended{flash_->span, std::nullopt};
    if (flash_->measurable && lastPaintSince(paintsBefore, Paint::Card)) {
        const double ms = std::chrono::duration<double, std::milli>(paintedAt_ - flash_->shownAt).count();
        ended.shownMs = std::round(ms * 100) / 100;
    }
    flash_.reset();
    return ended;
}

std::optional<FlashStopwatch::Ended> FlashStopwatch::cutShort()
{
    if (!flash_)
        return std::nullopt;
    const Ended ended{flash_->span, std::nullopt};
    flash_.reset();
    return ended;
}

} // namespace glancework
