// When a missed picture comes back: a picture scored 1 or 2 is due again a day later; each later
// score of 3 or 4 moves it on to the next interval (1, 3, 7, 21 days, and 21 from then on), and
// each later 1 or 2 back to the first.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "journal/journalrecord.h"

namespace glancework {

inline constexpr std::array<int, 4> kReviewIntervalDays{1, 3, 7, 21};

struct ReviewItem {
    std::string library; // as the journal names them
    std::string picture;
    int dueDay = 0;      // a day number, as dayNumber() counts days
    int interval = 0;    // days, one of kReviewIntervalDays
    int spanMs = 0;      // the span of its latest score
    std::int64_t lastScored = 0; // the record of its latest score
};

// Every picture ever scored 1 or 2, with the day it is due again, from the journal's records
// oldest first. A record without a readable date counts for nothing.
std::vector<ReviewItem> reviewSchedule(const std::vector<JournalRecord>& records);

// The pictures due by `today`, oldest due first (of two due the same day, the one scored longer
// ago first).
std::vector<ReviewItem> duePictures(const std::vector<JournalRecord>& records, int today);

} // namespace glancework
