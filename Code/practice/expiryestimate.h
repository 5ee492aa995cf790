// How long the countdown's expiry takes from its start to the describe card on screen, learnt
// from the last few flashes: the countdown expires that much early, so the card lands on time.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>

namespace glancework {

class ExpiryEstimate {
public:
    using Duration = std::chrono::steady_clock::duration;

    // Before anything was measured.
    static constexpr Duration kFirst = std::chrono::microseconds(500);
    // The most one measurement counts for: a stall of the whole desktop is no estimate.
    static constexpr Duration kMost = std::chrono::milliseconds(8);

    // One expiry took this long; returns the estimate now: the median of the last few.
    Duration learn(Duration took);
    Duration current() const { return current_; }

private:
    std::array<Duration, 5> recent_{};
    std::size_t seen_ = 0;
    Duration current_ = kFirst;
};

} // namespace glancework
