// The practice journal without a window: its storage, the scoring of a judged picture, the
// suggested span, the progress figures and the CSV export.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "base/glanceerror.h"
#include "glancetest/glanceprogress.h"
#include "glancetest/quest.h"
#include "journal/journalcsv.h"
#include "journal/journalexport.h"
#include "journal/journalstore.h"
#include "journal/journaltime.h"
#include "journal/practicejournal.h"
#include "journal/progresssummary.h"
#include "journal/spansuggestion.h"
#include "journalahead.h"
#include "jpegwriter.h"
#include "trialtable.h"

using namespace glancework;
using glancework::testing::execute;
using glancework::testing::TempFolder;

namespace {

JournalRecord record(int score, std::string library = "01-Random", std::string picture = "7.jpg")
{
    return {0, "2026-06-17T14:03:22+02:00", std::move(library), std::move(picture), 250, 1, 250.41, score};
}

// What SQLite itself says of the file.
std::string integrityCheck(const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string result = "no answer";
    const int code = sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        },
        &result, nullptr);
    if (code != SQLITE_OK)
        result += std::string(": ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    return result;
}

class Journal : public ::testing::Test {
protected:
    TempFolder folder;
    std::string path = folder.path() + "/data/glancework/journal.sqlite3";
};

TEST_F(Journal, RecordsRoundTripAsTheirBytes)
{
    std::vector<JournalRecord> written = {
        record(3),
        {0, "2026-06-18T09:00:00-03:30", "caf\xE9, \"bar\"", std::string("a\0b\nc.jpg", 9), 0, 4, std::nullopt, 1},
        {0, "2026-06-18T09:00:01+00:00", "", "", 100, 0, 99.5, 4},
        {0, "2026-06-18T09:00:02+00:00", "lib", "9.jpg", 100, 1, 97.22, 3, ShownClock::Compositor, 14, 6.944},
        {0, "2026-06-18T09:00:03+00:00", "lib", "10.jpg", 250, 1, 250.1, 2, ShownClock::Program, std::nullopt,
         std::nullopt, "2026-06-18T09:00:00+00:00-1", "Speed ladder", std::string("two\nlines, \0 and \xE9", 18), "7.png"},
    };
    {
        JournalStore journal(path);
        EXPECT_EQ(journal.schemaVersion(), JournalStore::kSchemaVersion);
        for (JournalRecord& each : written)
            each.id = journal.add(each);
        journal.replaceScore(written[0].id, 2);
        written[0].score = 2;
    }
    JournalStore again(path);
    EXPECT_TRUE(again.movedAside().empty());
    EXPECT_EQ(again.records(), written);
    EXPECT_EQ(again.latest(2), std::vector<JournalRecord>(written.end() - 2, written.end()));
    EXPECT_EQ(JournalStore(path, JournalStore::Access::ReadOnly).records(), written);
}

TEST_F(Journal, AnOlderSchemaIsUpgradedAndANewerOneIsNotWritten)
{
    std::filesystem::create_directories(folder.path() + "/data/glancework");
    execute(path, "PRAGMA user_version=0"); // an empty database: version 0
    EXPECT_EQ(JournalStore(path).schemaVersion(), JournalStore::kSchemaVersion);

    // The first schema's scores were all measured by the program, where they were measured.
    const std::string first = folder.path() + "/first.sqlite3";
    execute(first, "CREATE TABLE scores (id INTEGER PRIMARY KEY, time TEXT NOT NULL, library BLOB NOT NULL,"
                   " picture BLOB NOT NULL, span_ms INTEGER, flashes INTEGER NOT NULL, shown_ms REAL,"
                   " score INTEGER NOT NULL CHECK (score BETWEEN 1 AND 4));"
                   "INSERT INTO scores VALUES (1, '2026-06-17T14:03:22+02:00', 'a', '1.jpg', 250, 1, 250.41, 3);"
                   "INSERT INTO scores VALUES (2, '2026-06-17T14:04:00+02:00', 'a', '2.jpg', 250, 1, NULL, 2);"
                   "PRAGMA user_version=1");
    JournalStore upgraded(first);
    EXPECT_EQ(upgraded.schemaVersion(), JournalStore::kSchemaVersion);
    const auto old = upgraded.records();
    ASSERT_EQ(old.size(), 2u);
    EXPECT_EQ(old[0].shownClock, ShownClock::Program);
    EXPECT_FALSE(old[0].frames);
    std::ostringstream csv;
    writeJournalCsv(old, csv);
    EXPECT_NE(csv.str().find(",250.41,3,program,,,,,,\r\n"), std::string::npos) << csv.str();
    EXPECT_NE(csv.str().find(",,2,,,,,,,\r\n"), std::string::npos) << "no clock where nothing was measured";

    // The second schema's records keep every field; they belong to no session and recall nothing.
    const std::string second = folder.path() + "/second.sqlite3";
    execute(second, "CREATE TABLE scores (id INTEGER PRIMARY KEY, time TEXT NOT NULL, library BLOB NOT NULL,"
                    " picture BLOB NOT NULL, span_ms INTEGER, flashes INTEGER NOT NULL, shown_ms REAL,"
                    " score INTEGER NOT NULL CHECK (score BETWEEN 1 AND 4), shown_clock TEXT, frames INTEGER,"
                    " frame_ms REAL);"
                    "INSERT INTO scores VALUES (1, '2026-11-02T08:00:00+01:00', 'b', '5.jpg', 100, 2, 97.22, 4,"
                    " 'compositor', 14, 6.944);"
                    "INSERT INTO scores VALUES (2, '2026-11-02T08:01:00+01:00', 'b', '6.jpg', NULL, 1, NULL, 1,"
                    " NULL, NULL, NULL);"
                    "PRAGMA user_version=2");
    const auto kept = JournalStore(second).records();
    const std::vector<JournalRecord> expected = {
        {1, "2026-11-02T08:00:00+01:00", "b", "5.jpg", 100, 2, 97.22, 4, ShownClock::Compositor, 14, 6.944},
        {2, "2026-11-02T08:01:00+01:00", "b", "6.jpg", 0, 1, std::nullopt, 1},
    };
    EXPECT_EQ(kept, expected);

    execute(path, "PRAGMA user_version=99");
    try {
        JournalStore newer(path);
        FAIL() << "a journal of a newer program was opened for writing";
    } catch (const GlanceError& error) {
        EXPECT_EQ(error.message(), "the journal was written by a newer version of Glancework");
    }
    EXPECT_EQ(JournalStore(path, JournalStore::Access::ReadOnly).schemaVersion(), 99);
}

