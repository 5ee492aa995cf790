// The span to try next, from the latest scores: go shorter after two good scores in a row at
// one span, longer after a miss, else stay.
#pragma once

#include <optional>
#include <vector>

#include "base/timespan.h"

namespace glancework {

struct ScoredSpan {
    int spanMs = 0; // as the journal keeps it; 0: Full time
    int score = 0;
};

// The span to suggest after the scores given (oldest first, the last being the score just
// given); none when there is no score, or the last one's span is not in the list. Shorter than
// 1/10 second there is nothing, and longer than 1 minute only Full time, which flashes nothing:
// the suggestion stays at the ends then.
std::optional<Span> suggestSpan(const std::vector<ScoredSpan>& recent);

} // namespace glancework
