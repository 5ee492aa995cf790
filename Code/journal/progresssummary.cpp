#include "journal/progresssummary.h"

#include <cmath>
#include <map>
#include <set>

#include "journal/journaltime.h"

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

// A span is taken as a whole number of frames when those frames come within 1 % of it: 1/10 s
// is 6 frames at 60 Hz, but 14.4 at 144 Hz.
bool wholeFrames(int spanMs, int frames, double frameMs)
{
    return std::abs(frames * frameMs - spanMs) <= 0.01 * spanMs;
}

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
        if (record.frames && record.frameMs && record.spanMs > 0)
            span.framesUsed = wholeFrames(record.spanMs, *record.frames, *record.frameMs) ? std::nullopt
                                                                                          : record.frames;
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
