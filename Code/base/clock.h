// The system's clocks: the millisecond tick count, the local calendar time and sleeping until a
// moment of the steady clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

namespace glancework {

// Milliseconds of the system's monotonic clock, wrapping at 2^32: a seed, never a date.
std::uint32_t tickCount();

// A moment as the local calendar shows it, and how far local time is ahead of UTC then.
struct LocalTime {
    std::tm calendar;
    long utcOffsetSeconds;
};
// All zero when the system cannot tell.
LocalTime localTime(std::time_t time);

// Sleeps until the steady clock reaches `moment`, at once when it has passed. The system may wake
// the program a little late, never early.
void sleepUntil(std::chrono::steady_clock::time_point moment);

} // namespace glancework
