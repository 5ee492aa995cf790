/*
 * Replays the journal's scores to find which pictures should come back and when. reviewSchedule()
 * walks the records once, keeping one item per missed picture, which each later score overwrites;
 * duePictures() runs that replay, drops what is due after today and sorts the rest.
 */
#include "practice/reviewschedule.h"

#include <algorithm>
#include <map>
#include <utility>

#include "journal/journaltime.h"

namespace glancework {

std::vector<ReviewItem> reviewSchedule(const std::vector<JournalRecord>& records)
{
    // Kept in the order each picture was first missed; an index per picture.
    std::vector<ReviewItem> items;
    std::map<std::pair<std::string, std::string>, std::size_t> index;
    for (const JournalRecord& record : records) {
        const std::optional<int> day = dayNumber(record.time);
        if (!day)
            continue;
        const auto key = std::pair(record.library, record.picture);
        const auto found = index.find(key);
        const bool missed = record.score <= 2;
        // A picture enters the schedule only by a miss; good scores before its first one leave no
        // trace.
        if (found == index.end() && !missed)
            continue;
        if (found == index.end()) {
            index.emplace(key, items.size());
            items.push_back({record.library, record.picture});
        }
        ReviewItem& item = items[found == index.end() ? items.size() - 1 : found->second];
        std::size_t step = 0;
        if (!missed) {
            const auto now = std::find(kReviewIntervalDays.begin(), kReviewIntervalDays.end(), item.interval);
            // A good score at interval 3 (index 1) gives step 2, 7 days; at 21 (index 3) the
            // minimum holds it at 3.
            step = std::min<std::size_t>(static_cast<std::size_t>(now - kReviewIntervalDays.begin()) + 1,
                                         kReviewIntervalDays.size() - 1);
        }
        item.interval = kReviewIntervalDays[step];
        // Counted from the day of this score, not from the day the picture was due.
        item.dueDay = *day + item.interval;
        item.spanMs = record.spanMs;
        item.lastScored = record.id;
    }
    return items;
}

std::vector<ReviewItem> duePictures(const std::vector<JournalRecord>& records, int today)
{
    std::vector<ReviewItem> due = reviewSchedule(records);
    std::erase_if(due, [today](const ReviewItem& item) { return item.dueDay > today; });
    std::stable_sort(due.begin(), due.end(), [](const ReviewItem& a, const ReviewItem& b) {
        return a.dueDay != b.dueDay ? a.dueDay < b.dueDay : a.lastScored < b.lastScored;
    });
    return due;
}

} // namespace glancework