TEST_F(Journal, ASketchsStepsAreKeptInTheScoresCommitUntilItsFileIsNamed)
{
    // A journal of the schema before: its records stay as they were.
    {
        JournalStore made(path);
        JournalRecord recalled = record(2);
        recalled.description = "a dog";
        recalled.sketch = "2026-06-17-140322-1.png";
        made.add(recalled);
    }
    execute(path, "DROP TABLE sketches_to_write; DROP TABLE sketch_photos; PRAGMA user_version=4");
    JournalStore journal(path);
    ASSERT_EQ(journal.schemaVersion(), JournalStore::kSchemaVersion);
    ASSERT_EQ(journal.records().size(), 1u);
    EXPECT_EQ(journal.records()[0].description, "a dog");
    EXPECT_EQ(journal.records()[0].sketch, "2026-06-17-140322-1.png");
    EXPECT_TRUE(journal.sketchesToWrite().empty());

    const std::string steps("GWS1\0\x01 steps", 12);
    const std::int64_t sketched = journal.add(record(3), steps);
    journal.add(record(4));
    auto left = journal.sketchesToWrite();
    ASSERT_EQ(left.size(), 1u) << "only the score with a sketch";
    EXPECT_EQ(left[0].record, sketched);
    EXPECT_EQ(left[0].time, record(3).time);
    EXPECT_EQ(left[0].process, ::getpid());
    EXPECT_EQ(left[0].steps, steps) << "as their bytes";
    EXPECT_EQ(journal.records()[1].sketch, "") << "no record names a file before it is written";

    journal.keepSketchSteps(sketched, "later steps");
    journal.setSketch(sketched, "a.png");
    ASSERT_EQ(journal.sketchesToWrite().size(), 1u) << "an earlier version's file: the later steps stay";
    EXPECT_EQ(journal.sketchesToWrite()[0].steps, "later steps");
    journal.setSketch(sketched, "a.png", true);
    EXPECT_TRUE(journal.sketchesToWrite().empty());
    EXPECT_EQ(journal.records()[1].sketch, "a.png");

    journal.keepSketchSteps(sketched, "wiped later");
    journal.keepSketchSteps(sketched, "");
    EXPECT_TRUE(journal.sketchesToWrite().empty());

    // A photo is kept as it is given; the steps only name it, and it goes once none do.
    const std::string pixels(3 * 1024 * 1024, '\xE8');
    const std::int64_t photo = journal.keepSketchPhoto(pixels);
    const std::int64_t other = journal.keepSketchPhoto("other");
    EXPECT_EQ(journal.sketchPhoto(photo), pixels);
    const std::int64_t withPhoto = journal.add(record(1), "steps naming it", photo);
    ASSERT_EQ(journal.sketchesToWrite().size(), 1u);
    EXPECT_EQ(journal.sketchesToWrite()[0].photo, photo);
    EXPECT_EQ(journal.unusedSketchPhotos(), (std::vector<std::pair<std::int64_t, long>>{{other, ::getpid()}}));
    EXPECT_FALSE(journal.forgetSketchPhoto(photo)) << "a sketch to write names it";
    EXPECT_EQ(journal.sketchPhoto(photo), pixels);
    journal.setSketch(withPhoto, "b.png", true);
    EXPECT_TRUE(journal.forgetSketchPhoto(photo));
    EXPECT_TRUE(journal.forgetSketchPhoto(other));
    EXPECT_EQ(journal.sketchPhoto(photo), "");
    EXPECT_TRUE(journal.unusedSketchPhotos().empty());
    EXPECT_EQ(integrityCheck(path), "ok");
}

struct DamageCase {
    const char* name;
    void (*damage)(const std::string& path);
};

// gtest would print the cases' bytes, padding and function pointers among them.
void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.name;
}

class DamagedJournal : public Journal, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedJournal, IsMovedAsideWithItsLogAndANewOneWorks)
{
    {
        JournalStore journal(path);
        for (int i = 0; i < 300; ++i)
            journal.add(record(1 + i % 4, "library-with-a-long-name-" + std::to_string(i)));
    }
    GetParam().damage(path);
    glancework::testing::writeFile(path + "-wal", std::string("not a log"));
    glancework::testing::writeFile(path + "-shm", std::string("not shared memory"));
    const auto damaged = glancework::testing::readBytes(path);

    JournalStore journal(path);
    const std::string aside = journal.movedAside();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(std::filesystem::path(aside).parent_path(), std::filesystem::path(path).parent_path());
    EXPECT_NE(std::filesystem::path(aside).filename().string().find("journal.damaged-"), std::string::npos) << aside;
    EXPECT_EQ(glancework::testing::readBytes(aside), damaged) << "moved, never changed";
    EXPECT_TRUE(std::filesystem::exists(aside + "-wal"));
    EXPECT_TRUE(std::filesystem::exists(aside + "-shm"));

