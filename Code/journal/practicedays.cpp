/*
 * Groups scored records by calendar day and, within a day, by practice session. The map's keys put
 * the days in order whatever the order of the records, but the sessions and their start times
 * follow the first record met, so they need the records oldest first.
 */
#include "journal/practicedays.h"

#include <algorithm>
#include <map>

#include "journal/journaltime.h"

namespace glancework {

std::vector<PracticeDay> practiceDays(const std::vector<JournalRecord>& records)
{
    std::map<int, PracticeDay> days;
    for (const JournalRecord& record : records) {
        const std::optional<int> number = dayNumber(record.time);
        if (!number)
            continue;
        PracticeDay& day = days[*number];
        day.day = *number;
        ++day.pictures;
        const bool good = record.score >= 3;
        day.good += good ? 1 : 0;
        if (record.session.empty()) {
            ++day.outsideSessions;
            continue;
        }
        // The search covers this day alone, so a session that runs past midnight is entered under
        // both days.
        auto session = std::find_if(day.sessions.begin(), day.sessions.end(),
                                    [&](const DaySession& s) { return s.id == record.session; });
        if (session == day.sessions.end()) {
            // "2026-06-17T14:03:22+02:00": the hours and minutes.
            day.sessions.push_back({record.session, record.plan, record.time.size() >= 16 ? record.time.substr(11, 5) : ""});
            session = day.sessions.end() - 1;
        }
        ++session->pictures;
        session->good += good ? 1 : 0;
    }
    std::vector<PracticeDay> found;
    for (auto& [number, day] : days)
        found.push_back(std::move(day));
    return found;
}

} // namespace glancework
