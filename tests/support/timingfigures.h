// What the timing benchmarks print: milliseconds and medians.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace glancework::testing {

inline double ms(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace glancework::testing
