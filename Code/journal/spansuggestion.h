// The span to try next, from the latest scores: go shorter after two good scores in a row at
// one span, longer after a miss, else stay.
#pragma once

#include <optional>
#include <vector>

namespace glancework {

struct ScoredSpan {
    int spanMs = 0; // 0: Full time
    int score = 0;
};

// The index into the time span list to suggest after the scores given (oldest first, the last
// being the score just given); none when there is no score. Shorter than 1/10 second there is
// nothing, and longer than 1 minute only Full time, which flashes nothing: the suggestion stays
// at the ends then.
std::optional<int> suggestSpanIndex(const std::vector<ScoredSpan>& recent);

// The time span list's index of a span in milliseconds (0: Full time); none for another span.
std::optional<int> spanIndex(int spanMs);

} // namespace glancework
