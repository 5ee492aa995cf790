// Seeded draws that give the same sequence on every machine and standard library: the standard
// distributions are free to differ between libraries, the Mersenne Twister's numbers are not.
#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace glancework {

class RandomDraw {
public:
    explicit RandomDraw(std::uint32_t seed) : engine_(seed) {}

    std::uint32_t next() { return static_cast<std::uint32_t>(engine_()); }
    // 0 to count - 1, each as likely; count > 0.
    int below(int count);
    // In [0, 1), from 53 bits of two draws.
    double unit()
    {
        const std::uint32_t high = next() >> 5;
        const std::uint32_t low = next() >> 6;
        return (high * 67108864.0 + low) / 9007199254740992.0;
    }
    bool chance(double probability) { return unit() < probability; }

    template <typename T>
    void shuffle(std::vector<T>& items)
    {
        for (std::size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[static_cast<std::size_t>(below(static_cast<int>(i)))]);
    }

private:
    std::mt19937 engine_;
};

inline int RandomDraw::below(int count)
{
    // Rejection, so that no value is likelier for the remainder of 2^32 / count.
    const auto range = static_cast<std::uint32_t>(count);
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % range;
    std::uint32_t value;
    do {
        value = next();
    } while (value >= limit);
    return static_cast<int>(value % range);
}

} // namespace glancework
