#include "journal/spansuggestion.h"

namespace glancework {
namespace {

bool good(int score)
{
    return score >= 3;
}

} // namespace

std::optional<Span> suggestSpan(const std::vector<ScoredSpan>& recent)
{
    if (recent.empty())
        return std::nullopt;
    const ScoredSpan& last = recent.back();
    const std::optional<Span> span = Span::ofMilliseconds(last.spanMs);
    if (!span)
        return std::nullopt;
    if (last.score == 1) {
        if (span->isFullTime())
            return span;
        return span == Span::longestFlash() ? span : span->longer();
    }
    if (recent.size() >= 2 && good(last.score)) {
        const ScoredSpan& before = recent[recent.size() - 2];
        if (before.spanMs == last.spanMs && good(before.score))
            return span->shorter().value_or(*span);
    }
    return span;
}

} // namespace glancework
