// The practice calendar's figures from the journal's records: each day with pictures scored,
// how many, and the sessions of that day.
#pragma once

#include <string>
#include <vector>

#include "journal/journalrecord.h"

namespace glancework {

struct DaySession {
    std::string id;
    std::string plan;
    std::string start; // the local time of its first score that day, "14:03"
    int pictures = 0;
    int good = 0; // scored 3 or 4
};

struct PracticeDay {
    int day = 0; // days since 1970-01-01
    int pictures = 0;
    int good = 0;
    std::vector<DaySession> sessions; // in the order they began
    int outsideSessions = 0;          // pictures scored outside any session
};

// Each day with a score, oldest first, from the records oldest first; a record without a readable
// date counts for nothing.
std::vector<PracticeDay> practiceDays(const std::vector<JournalRecord>& records);

} // namespace glancework
