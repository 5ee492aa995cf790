/*
 * Suggests the next span in two steps: the latest one or two scores move the last span by at most
 * one place, then a measured threshold, if given, caps how short the result may be. Spans are
 * compared by index, which grows as they get shorter.
 */
#include "journal/spansuggestion.h"

namespace glancework {
namespace {

bool good(int score)
{
    return score >= 3;
}

std::optional<Span> fromScores(const std::vector<ScoredSpan>& recent)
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
        // A miss at the longest flash stays there, so it never leads on to Full time.
        return span == Span::longestFlash() ? span : span->longer();
    }
    // A 2, or a single good score, falls through and keeps the span.
    if (recent.size() >= 2 && good(last.score)) {
        const ScoredSpan& before = recent[recent.size() - 2];
        if (before.spanMs == last.spanMs && good(before.score))
            return span->shorter().value_or(*span);
    }
    return span;
}

} // namespace

Span shortestSuggestion(double objectsThresholdMs)
{
    // The list runs from the longest to the shortest: the last flash long enough is the shortest.
    const Span longest = *Span::ofMilliseconds(1000);
    Span shortest = longest;
    for (const Span span : Span::all()) {
        // With a threshold of 600 ms no flash under a second reaches 1200 ms, so 1 second stays.
        if (span.index() > longest.index() && span.milliseconds() >= kThresholdsInShortestSuggestion * objectsThresholdMs)
            shortest = span;
    }
    return shortest;
}

std::optional<Span> suggestSpan(const std::vector<ScoredSpan>& recent, std::optional<double> objectsThresholdMs)
{
    const std::optional<Span> suggested = fromScores(recent);
    if (!objectsThresholdMs)
        return suggested;
    const Span shortest = shortestSuggestion(*objectsThresholdMs);
    if (!suggested || suggested->index() > shortest.index())
        return shortest;
    return suggested;
}

} // namespace glancework
