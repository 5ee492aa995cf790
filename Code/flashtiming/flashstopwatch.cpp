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
    return paints_ != paintsBefore && lastPaint_ == what;
}

void FlashStopwatch::started(std::uint64_t paintsBefore, int spanMs, Clock::time_point now)
{
    const bool painted = lastPaintSince(paintsBefore, Paint::Picture);
    flash_ = Flash{painted ? paintedAt_ : now, spanMs, painted};
}

void FlashStopwatch::spanChanged(int spanMs)
{
    if (!flash_)
        return;
    flash_->spanMs = spanMs;
    flash_->measurable = false;
}

void FlashStopwatch::spoiled()
{
    if (flash_)
        flash_->measurable = false;
}

FlashStopwatch::Ended FlashStopwatch::end(std::uint64_t paintsBefore)
{
    if (!flash_)
        return {};
    Ended ended{flash_->spanMs, std::nullopt};
    if (flash_->measurable && lastPaintSince(paintsBefore, Paint::Card)) {
        const double ms = std::chrono::duration<double, std::milli>(paintedAt_ - flash_->shownAt).count();
        ended.shownMs = std::round(ms * 100) / 100;
    }
    flash_.reset();
    return ended;
}

FlashStopwatch::Ended FlashStopwatch::cutShort()
{
    if (!flash_)
        return {};
    const Ended ended{flash_->spanMs, std::nullopt};
    flash_.reset();
    return ended;
}

} // namespace glancework
