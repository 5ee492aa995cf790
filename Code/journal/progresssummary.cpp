#include "progresssummary.h"

#include <map>
#include <set>

#include "journaltime.h"

namespace glancework {
namespace {

void count(SpanTally& tally, int score)
{
    ++tally.pictures;
    if (score >= 3)
        ++tally.good;
}

// Longer spans first; Full time (0) is the longest of all.
struct LongestFirst {
    bool operator()(int a, int b) const
    {
        if (a == 0 || b == 0)
            return a == 0 && b != 0;
        return a > b;
    }
};

} // namespace

ProgressSummary summarizeProgress(const std::vector<JournalRecord>& records, int today)
{
    std::map<int, SpanProgress, LongestFirst> spans;
    std::map<int, std::map<int, SpanTally, LongestFirst>> days; // day, span: that day's tally
    for (const JournalRecord& record : records) {
        const std::optional<int> day = dayNumber(record.time);
        SpanProgress& span = spans[record.spanMs];
        span.spanMs = record.spanMs;
        count(span.allTime, record.score);
        if (!day)
            continue;
        if (*day > today - kRecentDays && *day <= today)
            count(span.lastDays, record.score);
        count(days[*day][record.spanMs], record.score);
    }

    ProgressSummary summary;
    for (const auto& [spanMs, span] : spans)
        summary.spans.push_back(span);
    for (const auto& [day, bySpan] : days) {
        // The map runs from the longest span to the shortest: the last that qualifies wins.
        std::optional<int> shortest;
        for (const auto& [spanMs, tally] : bySpan) {
            if (tally.pictures >= kMasteryPictures && tally.good * 100 >= kMasteryPercent * tally.pictures)
                shortest = spanMs;
        }
        if (shortest)
            summary.bestByDay.push_back({day, *shortest});
    }
    summary.daysTrained = static_cast<int>(days.size());
    int day = days.count(today) ? today : today - 1;
    while (days.count(day)) {
        ++summary.currentStreak;
        --day;
    }
    return summary;
}

} // namespace glancework
