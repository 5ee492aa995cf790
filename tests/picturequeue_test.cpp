// The picture queue of a session and the review intervals, with a stand-in journal (its records
// as a list) and a stand-in clock (the seed, and today).
#include "practice/picturequeue.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "journal/journaltime.h"
#include "jpegwriter.h"
#include "practice/reviewschedule.h"

using namespace glancework;
using glancework::testing::TempFolder;
using glancework::testing::writeFile;

namespace {

// A score in the stand-in journal: the picture's number, the day of June 2026, the score.
struct Scored {
    int picture;
    int june;
    int score = 3;
    std::string library = "05-Flowers";
    int spanMs = 500;
};

// Ids count from 1 in list order and each time is 09:30, so scores of one picture differ in time
// only by their day. The day is written into the date as it stands, so it must be 1 to 30.
std::vector<JournalRecord> journal(const std::vector<Scored>& scores)
{
    std::vector<JournalRecord> records;
    for (const Scored& s : scores) {
        char time[32];
        std::snprintf(time, sizeof time, "2026-06-%02dT09:30:00+02:00", s.june);
        records.push_back({static_cast<std::int64_t>(records.size() + 1), time, s.library,
                           std::to_string(s.picture) + ".jpg", s.spanMs, 1, std::nullopt, s.score});
    }
    return records;
}

// The day number of a day of June 2026, counting on into July past the 30th.
int june(int day)
{
    // june(33) is 3 July: the number of 1 June plus 32.
    return *dayNumber("2026-06-01") + day - 1;
}

std::vector<int> upTo(int count)
{
    std::vector<int> numbers(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        numbers[static_cast<std::size_t>(i)] = i + 1;
    return numbers;
}

struct QueueCase {
    const char* name;
    std::vector<int> pictures; // the library's
    std::vector<Scored> scores;
    // The queue's first pictures, in groups: each group comes in some order before the next.
    std::vector<std::set<int>> groups;
};

// In the second case picture 1 has scores on days 12 and 2, the older one last in the list. Day 12
// counts, so it comes after pictures 3 and 4, last scored on day 8. Once each picture has come, a
// new pass over the whole library starts: the shrunk library gives 2 and 3, then 1, then all three
// again.
TEST(PictureQueue, ComesNeverScoredFirstThenLeastRecentlyScoredWithoutRepeats)
{
    const QueueCase cases[] = {
        {"no scores: each picture once before any twice", upTo(5), {}, {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}}},
        {"never scored, then by the day of the latest score",
         upTo(6),
         {{1, 12}, {2, 3}, {3, 8}, {4, 3}, {4, 8}, {1, 2}},
         {{5, 6}, {2}, {3, 4}, {1}}},
        {"a score of any value counts",
         upTo(3),
         {{1, 10, 1}, {2, 11, 4}},
         {{3}, {1}, {2}}},
        {"other libraries count for nothing",
         upTo(3),
         {{1, 10, 3, "02-Animals"}, {2, 10}},
         {{1, 3}, {2}}},
        {"a library that shrank: its lost pictures are not drawn",
         upTo(3),
         {{4, 1}, {5, 1}, {1, 10}},
         {{2, 3}, {1}, {1, 2, 3}}},
        {"a library that grew: the new pictures come first",
         upTo(5),
         {{1, 10}, {2, 11}, {3, 12}},
         {{4, 5}, {1}, {2}, {3}}},
        {"pictures missing from the middle",
         {2, 5, 9},
         {{5, 10}},
         {{2, 9}, {5}, {2, 5, 9}}},
    };
    for (const QueueCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The order within a group depends on the seed, so several are tried, one of them above
        // the signed 32-bit range.
        for (std::uint32_t seed : {1u, 7u, 5489u, 4'000'000'000u}) {
            SCOPED_TRACE(seed);
            PictureQueue queue(c.pictures, "05-Flowers", journal(c.scores), seed);
            // No picture has the number 0, so the first draw cannot match it. The value is kept
            // from group to group, which also checks the seam between two passes: if 1 ends a
            // pass, the next may not begin with 1.
            int last = 0;
            for (const std::set<int>& group : c.groups) {
                // A picture drawn twice leaves the set one short, so the comparison below also
                // catches repeats within a group.
                std::set<int> drawn;
                for (std::size_t i = 0; i < group.size(); ++i) {
                    const int picture = queue.next();
                    EXPECT_NE(picture, last) << "never the same picture twice in a row";
                    drawn.insert(picture);
                    last = picture;
                }
                EXPECT_EQ(drawn, group);
            }
        }
    }
}

TEST(PictureQueue, IsShuffledFromItsSeedTheSameOnEverySystem)
{
    const auto first = [](std::uint32_t seed) {
        PictureQueue queue(upTo(45), "02-Animals", {}, seed);
        std::vector<int> order;
        for (int i = 0; i < 45; ++i)
            order.push_back(queue.next());
        return order;
    };
    EXPECT_EQ(first(5489), first(5489));
    EXPECT_NE(first(5489), first(5490));
    EXPECT_NE(first(5489), upTo(45)) << "not in the library's order";
    const std::vector<int> known{40, 45, 31, 16, 13}; // worked out apart from this code
    const std::vector<int> order = first(5489);
    // The C++ standard fixes the outputs of MT19937 but not how std::shuffle uses them, so with
    // std::shuffle the order could differ between standard libraries.
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 5), known)
        << "Fisher-Yates over MT19937's outputs, not the standard library's shuffle";

