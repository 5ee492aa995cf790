#include "flashtiming/framelock.h"

#include <algorithm>
#include <cmath>

namespace glancework {

namespace {

// Enough successive frames to even out a compositor whose frames come from a millisecond timer.
constexpr std::size_t kPeriodSamples = 120;
// Frames of the running flash enough to tell the period it is kept at.
constexpr int kFlashPeriodSamples = 4;
// What a display is taken to run at when nothing says otherwise.
constexpr Nanoseconds kUsualPeriod{16'666'667};

int roundedRatio(Nanoseconds numerator, Nanoseconds denominator)
{
    return static_cast<int>(std::lround(static_cast<double>(numerator.count()) / static_cast<double>(denominator.count())));
}

} // namespace

FrameLock::FrameLock(Nanoseconds nominalPeriod) : nominalPeriod_(nominalPeriod) {}

void FrameLock::start(std::chrono::milliseconds span)
{
    running_ = true;
    span_ = span;
    links_.assign(1, Link{});
    flashIntervals_ = 0;
    flashIntervalSum_ = {};
    cardLink_ = -1;
    framesWanted_ = 0;
}

void FrameLock::stop()
{
    // Once the card has gone out there is nothing left to steer, but its presentation still
    // tells what the flash got.
    if (cardLink_ < 0)
        running_ = false;
}

Nanoseconds FrameLock::period() const
{
    if (flashIntervals_ >= kFlashPeriodSamples)
        return flashIntervalSum_ / flashIntervals_;
    if (!intervals_.empty())
        return intervalSum_ / static_cast<long>(intervals_.size());
    if (statedPeriod_ > Nanoseconds::zero())
        return statedPeriod_;
    return nominalPeriod_ > Nanoseconds::zero() ? nominalPeriod_ : kUsualPeriod;
}

int FrameLock::framesFor(std::chrono::milliseconds span) const
{
    return std::max(1, roundedRatio(span, period()));
}

int FrameLock::framesBetween(const Presentation& earlier, const Presentation& later) const
{
    if (earlier.sequence && later.sequence && *later.sequence > *earlier.sequence)
        return static_cast<int>(*later.sequence - *earlier.sequence);
    return std::max(1, roundedRatio(later.time - earlier.time, period()));
}

void FrameLock::learnPeriod(Nanoseconds interval)
{
    ++flashIntervals_;
    flashIntervalSum_ += interval;
    intervals_.push_back(interval);
    intervalSum_ += interval;
    if (intervals_.size() > kPeriodSamples) {
        intervalSum_ -= intervals_.front();
        intervals_.pop_front();
    }
}

void FrameLock::presented(int link, const Presentation& presentation)
{
    if (link < 0 || static_cast<std::size_t>(link) >= links_.size() || links_[static_cast<std::size_t>(link)].presentation)
        return;
    if (presentation.refresh > Nanoseconds::zero())
        statedPeriod_ = presentation.refresh;
    links_[static_cast<std::size_t>(link)].presentation = presentation;

    // Count every presented link's frame again from the picture's: a presentation that came late
    // (or out of order) corrects the links after it.
    const Link* previous = nullptr;
    for (Link& current : links_) {
        if (!current.presentation)
            continue;
        if (previous != nullptr) {
            const int frames = framesBetween(*previous->presentation, *current.presentation);
            if (&current == &links_[static_cast<std::size_t>(link)] && frames == 1)
                learnPeriod(current.presentation->time - previous->presentation->time);
            current.frame = previous->frame + frames;
        }
        previous = &current;
    }
}

void FrameLock::discarded(int link)
{
    if (link >= 0 && static_cast<std::size_t>(link) < links_.size())
        running_ = false;
}

FrameLock::Next FrameLock::frameDone(int link)
{
    // Only the newest link drives the chain; a late callback of an older one changes nothing.
    if (!running_ || cardLink_ >= 0 || link < 0 || static_cast<std::size_t>(link) + 1 != links_.size())
        return Next::Nothing;
    // The frame this link got: told by its presentation, or assumed to be the one after the last
    // told, as it is when every link makes the next frame.
    int frame = 0;
    for (std::size_t i = links_.size(); i-- > 0;) {
        if (i == 0 || links_[i].presentation) {
            frame = links_[i].frame + static_cast<int>(links_.size() - 1 - i);
            break;
        }
    }
    links_.emplace_back();
    const int wanted = framesFor(span_);
    if (frame + 1 < wanted)
        return Next::Frame;
    cardLink_ = link + 1;
    framesWanted_ = wanted;
    return Next::Card;
}

std::optional<FlashTiming> FrameLock::result() const
{
    if (cardLink_ < 0 || !links_.front().presentation || !links_[static_cast<std::size_t>(cardLink_)].presentation)
        return std::nullopt;
    const Link& card = links_[static_cast<std::size_t>(cardLink_)];
    return FlashTiming{card.presentation->time - links_.front().presentation->time, card.frame, framesWanted_, period()};
}

} // namespace glancework
