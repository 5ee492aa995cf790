#include "spansuggestion.h"

#include <algorithm>

#include "viewstate.h"

namespace glancework {
namespace {

bool good(int score)
{
    return score >= 3;
}

constexpr int kLongestFlash = 1;
constexpr int kShortestFlash = static_cast<int>(kTimeSpans.size()) - 1;

} // namespace

std::optional<int> spanIndex(int spanMs)
{
    for (std::size_t i = 0; i < kTimeSpans.size(); ++i) {
        if (kTimeSpans[i].milliseconds == spanMs)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<int> suggestSpanIndex(const std::vector<ScoredSpan>& recent)
{
    if (recent.empty())
        return std::nullopt;
    const ScoredSpan& last = recent.back();
    const std::optional<int> index = spanIndex(last.spanMs);
    if (!index)
        return std::nullopt;
    // The list runs from the longest span to the shortest: shorter is one further down.
    if (last.score == 1)
        return *index == 0 ? 0 : std::max(*index - 1, kLongestFlash);
    if (recent.size() >= 2 && good(last.score)) {
        const ScoredSpan& before = recent[recent.size() - 2];
        if (before.spanMs == last.spanMs && good(before.score))
            return std::min(*index + 1, kShortestFlash);
    }
    return index;
}

} // namespace glancework
