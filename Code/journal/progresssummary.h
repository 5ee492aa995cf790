// What the progress window shows, worked out from the journal's records.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "journal/journalrecord.h"

namespace glancework {

struct SpanTally {
    int pictures = 0;
    int good = 0; // scored 3 or 4
};

struct SpanProgress {
    int spanMs = 0; // 0: Full time
    SpanTally lastDays;
    SpanTally allTime;
    // The display frames its latest counted flash was shown for, where the span is not a whole
    // number of them (1/10 s at 144 Hz is 14.4 frames: 14 were shown).
    std::optional<int> framesUsed;
};

struct DayBest {
    int day = 0;    // days since 1970-01-01
    int spanMs = 0; // the shortest span mastered that day
};

struct ProgressSummary {
    std::vector<SpanProgress> spans; // each span used, the longest first
    std::vector<DayBest> bestByDay;  // oldest first; only days on which some span was mastered
    int daysTrained = 0;
    // Days in a row with a score, up to today, or up to yesterday while today has none yet.
    int currentStreak = 0;
};

inline constexpr int kRecentDays = 30;
// A span counts as mastered on a day with at least this many pictures at it that day...
inline constexpr int kMasteryPictures = 3;
// ...of which at least this many percent scored 3 or 4.
inline constexpr int kMasteryPercent = 70;

// The records' local dates decide their day; `today` is a day number as dayNumber() gives.
ProgressSummary summarizeProgress(const std::vector<JournalRecord>& records, int today);

} // namespace glancework
