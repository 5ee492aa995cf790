// The span to try next, from the latest scores: go shorter after two good scores in a row at
// one span, longer after a miss, else stay; never shorter than the glance test says the user
// sees.
#pragma once

#include <optional>
#include <vector>

#include "base/timespan.h"

namespace glancework {

struct ScoredSpan {
    int spanMs = 0; // as the journal keeps it; 0: Full time
    int score = 0;
};

// Where the glance test has measured the user's objects threshold (the duration at which three
// answers in four are right), nothing shorter than this many times it is suggested: there the
// test's model has nearly every answer right (98 %), and below it a good score says more of
// guessing than of seeing.
inline constexpr double kThresholdsInShortestSuggestion = 2;

// The shortest span suggested for an objects threshold: the shortest flash at least
// kThresholdsInShortestSuggestion times as long, and 1 second at most, so that a run answered at
// random does not send the training to spans that are no glance at all.
Span shortestSuggestion(double objectsThresholdMs);

// The span to suggest after the scores given (oldest first, the last being the score just
// given); none when there is no score, or the last one's span is not in the list. Shorter than
// 1/10 second there is nothing, and longer than 1 minute only Full time, which flashes nothing:
// the suggestion stays at the ends then. With an objects threshold, a suggestion shorter than
// shortestSuggestion() is that span instead, and where the scores suggest none it is that span.
std::optional<Span> suggestSpan(const std::vector<ScoredSpan>& recent,
                                std::optional<double> objectsThresholdMs = std::nullopt);

} // namespace glancework
