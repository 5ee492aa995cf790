#include "window/picturebox/precisecountdown.h"

#include "base/clock.h"

namespace {

// How early the Qt timer is asked to wake: more than it is ever late after a short wait.
constexpr auto kWakeMargin = std::chrono::milliseconds(3);
// After a long wait an idle machine (or a virtual one) can wake several milliseconds late, so a
// long countdown first wakes this much early and then waits the short rest again.
constexpr auto kLongWaitMargin = std::chrono::milliseconds(25);
// The last stretch is spun, not slept: waking from a sleep costs up to a few tenths of a
// millisecond more.
constexpr auto kSpin = std::chrono::microseconds(400);

void waitUntil(PreciseCountdown::Clock::time_point target)
{
    glancework::sleepUntil(target - kSpin);
    while (PreciseCountdown::Clock::now() < target) {
    }
}

} // namespace

PreciseCountdown::PreciseCountdown(QObject* parent) : QObject(parent)
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &PreciseCountdown::wake);
}

void PreciseCountdown::start(int milliseconds)
{
    interval_ = milliseconds;
    deadline_ = Clock::now() + std::chrono::milliseconds(milliseconds);
    active_ = true;
    arm();
}

void PreciseCountdown::stop()
{
    active_ = false;
    timer_.stop();
}

void PreciseCountdown::holdBack(Clock::duration extra)
{
    if (!active_)
        return;
    deadline_ += extra;
    arm();
}

void PreciseCountdown::expireNow()
{
    if (!active_)
        return;
    stop();
    emit expired();
}

int PreciseCountdown::remainingTime() const
{
    if (!active_)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

void PreciseCountdown::arm()
{
    const auto left = deadline_ - lead_ - Clock::now();
    const auto margin = left > kLongWaitMargin * 2 ? kLongWaitMargin : kWakeMargin;
    timer_.start(static_cast<int>(
        std::max<std::chrono::milliseconds::rep>(0, std::chrono::floor<std::chrono::milliseconds>(left - margin).count())));
}

void PreciseCountdown::wake()
{
    if (!active_)
        return;
    const auto target = deadline_ - lead_;
    if (target - Clock::now() > kWakeMargin + std::chrono::milliseconds(1)) {
        arm(); // woke early on purpose after a long wait, or far too early: wait for the rest
        return;
    }
    waitUntil(target);
    active_ = false;
    emit expired();
}