    // A queue with nothing to draw answers 0, which is no picture's number. With a single picture
    // the rule against showing one twice in a row gives way, as there is no other to choose.
    PictureQueue empty({}, "02-Animals", {}, 1);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.next(), 0);
    PictureQueue one({7}, "02-Animals", {}, 1);
    EXPECT_EQ(one.next(), 7);
    EXPECT_EQ(one.next(), 7) << "a library of one picture shows it again";
}

TEST(PictureQueue, TheLibrarysPicturesAreTheNumberedFilesItsCountCovers)
{
    TempFolder folder;
    // 01.jpg has a leading zero and 4.JPG a capital extension, so neither counts. 6.jpg lies above
    // the count of 5 and appears only with the count of 300.
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "5.jpg", "01.jpg", "x.jpg", "4.JPG", "6.jpg"})
        writeFile(folder.path() + "/" + name, std::string("a picture"));
    std::filesystem::create_directory(folder.path() + "/4.jpg.d");
    // This is a valid picture name, so only the kind of entry can keep it out of the list for 300.
    std::filesystem::create_directory(folder.path() + "/7.jpg");
    EXPECT_EQ(libraryPictures(folder.path(), 5), (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(libraryPictures(folder.path() + "/", 300), (std::vector<int>{1, 2, 3, 5, 6}))
        << "a folder is no picture; the default library's folder ends in /";
    EXPECT_TRUE(libraryPictures(folder.path(), 0).empty());
    EXPECT_TRUE(libraryPictures(folder.path(), -3).empty());
    EXPECT_TRUE(libraryPictures(folder.path() + "/gone", 10).empty());

    EXPECT_EQ(libraryName("/w/Categories/01-Random/"), "01-Random");
    EXPECT_EQ(libraryName("/w/Categories/02-Animals"), "02-Animals");
    // A name counts only in its plain form: digits without sign or leading zero, then .jpg and
    // nothing more. 0 stands for no picture, also when the number is too large for an int.
    for (const auto& [name, number] : std::vector<std::pair<std::string, int>>{
             {"12.jpg", 12}, {"012.jpg", 0}, {"+1.jpg", 0}, {"-1.jpg", 0}, {".jpg", 0}, {"1.jpeg", 0}, {"1x.jpg", 0},
             {"99999999999.jpg", 0}})
        EXPECT_EQ(pictureNumber(name), number) << name;
}

struct IntervalCase {
    const char* name;
    std::vector<Scored> scores; // of one picture, oldest first
    int dueJune;                // 0: not scheduled
    int interval;
};

// The intervals run 1, 3, 7 and 21 days and then stay at 21. A score of 1 or 2 is a miss and goes
// back to 1; a 3 or 4 moves one step on, counted from the day of that score. Missed on day 1 and
// good on 2, 5 and 12, a picture is due on 2, 5, 12 and last on 12 + 21 = 33, which is 3 July.
TEST(ReviewSchedule, AMissIsDueNextDayAndEachGoodScoreMovesItToTheNextInterval)
{
    const IntervalCase cases[] = {
        {"only good scores: never due", {{1, 10, 3}, {1, 11, 4}}, 0, 0},
        {"a 2: due a day later", {{1, 10, 2}}, 11, 1},
        {"a 1 after good scores: due a day later", {{1, 5, 4}, {1, 10, 1}}, 11, 1},
        {"then a 4: three days", {{1, 10, 1}, {1, 11, 4}}, 14, 3},
        {"then 3, 4: seven days", {{1, 10, 1}, {1, 11, 3}, {1, 14, 4}}, 21, 7},
        {"then 3, 4, 3: twenty-one days", {{1, 1, 2}, {1, 2, 3}, {1, 5, 3}, {1, 12, 3}}, 33, 21},
        {"and twenty-one from then on", {{1, 1, 2}, {1, 2, 3}, {1, 3, 3}, {1, 4, 3}, {1, 5, 4}}, 26, 21},
        {"a miss goes back to the first interval", {{1, 10, 1}, {1, 11, 3}, {1, 14, 2}}, 15, 1},
        {"a good score before it was due counts too", {{1, 10, 2}, {1, 10, 4}}, 13, 3},
    };
    for (const IntervalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ReviewItem> schedule = reviewSchedule(journal(c.scores));
        if (c.dueJune == 0) {
            EXPECT_TRUE(schedule.empty());
            continue;
        }
        ASSERT_EQ(schedule.size(), 1u);
        EXPECT_EQ(schedule[0].dueDay, june(c.dueJune));
        EXPECT_EQ(schedule[0].interval, c.interval);
    }
}

TEST(ReviewSchedule, TheDuePicturesOfEveryLibraryComeOldestDueFirst)
{
    const auto records = journal({
        {1, 10, 2, "02-Animals", 250},  // due 11
        {7, 12, 1, "05-Flowers", 100},  // due 13
        {3, 10, 1, "05-Flowers", 1000}, // due 11, missed after picture 1
        {4, 14, 2},                     // due 15: not yet
        {8, 9, 2},                      // due 10, then good: due 13
        {8, 10, 4},
        {9, 13, 2, "02-Animals"},       // due 14, today
    });
    std::vector<std::string> due;
    // The given day itself is included, so picture 9 is in, while picture 4, due a day later, is
    // out.
    for (const ReviewItem& item : duePictures(records, june(14)))
        due.push_back(item.library + "/" + item.picture + " " + std::to_string(item.spanMs));
    EXPECT_EQ(due, (std::vector<std::string>{"02-Animals/1.jpg 250", "05-Flowers/3.jpg 1000", "05-Flowers/7.jpg 100",
                                             "05-Flowers/8.jpg 500", "02-Animals/9.jpg 500"}));
    // Picture 8 was first due on the 10th, but its good score of that day moved it to the 13th.
    // The earliest of the others is due on the 11th.
    EXPECT_EQ(duePictures(records, june(10)).size(), 0u);
    EXPECT_EQ(duePictures(records, june(30)).size(), 6u);

    // A score of 1 would be due the next day, so only the unreadable time can leave the schedule
    // empty.
    auto undated = journal({{1, 10, 1}});
    undated[0].time = "yesterday";
    EXPECT_TRUE(reviewSchedule(undated).empty()) << "a record without a readable date counts for nothing";
}

} // namespace
