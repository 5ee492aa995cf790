// Numbers from a seed that come out the same on every machine: std::mt19937 is fixed by the
// standard, the standard distributions are not.
#pragma once

#include <cstdint>
#include <random>

namespace glancework::scenes {

class SeededRandom {
public:
    explicit SeededRandom(std::uint32_t seed) : generator_(seed) {}
    // A whole number from low to high, both included.
    int between(int low, int high);
    // A number from 0 up to, not including, 1.
    double unit();
    bool chance(double probability) { return unit() < probability; }

private:
    std::mt19937 generator_;
};

} // namespace glancework::scenes
