#include "precisecountdown.h"

#include <ctime>

namespace {

// How early the Qt timer is asked to wake: more than it is ever late on a loaded desktop.
constexpr auto kWakeMargin = std::chrono::milliseconds(3);

void sleepUntil(PreciseCountdown::Clock::time_point target)
{
    // steady_clock is CLOCK_MONOTONIC on Linux, so an absolute sleep hits the target directly.
    const auto since = target.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    const timespec until{static_cast<time_t>(seconds.count()),
                         static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count())};
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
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

int PreciseCountdown::remainingTime() const
{
    if (!active_)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

void PreciseCountdown::arm()
{
    const auto early = deadline_ - lead_ - kWakeMargin - Clock::now();
    timer_.start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(
        0, std::chrono::floor<std::chrono::milliseconds>(early).count())));
}

void PreciseCountdown::wake()
{
    if (!active_)
        return;
    const auto target = deadline_ - lead_;
    if (target - Clock::now() > kWakeMargin + std::chrono::milliseconds(1)) {
        arm(); // woke far too early (a clock change or a suspended process): re-arm for the rest
        return;
    }
    sleepUntil(target);
    active_ = false;
    emit expired();
}
