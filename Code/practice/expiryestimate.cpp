/*
 * Keeps the last five measurements in a ring and takes their median as the estimate.
 */
#include "practice/expiryestimate.h"

#include <algorithm>

namespace glancework {

ExpiryEstimate::Duration ExpiryEstimate::learn(Duration took)
{
    recent_[seen_++ % recent_.size()] = std::min(took, kMost);
    const std::size_t count = std::min(seen_, recent_.size());
    auto sorted = recent_;
    std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(count));
    // For an even count this is the upper of the middle two: 2 and 6 ms give 6.
    current_ = sorted[count / 2];
    return current_;
}

} // namespace glancework