    const std::int64_t id = journal.add(record(4));
    EXPECT_EQ(journal.records().size(), 1u);
    EXPECT_EQ(journal.records().front().id, id);
    EXPECT_EQ(integrityCheck(path), "ok");
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedJournal,
    ::testing::Values(
        DamageCase{"NotADatabase", [](const std::string& path) { glancework::testing::writeFile(path, std::string(5000, 'x')); }},
        DamageCase{"ABrokenPage",
                   [](const std::string& path) {
                       auto bytes = glancework::testing::readBytes(path);
                       ASSERT_GT(bytes.size(), 3 * 4096u);
                       std::fill(bytes.begin() + 4096, bytes.begin() + 2 * 4096, 0xA5);
                       glancework::testing::writeFile(path, bytes);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Journal, TwoDamagedJournalsMovedAsideInOneSecondAreBothKept)
{
    const auto sameSecond = [] { return std::time_t(1781700000); };
    const std::string damage[2] = {"first damage", "second damage"};
    std::string aside[2];
    for (int i = 0; i < 2; ++i) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        glancework::testing::writeFile(path, damage[i] + std::string(5000, 'x'));
        glancework::testing::writeFile(path + "-wal", damage[i] + " log");
        aside[i] = JournalStore(path, JournalStore::Access::ReadWrite, sameSecond).movedAside();
        ASSERT_FALSE(aside[i].empty());
    }
    ASSERT_NE(aside[0], aside[1]);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(glancework::testing::readBytes(aside[i]).size(), damage[i].size() + 5000) << "moved, not overwritten";
        EXPECT_EQ(glancework::testing::readBytes(aside[i] + "-wal").size(), damage[i].size() + 4)
            << "the log goes with its journal";
    }
    const std::string first = std::filesystem::path(aside[0]).filename().string();
    const std::string second = std::filesystem::path(aside[1]).filename().string();
    EXPECT_EQ(first.rfind("journal.damaged-", 0), 0u) << first;
    ASSERT_TRUE(first.ends_with(".sqlite3")) << first;
    EXPECT_EQ(second, first.substr(0, first.size() - 8) + "-2.sqlite3") << "the number before the extension";
}

// Writes scores until it is killed, telling the parent each id whose write has returned.
[[noreturn]] void writeScoresForever(const std::string& path, int reportTo)
{
    try {
        JournalStore journal(path);
        for (int i = 0;; ++i) {
            const std::int64_t written[2] = {journal.add(record(1 + i % 4)), 1 + i % 4};
            if (::write(reportTo, written, sizeof written) != sizeof written)
                ::_exit(2);
        }
    } catch (...) {
        ::_exit(1);
    }
}

TEST_F(Journal, AWriterKilledAtAnyMomentLeavesASoundJournalWithEveryReturnedScore)
{
    std::mt19937 random(20260617);
    std::map<std::int64_t, std::int64_t> returned; // id, score
    for (int round = 0; round < 16; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t writer = ::fork();
        if (writer == 0) {
            ::close(pipeEnds[0]);
            writeScoresForever(path, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        std::int64_t written[2];
        // Any moment from the opening on; every fourth round lets it write for a while first,
        // from its first score on however slow the machine.
        const bool writesFirst = round % 4 == 3;
        if (writesFirst && ::read(pipeEnds[0], written, sizeof written) == sizeof written)
            returned[written[0]] = written[1];
        const int microseconds = std::uniform_int_distribution<int>(0, 30000)(random) + (writesFirst ? 150000 : 0);
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        while (::read(pipeEnds[0], written, sizeof written) == sizeof written)
            returned[written[0]] = written[1];
        ::close(pipeEnds[0]);

        if (!std::filesystem::exists(path))
            continue;
        SCOPED_TRACE("round " + std::to_string(round));
        // Opened as the next window opens it: a writer killed while making the journal leaves a
        // rollback journal that only a writer may roll back (a reader is refused), so the file
        // is checked once that is done.
        JournalStore journal(path);
        ASSERT_TRUE(journal.movedAside().empty()) << journal.movedAside();
        ASSERT_EQ(integrityCheck(path), "ok");
        std::map<std::int64_t, std::int64_t> stored;
        for (const JournalRecord& each : journal.records())
            stored[each.id] = each.score;
        for (const auto& [id, score] : returned)
            ASSERT_EQ(stored.count(id) ? stored[id] : 0, score) << "the score of record " << id << " was lost";
    }
    EXPECT_GT(returned.size(), 0u);
}

TEST_F(Journal, TwoWritersAtOnceBothRecordEverything)
{
    JournalStore{path}; // made before, as by the window that opened first
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        if (writers[w] == 0) {
            try {
                JournalStore journal(path);
                for (int i = 0; i < 40; ++i)
                    journal.add(record(1 + w, "window " + std::to_string(w)));
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
    }
    for (pid_t writer : writers) {
        int status = -1;
        ::waitpid(writer, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto all = JournalStore(path).records();
    for (int w = 0; w < 2; ++w) {
        EXPECT_EQ(std::count_if(all.begin(), all.end(), [w](const auto& each) { return each.score == 1 + w; }), 40);
    }
}

// Opens a journal that does not exist yet in three processes released at the same moment (a third
// makes the race between two come more often), again and again: each must open it, made and
// upgraded, every time. The openers spin until they are released, so that they start together;
// in memory where the system has a file system there: the race is the same and the syncs cost
// nothing, so many more rounds fit.
TEST(JournalOpening, WindowsMakingTheJournalAtTheSameMomentAllOpenIt)
{
    std::string memory = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/glancework-XXXXXX" : "";
    TempFolder disk;
    if (memory.empty() || ::mkdtemp(memory.data()) == nullptr)
        memory = disk.path();
    constexpr int kRounds = 300, kOpeners = 3;
    // Shared with the openers: how many are ready, and whether they may go.
    auto* shared = static_cast<std::atomic<int>*>(
        ::mmap(nullptr, 2 * sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(shared, MAP_FAILED);
    std::atomic<int>& ready = shared[0];
    std::atomic<int>& go = shared[1];
    int failed = 0;
    std::string firstFailure;
    for (int round = 0; round < kRounds && !HasFatalFailure(); ++round) {
        const std::string folder = memory + "/" + std::to_string(round);
        std::filesystem::create_directory(folder);
        const std::string journal = folder + "/journal.sqlite3";
        ready = 0;
        go = 0;
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        pid_t openers[kOpeners];
        for (pid_t& opener : openers) {
            opener = ::fork();
            if (opener == 0) {
                ::close(report[0]);
                ++ready;
                while (go == 0)
                    ::sched_yield();
                std::string message;
                try {
                    // Opening is what is raced here, so nothing is written after it.
                    if (JournalStore(journal).schemaVersion() == JournalStore::kSchemaVersion)
                        ::_exit(0);
                    message = "opened an older schema\n";
                } catch (const GlanceError& error) {
                    message = error.message() + "\n";
                }
                (void)!::write(report[1], message.data(), message.size());
                ::_exit(1);
            }
        }
        ::close(report[1]);
        while (ready < kOpeners)
            ::sched_yield();
        go = 1;
        int failedNow = 0;
        for (pid_t opener : openers) {
            int status = -1;
            ::waitpid(opener, &status, 0);
            failedNow += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
        }
        char message[256] = {};
        if (::read(report[0], message, sizeof message - 1) > 0 && firstFailure.empty())
            firstFailure = std::string(message, std::strcspn(message, "\n"));
        ::close(report[0]);
        if (failedNow == 0) {
            EXPECT_EQ(integrityCheck(journal), "ok");
        }
        failed += failedNow;
    }
    ::munmap(shared, 2 * sizeof(std::atomic<int>));
    EXPECT_EQ(failed, 0) << "of " << kOpeners * kRounds << " openings; the first said: " << firstFailure;
    if (memory != disk.path())
        std::filesystem::remove_all(memory);
}

TEST_F(Journal, AJudgedPictureIsRecordedOnceWithItsLastFlashAndLastScore)
{
    PracticeJournal practice(path, [] { return std::time_t(1781700000); });
    practice.pictureDrawn("/home/u/Categories/01-Random//17.jpg");
    practice.judged();
    practice.pictureDrawn("/home/u/Categories/02-Animals/3.jpg"); // judged, never scored
    practice.flashed(*Span::ofMilliseconds(500), 500.2);
    practice.flashed(*Span::ofMilliseconds(250), 250.37);
    EXPECT_FALSE(practice.scoringOpen());
    practice.score(3);
    practice.judged();
    EXPECT_TRUE(practice.scoringOpen());
    practice.score(3);
    practice.score(4); // replaces the 3
    practice.score(5); // no such score
    EXPECT_EQ(practice.currentScore(), 4);
    practice.pictureDrawn("/home/u/Categories/02-Animals/9.jpg");
    EXPECT_FALSE(practice.scoringOpen());
    practice.score(2);

    const auto records = JournalStore(path).records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].library, "02-Animals");
    EXPECT_EQ(records[0].picture, "3.jpg");
    EXPECT_EQ(records[0].spanMs, 250);
    EXPECT_EQ(records[0].flashes, 2);
    EXPECT_EQ(records[0].shownMs, 250.37);
    EXPECT_EQ(records[0].score, 4);
    EXPECT_EQ(records[0].time, localTimestamp(1781700000));
    EXPECT_TRUE(practice.notice().empty()) << practice.notice();
}

TEST_F(Journal, TheCompositorsMeasureOfTheLastFlashReplacesTheProgramsUntilTheNextFlash)
{
    PracticeJournal practice(path);
    practice.pictureDrawn("/home/u/Categories/01-Random//17.jpg");
    practice.flashed(*Span::ofMilliseconds(100), 100.31);
    practice.presented(97.22, 14, 6.944);
    practice.judged();
    practice.score(3);
    practice.pictureDrawn("/home/u/Categories/01-Random//18.jpg");
    practice.flashed(*Span::ofMilliseconds(250), 250.2);
    practice.presented(250.0, 15, 16.667);
    practice.flashed(*Span::ofMilliseconds(250), 249.9); // flashed again: only the program measured this one
    practice.judged();
    practice.score(2);

    const auto records = JournalStore(path).records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].shownMs, 97.22);
    EXPECT_EQ(records[0].shownClock, ShownClock::Compositor);
    EXPECT_EQ(records[0].frames, 14);
    EXPECT_EQ(records[0].frameMs, 6.944);
    EXPECT_EQ(records[1].shownMs, 249.9);
    EXPECT_EQ(records[1].shownClock, ShownClock::Program);
    EXPECT_FALSE(records[1].frames);
    EXPECT_FALSE(records[1].frameMs);
}

TEST_F(Journal, TheSuggestionFollowsTheScoresAcrossRuns)
{
    const auto scoreOne = [](PracticeJournal& practice, int spanMs, int score) {
        practice.pictureDrawn("/c/Categories/01-Random//1.jpg");
        practice.flashed(*Span::ofMilliseconds(spanMs), std::nullopt);
        practice.judged();
        practice.score(score);
    };
    {
        PracticeJournal practice(path);
        scoreOne(practice, 250, 4);
        EXPECT_EQ(practice.suggestedSpan(), Span::atIndex(8));
    }
    PracticeJournal opened(path);
    opened.open();
    EXPECT_EQ(opened.suggestedSpan(), Span::atIndex(8)) << "opened at start: from the journal's latest scores";
    PracticeJournal later(path);
    EXPECT_EQ(later.suggestedSpan(), std::nullopt) << "not opened: suggested after a score";
    scoreOne(later, 250, 3);
    EXPECT_EQ(later.suggestedSpan(), Span::atIndex(9)) << "with the last run's 4 at the same span";
}

TEST_F(Journal, TheSuggestionHeedsTheObjectsThresholdTheJournalHolds)
{
    const auto scoreOne = [](PracticeJournal& practice, int spanMs, int score) {
        practice.pictureDrawn("/c/Categories/01-Random//1.jpg");
        practice.flashed(*Span::ofMilliseconds(spanMs), std::nullopt);
        practice.judged();
        practice.score(score);
    };
    PracticeJournal practice(path, [] { return std::time_t(1797580800); }, objectsThresholdIn);
    practice.open();
    EXPECT_EQ(practice.suggestedSpan(), std::nullopt) << "no score and no threshold: nothing to suggest";
    // A run of objects kept trial by trial: 100 ms, so nothing shorter than 1/4 second.
    for (const TrialRecord& trial : glancework::testing::trialsOf({.thresholdMs = 100}))
        ASSERT_TRUE(practice.keepTrial(trial));
    EXPECT_EQ(practice.suggestedSpan(), Span::ofMilliseconds(250)) << "a new threshold is heeded at once: start there";
    scoreOne(practice, 250, 4);
    scoreOne(practice, 250, 4);
    EXPECT_EQ(practice.suggestedSpan(), Span::ofMilliseconds(250)) << "two good scores, but not below the threshold's span";

    PracticeJournal opened(path, [] { return std::time_t(1797580800); }, objectsThresholdIn);
    opened.open();
    EXPECT_EQ(opened.suggestedSpan(), Span::ofMilliseconds(250)) << "read from the journal at start";
    PracticeJournal withoutTheTest(path);
    withoutTheTest.open();
    EXPECT_EQ(withoutTheTest.suggestedSpan(), Span::ofMilliseconds(100)) << "the scores alone";
}

TEST(ShortestSuggestion, LiesWhereTheTestsModelHasNearlyEveryAnswerRight)
{
    const PsychometricFunction model;
    const double threshold = std::log10(100.0);
    EXPECT_GT(model.probabilityRight(threshold + std::log10(kThresholdsInShortestSuggestion), threshold), 0.97);
    EXPECT_LT(model.probabilityRight(threshold, threshold), 0.76) << "at the threshold itself one answer in four is wrong";
}

// The situations a start meets; the journal's path, made in the folder.
struct StartCase {
    const char* name;
    std::string (*prepare)(const std::string& folder);
};

void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << c.name;
}

class JournalOpenedAhead : public ::testing::TestWithParam<StartCase> {};

TEST_P(JournalOpenedAhead, EndsAsOpeningAtOnceDoes)
{
    const auto started = [](bool ahead, std::string& notice) {
        TempFolder folder;
        const std::string path = GetParam().prepare(folder.path());
        PracticeJournal practice(path, [] { return std::time_t(0); });
        if (ahead) {
            std::promise<void> opened;
            practice.openAhead([&opened] { opened.set_value(); });
            EXPECT_EQ(opened.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready)
                << "told when it has opened, or failed to";
            EXPECT_EQ(practice.openingAhead(), !path.empty()) << "without a path there is nothing to open";
        }
        practice.open();
        EXPECT_FALSE(practice.openingAhead());
        notice = practice.notice();
        if (const auto at = notice.find(folder.path()); at != std::string::npos)
            notice.replace(at, folder.path().size(), "$F");
        return practice.suggestedSpan();
    };
    std::string noticeAtOnce, noticeAhead;
    const std::optional<Span> atOnce = started(false, noticeAtOnce);
    EXPECT_EQ(started(true, noticeAhead), atOnce);
    EXPECT_EQ(noticeAhead, noticeAtOnce);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, JournalOpenedAhead,
    ::testing::Values(
        StartCase{"New", [](const std::string& folder) { return folder + "/data/glancework/journal.sqlite3"; }},
        StartCase{"WithScores",
                  [](const std::string& folder) {
                      const std::string path = folder + "/journal.sqlite3";
                      JournalStore store(path);
                      for (int score : {4, 4})
                          store.add(record(score));
                      return path;
                  }},
        StartCase{"Damaged",
                  [](const std::string& folder) {
                      glancework::testing::writeFile(folder + "/journal.sqlite3", std::string("damaged"));
                      return folder + "/journal.sqlite3";
                  }},
        StartCase{"AFileInTheWay",
                  [](const std::string& folder) {
                      glancework::testing::writeFile(folder + "/data", std::string("a file, not a folder"));
                      return folder + "/data/glancework/journal.sqlite3";
                  }},
        StartCase{"NoHomeFolder", [](const std::string&) { return std::string(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Journal, WhatNeedsAJournalOpeningAheadWaitsForItAndFindsTheSpanSuggested)
{
    JournalStore(path).add(record(4));
    PracticeJournal practice(path);
    practice.openAhead([] {});
    // Read before it is known to have opened, and not through open().
    EXPECT_EQ(practice.readAll().records.size(), 1u);
    EXPECT_EQ(practice.suggestedSpan(), Span::atIndex(8)) << "from the journal's latest score";
    practice.pictureDrawn("/c/Categories/01-Random//1.jpg");
    practice.flashed(*Span::ofMilliseconds(250), std::nullopt);
    practice.judged();
    practice.score(3);
    EXPECT_EQ(JournalStore(path).records().size(), 2u);
    EXPECT_EQ(practice.notice(), "");
}

struct NoticeCase {
    const char* name;
    std::string (*prepare)(const std::string& folder); // returns the journal path
    std::string notice;
};

void PrintTo(const NoticeCase& c, std::ostream* out)
{
    *out << c.name;
}

class JournalNotice : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(JournalNotice, SaysOnceWhyScoresAreNotSavedAndTrainingGoesOn)
{
    TempFolder folder;
    const std::string journalPath = GetParam().prepare(folder.path());
    PracticeJournal practice(journalPath);
    for (int picture = 1; picture <= 2; ++picture) {
        practice.pictureDrawn(folder.path() + "/Categories/01-Random//" + std::to_string(picture) + ".jpg");
        practice.flashed(*Span::ofMilliseconds(1000), 1000.1);
        practice.judged();
        practice.score(4);
        EXPECT_EQ(practice.currentScore(), 4);
    }
    EXPECT_EQ(practice.suggestedSpan(), Span::atIndex(7)) << "the suggestion works without a journal";
    std::string expected = GetParam().notice;
    if (auto at = expected.find("$F"); at != std::string::npos)
        expected.replace(at, 2, folder.path());
    EXPECT_EQ(practice.notice(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Trouble, JournalNotice,
    ::testing::Values(
        NoticeCase{"NoHomeFolder", [](const std::string&) { return std::string(); },
                   "Scores are not being saved: there is no home folder to keep them in."},
        NoticeCase{"AFileInTheWay",
                   [](const std::string& folder) {
                       glancework::testing::writeFile(folder + "/data", std::string("a file, not a folder"));
                       return folder + "/data/glancework/journal.sqlite3";
                   },
                   "Scores are not being saved: the folder $F/data/glancework cannot be made."},
        NoticeCase{"ANewerJournal",
                   [](const std::string& folder) {
                       const std::string path = folder + "/journal.sqlite3";
                       JournalStore{path};
                       execute(path, "PRAGMA user_version=" + std::to_string(JournalStore::kSchemaVersion + 1));
                       return path;
                   },
                   "Scores are not being saved: the journal was written by a newer version of Glancework."}),
    [](const auto& info) { return std::string(info.param.name); });

// Fills a journal on a 128 kB file system of its own (a mount namespace of a child process, so
// nothing outlives the test) until the disk is full; writes the notice and the number of scores
// taken to the pipe.
[[noreturn]] void scoreOnASmallDisk(const std::string& folder, int reportTo)
{
    // A change of propagation ignores source and type; named, so that valgrind sees no null.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", "none", MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=128k") != 0)
        ::_exit(3);
    // Room that is given back once the disk is full.
    const std::string ballast = folder + "/ballast";
    glancework::testing::writeFile(ballast, std::string(32 * 1024, 'b'));
    int scores = 0;
    std::string notice;
    bool clearedOnceSaved = false;
    {
        PracticeJournal practice(folder + "/journal.sqlite3");
        const auto scoreOne = [&] {
            practice.pictureDrawn(folder + "/Categories/" + std::string(200, 'x') + "/" + std::to_string(scores) + ".jpg");
            practice.judged();
            practice.score(3);
        };
        for (; scores < 1000 && practice.notice().empty(); ++scores)
            scoreOne();
        notice = practice.notice();
        ::unlink(ballast.c_str());
        scoreOne();
        clearedOnceSaved = practice.notice().empty();
    }
    const std::string report = std::to_string(scores) + " " + integrityCheck(folder + "/journal.sqlite3") + " " +
                               (clearedOnceSaved ? "cleared" : "kept") + " " + notice;
    ::_exit(::write(reportTo, report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0 : 2);
}

TEST(JournalNoticeOfAFullDisk, SaysSoOnceAndKeepsTheJournalSound)
{
    TempFolder folder;
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        scoreOnASmallDisk(folder.path(), pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    char report[512] = {};
    const ssize_t got = ::read(pipeEnds[0], report, sizeof report - 1);
    ::close(pipeEnds[0]);
    int status = -1;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "no small file system to fill: mounting one needs root";
    ASSERT_GT(got, 0);
    std::istringstream words(report);
    int scores = 0;
    std::string integrity;
    std::string cleared;
    words >> scores >> integrity >> cleared;
    std::string notice;
    std::getline(words >> std::ws, notice);
    EXPECT_GT(scores, 1) << "some scores fitted";
    EXPECT_LT(scores, 1000);
    EXPECT_EQ(integrity, "ok");
    EXPECT_EQ(notice, "Scores are not being saved: the disk is full.");
    EXPECT_EQ(cleared, "cleared") << "the notice goes once a score is saved again";
}

TEST(JournalNoticeOfDamage, NamesWhereTheOldJournalWent)
{
    TempFolder folder;
    glancework::testing::writeFile(folder.path() + "/journal.sqlite3", std::string("damaged"));
    PracticeJournal practice(folder.path() + "/journal.sqlite3", [] { return std::time_t(0); });
    practice.judged();
    EXPECT_EQ(practice.notice().rfind("The journal was damaged, so it was moved aside as journal.damaged-", 0), 0u)
        << practice.notice();
}

struct ReadingCase {
    const char* name;
    // Makes what the case needs in the folder and returns the journal's path.
    std::string (*prepare)(const std::string& folder);
    bool readOnlyFolder; // the journal's folder cannot be written while it is read
    std::size_t records;
    std::string problem; // $F stands for the folder, $D for the name a damaged journal is given
};

void PrintTo(const ReadingCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string threeScores(const std::string& folder)
{
    const std::string path = folder + "/journal.sqlite3";
    JournalStore journal(path);
    for (int score : {4, 3, 1})
        journal.add(record(score));
    return path;
}

std::string damagedJournal(const std::string& folder)
{
    glancework::testing::writeFile(folder + "/journal.sqlite3", std::string(5000, 'x'));
    return folder + "/journal.sqlite3";
}

// PracticeJournal::readAll() in a child process, so that a read-only folder is the child's alone:
// a read-only bind mount in a mount namespace of its own, or, where it may not mount, the
// folder's write permission taken away. Gives the number of records, the problem and the notice,
// a line each.
std::string readInChild(const std::string& path, bool readOnlyFolder)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (readOnlyFolder) {
            const std::string folder = std::filesystem::path(path).parent_path().string();
            if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", "none", MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(folder.c_str(), folder.c_str(), "none", MS_BIND, nullptr) != 0 ||
                ::mount("none", folder.c_str(), "none", MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                ::chmod(folder.c_str(), 0555);
        }
        PracticeJournal practice(path, [] { return std::time_t(0); });
        const JournalReading reading = practice.readAll();
        const std::string report =
            std::to_string(reading.records.size()) + "\n" + reading.problem + "\n" + practice.notice() + "\n";
        ::_exit(::write(pipeEnds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size()) ? 0 : 2);
    }
    ::close(pipeEnds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    ::waitpid(child, nullptr, 0);
    return report;
}

class JournalReadingForProgress : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(JournalReadingForProgress, GivesTheRecordsOrSaysWhyNot)
{
    TempFolder folder;
    const std::string path = GetParam().prepare(folder.path());
    std::istringstream report(readInChild(path, GetParam().readOnlyFolder));
    std::string records, problem, notice;
    std::getline(report, records);
    std::getline(report, problem);
    std::getline(report, notice);
    std::string expected = GetParam().problem;
    for (const auto& [name, value] :
         {std::pair<std::string, std::string>{"$F", folder.path()},
          {"$D", std::filesystem::path(damagedJournalName(folder.path() + "/journal.sqlite3", 0)).filename().string()}}) {
        if (auto at = expected.find(name); at != std::string::npos)
            expected.replace(at, name.size(), value);
    }
    EXPECT_EQ(records, std::to_string(GetParam().records)) << notice;
    EXPECT_EQ(problem, expected) << notice;
}

INSTANTIATE_TEST_SUITE_P(
    Journals, JournalReadingForProgress,
    ::testing::Values(
        ReadingCase{"Writable", threeScores, false, 3, ""},
        ReadingCase{"InAFolderGlanceworkMayNotWriteIn", threeScores, true, 3, ""},
        ReadingCase{"InSuchAFolderWithAnOddName",
                    [](const std::string& folder) {
                        std::filesystem::create_directories(folder + "/a %41?#\xE9");
                        return threeScores(folder + "/a %41?#\xE9");
                    },
                    true, 3, ""},
        ReadingCase{"NotMadeYet", [](const std::string& folder) { return folder + "/new/journal.sqlite3"; }, false, 0, ""},
        ReadingCase{"OfANewerVersion",
                    [](const std::string& folder) {
                        const std::string path = threeScores(folder);
                        execute(path, "PRAGMA user_version=" + std::to_string(JournalStore::kSchemaVersion + 1));
                        return path;
                    },
                    false, 3, ""},
        ReadingCase{"DamagedAndMovedAside", damagedJournal, false, 0,
                    "Your earlier scores are not shown: the journal was damaged, so it was moved aside as $D and a new "
                    "one was started."},
        ReadingCase{"DamagedInAFolderGlanceworkMayNotWriteIn", damagedJournal, true, 0,
                    "Your scores cannot be shown: the journal is damaged."},
        ReadingCase{"AFileInTheWay",
                    [](const std::string& folder) {
                        glancework::testing::writeFile(folder + "/data", std::string("a file, not a folder"));
                        return folder + "/data/glancework/journal.sqlite3";
                    },
                    false, 0, "Your scores cannot be shown: the folder $F/data/glancework cannot be made."},
        ReadingCase{"NoHomeFolder", [](const std::string&) { return std::string(); }, false, 0,
                    "Your scores cannot be shown: there is no home folder to keep them in."}),
    [](const auto& info) { return std::string(info.param.name); });

struct SuggestionCase {
    std::vector<ScoredSpan> recent;
    std::optional<int> index;
    std::optional<double> objectsThresholdMs{};
};

void PrintTo(const SuggestionCase& c, std::ostream* out)
{
    for (const ScoredSpan& each : c.recent)
        *out << each.score << " at " << each.spanMs << " ms, ";
    if (c.objectsThresholdMs)
        *out << "objects threshold " << *c.objectsThresholdMs << " ms, ";
    *out << "suggests " << (c.index ? std::to_string(*c.index) : "nothing");
}

class Suggestion : public ::testing::TestWithParam<SuggestionCase> {};

TEST_P(Suggestion, FollowsTheRule)
{
    const std::optional<Span> suggested = suggestSpan(GetParam().recent, GetParam().objectsThresholdMs);
    EXPECT_EQ(suggested ? std::optional<int>(suggested->index()) : std::nullopt, GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, Suggestion,
    ::testing::Values(SuggestionCase{{}, std::nullopt},
                      SuggestionCase{{{250, 3}}, 8},                  // one good score: stay
                      SuggestionCase{{{250, 3}, {250, 4}}, 9},        // two in a row: shorter
                      SuggestionCase{{{500, 4}, {250, 4}}, 8},        // not at the same span
                      SuggestionCase{{{250, 4}, {250, 2}}, 8},        // a 2 stays
                      SuggestionCase{{{250, 4}, {250, 1}}, 7},        // a 1: longer
                      SuggestionCase{{{1000, 2}}, 6},
                      SuggestionCase{{{100, 4}, {100, 4}}, 9},        // nothing shorter than 1/10 s
                      SuggestionCase{{{60000, 1}}, 1},                // nor longer than 1 minute
                      SuggestionCase{{{0, 3}, {0, 4}}, 1},            // from Full time to 1 minute
                      SuggestionCase{{{0, 1}}, 0},
                      SuggestionCase{{{123, 4}, {123, 4}}, std::nullopt})); // not a span of the list

// With an objects threshold nothing shorter than twice it is suggested (the shortest span that
// long, 1 second at most), and without a score that span is the suggestion.
INSTANTIATE_TEST_SUITE_P(
    WithAGlanceTestThreshold, Suggestion,
    ::testing::Values(SuggestionCase{{}, 8, 100},                       // no score: start at 1/4 s
                      SuggestionCase{{{250, 3}, {250, 4}}, 8, 100},     // not shorter than 1/4 s
                      SuggestionCase{{{250, 3}, {250, 4}}, 9, 50},      // 1/10 s is twice 50 ms
                      SuggestionCase{{{250, 3}, {250, 4}}, 8, 50.5},    // ...and not twice 50.5 ms
                      SuggestionCase{{{100, 4}}, 8, 100},               // below it already: up to it
                      SuggestionCase{{{500, 3}}, 6, 300},               // twice 300 ms: 1 second
                      SuggestionCase{{{500, 3}}, 6, 2400},              // 1 second at most
                      SuggestionCase{{{1000, 1}}, 5, 100},              // a miss still goes longer
                      SuggestionCase{{{0, 3}}, 0, 100},                 // Full time stays
                      SuggestionCase{{{123, 4}}, 8, 100}));             // not a span of the list

struct CsvCase {
    std::string bytes;
    std::string field;
};

void PrintTo(const CsvCase& c, std::ostream* out)
{
    *out << ::testing::PrintToString(c.bytes) << " as " << ::testing::PrintToString(c.field);
}

class CsvField : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvField, IsQuotedWhenNeededAndValidUtf8)
{
    EXPECT_EQ(csvField(validUtf8(GetParam().bytes)), GetParam().field);
}

const std::string kReplacement = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Fields, CsvField,
    ::testing::Values(CsvCase{"01-Random", "01-Random"}, CsvCase{"a,b", "\"a,b\""},
                      CsvCase{"say \"hi\"", "\"say \"\"hi\"\"\""}, CsvCase{"two\nlines", "\"two\nlines\""},
                      CsvCase{"cr\r", "\"cr\r\""}, CsvCase{"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
                      CsvCase{"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
                      CsvCase{"caf\xE9", "caf" + kReplacement},                          // Latin-1
                      CsvCase{"\xE2\x82", kReplacement + kReplacement},                  // cut short
                      CsvCase{"\xED\xA0\x80", kReplacement + kReplacement + kReplacement}, // a surrogate
                      CsvCase{"\xC0\xAF", kReplacement + kReplacement},                  // overlong
                      CsvCase{"\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
                      CsvCase{"\xFF,", "\"" + kReplacement + ",\""}));

TEST(JournalCsv, HasTheHeaderThenOneLinePerRecord)
{
    std::ostringstream csv;
    writeJournalCsv({{1, "2026-06-17T14:03:22+02:00", "01-Random", "7.jpg", 250, 2, 250.405, 3},
                     {2, "2026-06-17T14:04:00+02:00", "my, library", "8.jpg", 0, 1, std::nullopt, 1},
                     {3, "2026-06-17T14:05:00+02:00", "01-Random", "9.jpg", 100, 1, 97.22, 4, ShownClock::Compositor, 14,
                      6.9444, "s1", "Warm-up", "A red car, going left", "12.png"}},
                    csv);
    EXPECT_EQ(csv.str(), "time,library,picture,span_ms,flashes,shown_ms,score,shown_clock,frames,frame_ms,session,plan,description,sketch\r\n"
                         "2026-06-17T14:03:22+02:00,01-Random,7.jpg,250,2,250.41,3,program,,,,,,\r\n"
                         "2026-06-17T14:04:00+02:00,\"my, library\",8.jpg,full,1,,1,,,,,,,\r\n"
                         "2026-06-17T14:05:00+02:00,01-Random,9.jpg,100,1,97.22,4,compositor,14,6.944,"
                         "s1,Warm-up,\"A red car, going left\",12.png\r\n");
}

struct RepairCase {
    const char* column;
    std::string JournalRecord::*field;
    std::size_t index; // of the column in a line
};

void PrintTo(const RepairCase& c, std::ostream* out)
{
    *out << c.column;
}

class JournalCsvColumn : public ::testing::TestWithParam<RepairCase> {};

TEST_P(JournalCsvColumn, IsValidUtf8WhateverTheBytesKept)
{
    JournalRecord latin1 = {1, "2026-06-17T14:03:22+02:00", "01-Random", "7.jpg", 250, 1, std::nullopt, 3};
    latin1.*GetParam().field = "caf\xE9.jpg"; // a name written by a system set to Latin-1
    std::ostringstream csv;
    writeJournalCsv({latin1}, csv);
    std::vector<std::string> fields = {"2026-06-17T14:03:22+02:00", "01-Random", "7.jpg", "250", "1", "", "3", "", "",
                                       "", "", "", "", ""};
    fields.at(GetParam().index) = "caf" + kReplacement + ".jpg";
    std::string line;
    for (const std::string& field : fields)
        line += (line.empty() ? "" : ",") + field;
    EXPECT_EQ(csv.str().substr(kJournalCsvHeader.size() + 2), line + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Latin1, JournalCsvColumn,
                         ::testing::Values(RepairCase{"time", &JournalRecord::time, 0},
                                           RepairCase{"library", &JournalRecord::library, 1},
                                           RepairCase{"picture", &JournalRecord::picture, 2},
                                           RepairCase{"session", &JournalRecord::session, 10},
                                           RepairCase{"plan", &JournalRecord::plan, 11},
                                           RepairCase{"description", &JournalRecord::description, 12},
                                           RepairCase{"sketch", &JournalRecord::sketch, 13}),
                         [](const auto& info) { return std::string(info.param.column); });

TEST(JournalExport, AJournalNotYetMadeGivesTheHeaderAloneAndStaysUnmade)
{
    TempFolder folder;
    std::ostringstream out;
    exportJournal(folder.path() + "/journal.sqlite3", "-", out);
    EXPECT_EQ(out.str(), "time,library,picture,span_ms,flashes,shown_ms,score,shown_clock,frames,frame_ms,session,plan,description,sketch\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/journal.sqlite3"));
}

struct TimestampCase {
    const char* zone;
    std::string timestamp;
};

void PrintTo(const TimestampCase& c, std::ostream* out)
{
    *out << c.zone;
}

class Timestamp : public ::testing::TestWithParam<TimestampCase> {};

TEST_P(Timestamp, IsLocalTimeWithItsOffset)
{
    const std::string saved = std::getenv("TZ") ? std::getenv("TZ") : "";
    ::setenv("TZ", GetParam().zone, 1);
    ::tzset();
    EXPECT_EQ(localTimestamp(1781700000), GetParam().timestamp); // 2026-06-17 12:40:00 UTC
    saved.empty() ? ::unsetenv("TZ") : ::setenv("TZ", saved.c_str(), 1);
    ::tzset();
}

INSTANTIATE_TEST_SUITE_P(Zones, Timestamp,
                         ::testing::Values(TimestampCase{"UTC0", "2026-06-17T12:40:00+00:00"},
                                           TimestampCase{"IST-5:30", "2026-06-17T18:10:00+05:30"},
                                           TimestampCase{"NDT2:30", "2026-06-17T10:10:00-02:30"}));

TEST(Progress, TalliesSpansMasteryByDayAndTheStreak)
{
    const int today = *dayNumber("2026-06-17");
    std::vector<JournalRecord> records;
    const auto add = [&](const char* date, int spanMs, std::vector<int> scores) {
        for (int score : scores)
            records.push_back({0, std::string(date) + "T10:00:00+02:00", "lib", "1.jpg", spanMs, 1, std::nullopt, score});
    };
    add("2026-04-01", 1000, {4, 4, 4});      // outside the last 30 days
    add("2026-06-15", 1000, {4, 3, 2});      // 2 of 3: 67 %, not mastered
    add("2026-06-15", 5000, {4, 4, 4});
    add("2026-06-16", 1000, {4, 4, 3, 1, 3, 4, 4, 2, 3, 4}); // 8 of 10
    add("2026-06-16", 250, {4, 4});          // too few pictures at 1/4 s
    add("2026-06-17", 0, {3, 3, 3});
    // Counted by a compositor: 1/4 s is 15 frames at 60 Hz; 1/10 s at 144 Hz, 14 frames (97.2 ms).
    records.push_back({0, "2026-06-17T11:00:00+02:00", "lib", "1.jpg", 250, 1, 250.0, 3, ShownClock::Compositor, 15, 16.667});
    records.push_back({0, "2026-06-17T11:01:00+02:00", "lib", "1.jpg", 100, 1, 97.22, 3, ShownClock::Compositor, 14, 6.944});

    const ProgressSummary summary = summarizeProgress(records, today);
    ASSERT_EQ(summary.spans.size(), 5u);
    const int order[] = {0, 5000, 1000, 250, 100};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(summary.spans[i].spanMs, order[i]);
    EXPECT_FALSE(summary.spans[3].framesUsed) << "a whole number of frames";
    EXPECT_EQ(summary.spans[4].framesUsed, 14);
    EXPECT_EQ(summary.spans[2].allTime.pictures, 16);
    EXPECT_EQ(summary.spans[2].allTime.good, 13);
    EXPECT_EQ(summary.spans[2].lastDays.pictures, 13);
    EXPECT_EQ(summary.spans[2].lastDays.good, 10);
    ASSERT_EQ(summary.bestByDay.size(), 4u);
    EXPECT_EQ(summary.bestByDay[0].spanMs, 1000);
    EXPECT_EQ(summary.bestByDay[1].spanMs, 5000);
    EXPECT_EQ(summary.bestByDay[2].spanMs, 1000);
    EXPECT_EQ(summary.bestByDay[3].spanMs, 0);
    EXPECT_EQ(summary.daysTrained, 4);
    EXPECT_EQ(summary.currentStreak, 3);
    EXPECT_EQ(summarizeProgress(records, today + 1).currentStreak, 3) << "today's practice may still come";
    EXPECT_EQ(summarizeProgress(records, today + 2).currentStreak, 0);
}

struct MasteryCase {
    int pictures;
    int good; // scored 3 or 4, the rest 2
    bool mastered;
};

void PrintTo(const MasteryCase& c, std::ostream* out)
{
    *out << c.good << " of " << c.pictures;
}

class Mastery : public ::testing::TestWithParam<MasteryCase> {};

TEST_P(Mastery, NeedsEnoughPicturesAndAtLeastTheShareScored3Or4)
{
    std::vector<JournalRecord> records;
    for (int i = 0; i < GetParam().pictures; ++i)
        records.push_back({0, "2026-06-17T10:00:00+02:00", "lib", "1.jpg", 500, 1, std::nullopt, i < GetParam().good ? 3 : 2});
    const ProgressSummary summary = summarizeProgress(records, *dayNumber("2026-06-17"));
    EXPECT_EQ(summary.bestByDay.size(), GetParam().mastered ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Days, Mastery,
                         ::testing::Values(MasteryCase{10, 7, true}, // exactly 70 %
                                           MasteryCase{10, 6, false}, MasteryCase{3, 3, true},
                                           MasteryCase{3, 2, false}, // 67 %
                                           MasteryCase{2, 2, false}, // too few pictures
                                           MasteryCase{20, 14, true}));

} // namespace
