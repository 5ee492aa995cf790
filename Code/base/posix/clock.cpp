/*
 * Wraps the system's monotonic and calendar clocks in calls that keep no state of their own.
 */
#include "base/clock.h"

#include <cerrno>

#include <time.h>

namespace glancework {

std::uint32_t tickCount()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
    // Dropping the upper 32 bits makes the count wrap after about 49.7 days; 5 s and 250,000,000
    // ns give 5250.
    return static_cast<std::uint32_t>(ms);
}

LocalTime localTime(std::time_t time)
{
    std::tm local{};
    ::localtime_r(&time, &local);
    return {local, local.tm_gmtoff};
}

void sleepUntil(std::chrono::steady_clock::time_point moment)
{
    if (moment <= std::chrono::steady_clock::now())
        return;
    // steady_clock is CLOCK_MONOTONIC here, so an absolute sleep aims at the moment directly.
    const auto since = moment.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
    const timespec until{static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
    // The call returns its error instead of setting errno; after a signal the same absolute moment
    // is used again, so interruptions do not add up.
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

} // namespace glancework
