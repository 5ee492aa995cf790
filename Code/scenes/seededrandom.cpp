/*
 * Scales one 32-bit draw per call into a range, so the order of calls decides every result.
 */
#include "scenes/seededrandom.h"

namespace glancework::scenes {

int SeededRandom::between(int low, int high)
{
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low + 1);
    // From 1 to 6, a draw of 2147483648 gives 3, and so 4.
    return low + static_cast<int>((span * generator_()) >> 32);
}

double SeededRandom::unit()
{
    return generator_() / 4294967296.0;
}

} // namespace glancework::scenes
