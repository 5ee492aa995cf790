// The glance test's trials in the practice journal: the schema's upgrade that adds them, their
// round trip, reading them by run and kind, their CSV, and a journal of a newer version, which
// is read and never written.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "journal/journalcsv.h"
#include "journal/journalexport.h"
#include "journal/journalstore.h"
#include "journal/practicejournal.h"
#include "journalahead.h"
#include "jpegwriter.h"

using namespace glancework;
using glancework::testing::execute;
using glancework::testing::TempFolder;

namespace {

// A composed scene's trial, answered right.
TrialRecord composedTrial(std::string run, std::string question)
{
    // The measured fields are all set here, so the round trip has values to carry in columns that
    // may also be empty. Nine frames at 60 Hz last 9 / 60 s = 150 ms, the time requested; the
    // shown time is slightly different, so swapping the two columns would fail a comparison.
    TrialRecord trial;
    trial.time = "2026-12-18T09:00:00+01:00";
    trial.run = std::move(run);
    trial.question = std::move(question);
    trial.composerVersion = 2;
    trial.seed = 4000000000u; // beyond a signed 32-bit integer
    trial.subject = "blackbird";
    trial.frames = 9;
    trial.requestedMs = 150;
    trial.shownMs = 150.21;
    trial.shownFrames = 9;
    trial.refreshHz = 60;
    trial.refreshRead = true;
    trial.mask = "noise";
    trial.maskMs = 100;
    trial.options = {"red", "blue", "green", "white"};
    trial.correct = 3;
    trial.answer = 3;
    trial.right = true;
    trial.responseMs = 812;
    trial.thresholdMs = 142.3;
    // The store has to give back both decimals, while the CSV prints thresholds with one: 118.04
    // becomes 118.0.
    trial.thresholdLowMs = 118.04;
    trial.thresholdHighMs = 171.5;
    return trial;
}

// A library picture's trial that the run ended before it was answered, with nothing measured.
TrialRecord unansweredPicture(std::string run)
{
    // The fields left alone here (answer, right, response time, shown time and frames) must come
    // back as unset, not as zero, and they make empty cells in the CSV.
    TrialRecord trial;
    trial.time = "2026-12-18T09:01:00+01:00";
    trial.run = std::move(run);
    trial.question = "picture";
    // The byte E9 alone is not valid UTF-8. The store must return it unchanged, while the CSV puts
    // the replacement character in its place; the comma makes the CSV quote the cell.
    trial.library = "caf\xE9, mine";
    trial.picture = "7.jpg";
    trial.frames = 12;
    trial.requestedMs = 200;
    trial.refreshHz = 60;
    trial.mask = "scramble";
    trial.maskMs = 50;
    trial.catchTrial = true;
    // Names may hold the bar that joins the options in the CSV, or a comma. The store must still
    // return exactly four options, so it has to keep them apart by something other than a plain
    // bar.
    trial.options = {"7.jpg", "a|b.jpg", "c,d.jpg", "9.jpg"};
    trial.correct = 1;
    trial.thresholdMs = 200;
    trial.thresholdLowMs = 60;
    trial.thresholdHighMs = 650;
    return trial;
}

// Each test gets a folder of its own, and the journal does not exist until the test makes it. The
// folder must stay declared before the path, because the path is built from it and members are
// initialised in order of declaration.
class TrialJournal : public ::testing::Test {
protected:
    TempFolder folder;
    std::string path = folder.path() + "/journal.sqlite3";
};

TEST_F(TrialJournal, TrialsRoundTripAndAreReadByRunAndByKind)
{
    // Two runs and three kinds of question overlap, so that a filter by run and a filter by kind
    // pick different pairs: run r2 is records 2 and 3, kind colour is records 0 and 2.
    std::vector<TrialRecord> written = {composedTrial("r1", "colour"), unansweredPicture("r1"),
                                        composedTrial("r2", "colour"), composedTrial("r2", "count")};
    // The last trial is answered wrong and has no measured time, which adds the mix of an answer
    // without a measurement to the two helpers' cases.
    written[3].answer = 4;
    written[3].right = false;
    written[3].shownMs.reset();
    written[3].shownFrames.reset();
    written[3].subject.clear();
    {
        // The inner block closes the writing store before the file is opened again, so what is
        // compared below comes from the disk.
        JournalStore journal(path);
        // The id is given by the store when it adds the trial. It is copied into the expected
        // record, which would otherwise differ from the one read back.
        for (TrialRecord& trial : written)
            trial.id = journal.addTrial(trial);
    }
    const JournalStore again(path, JournalStore::Access::ReadOnly);
    EXPECT_EQ(again.trials(), written);
    EXPECT_EQ(again.trialsOfRun("r2"), (std::vector<TrialRecord>{written[2], written[3]}));
    EXPECT_EQ(again.trialsOfQuestion("colour"), (std::vector<TrialRecord>{written[0], written[2]}));
    // An unknown run is an empty result, not an error.
    EXPECT_TRUE(again.trialsOfRun("r3").empty());
}

// The journal as the scores-only program left it, with scores of every kind it kept.
TEST_F(TrialJournal, AJournalOfTheSchemaBeforeKeepsEveryScoreAndGainsTheTrials)
{
    // The rows between them hold a value and a NULL in each column that allows NULL, so an upgrade
    // that lost or defaulted one of these would change a record.
    execute(path, "CREATE TABLE scores (id INTEGER PRIMARY KEY, time TEXT NOT NULL, library BLOB NOT NULL,"
                  " picture BLOB NOT NULL, span_ms INTEGER, flashes INTEGER NOT NULL, shown_ms REAL,"
                  " score INTEGER NOT NULL CHECK (score BETWEEN 1 AND 4), shown_clock TEXT, frames INTEGER,"
                  " frame_ms REAL, session TEXT, plan BLOB, description BLOB, sketch BLOB);"
                  "INSERT INTO scores VALUES (1, '2026-11-02T08:00:00+01:00', 'b', '5.jpg', 100, 2, 97.22, 4,"
                  " 'compositor', 14, 6.944, NULL, NULL, NULL, NULL);"
                  "INSERT INTO scores VALUES (2, '2026-11-02T08:01:00+01:00', 'b', '6.jpg', NULL, 1, NULL, 1,"
                  " NULL, NULL, NULL, 's1', 'Warm-up', 'a red car', '2026-11-02-080100-2.png');"
                  "INSERT INTO scores VALUES (3, '2026-11-03T08:01:00+01:00', 'c', '1.jpg', 250, 1, 250.4, 3,"
                  " 'program', NULL, NULL, NULL, NULL, NULL, NULL);"
                  "PRAGMA user_version=3");
    // This reading is the baseline for the upgrade. The store is a temporary that is gone at the
    // end of the statement, so the file is closed before it is opened for writing below.
    const std::vector<JournalRecord> before = JournalStore(path, JournalStore::Access::ReadOnly).records();
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(before[1].description, "a red car");

    // Opening for writing is what upgrades: the constructor has already brought the schema to the
    // current version when it returns.
    JournalStore upgraded(path);
    EXPECT_EQ(upgraded.schemaVersion(), JournalStore::kSchemaVersion);
    EXPECT_EQ(upgraded.records(), before);
    EXPECT_TRUE(upgraded.trials().empty());
    // An empty list alone would not prove that the table is usable, so a trial is written and
    // read, and the scores are compared once more after that write.
    TrialRecord trial = composedTrial("r1", "objects");
    trial.id = upgraded.addTrial(trial);
    EXPECT_EQ(upgraded.trials(), std::vector<TrialRecord>{trial});
    EXPECT_EQ(upgraded.records(), before);
}

TEST_F(TrialJournal, AJournalWithoutTrialsReadOnlyHasNone)
{
    execute(path, "CREATE TABLE scores (id INTEGER PRIMARY KEY, time TEXT NOT NULL, library BLOB NOT NULL,"
                  " picture BLOB NOT NULL, span_ms INTEGER, flashes INTEGER NOT NULL, shown_ms REAL,"
                  " score INTEGER NOT NULL CHECK (score BETWEEN 1 AND 4));"
                  "PRAGMA user_version=1");
    // Read-only access cannot add the missing table, so the reader has to take its absence as no
    // trials instead of failing on the query.
    EXPECT_TRUE(JournalStore(path, JournalStore::Access::ReadOnly).trials().empty());
    std::ostringstream out;
    // The file name "-" sends the CSV to the stream passed in. An export without trials is still a
    // valid table: the header line alone.
    exportTrials(path, "-", out);
    EXPECT_EQ(out.str(), std::string(kTrialsCsvHeader) + "\r\n");
}

// A journal a newer program wrote: this one says so once, shows what it can read, and leaves
// the file as it lies, however it is used.
TEST_F(TrialJournal, ANewerJournalIsReadWithOneNoticeAndNeverWritten)
{
    {
        // The file is made by the current store and only its version number is raised afterwards,
        // so its tables are ones this program can read.
        JournalStore journal(path);
        journal.add({0, "2026-12-01T10:00:00+01:00", "01-Random", "7.jpg", 250, 1, 250.2, 3});
        journal.addTrial(composedTrial("r1", "colour"));
    }
    // Without a write-ahead log, as a newer program may keep it: switching to one would write.
    execute(path, "PRAGMA journal_mode=DELETE; PRAGMA user_version=" + std::to_string(JournalStore::kSchemaVersion + 1));
    ASSERT_FALSE(std::filesystem::exists(path + "-wal"));
    // The baseline is taken after the last deliberate change; from here on a single changed byte
    // is a failure.
    const std::vector<unsigned char> bytes = glancework::testing::readBytes(path);

    // The clock is passed in and fixed, so nothing here depends on when the test runs.
    PracticeJournal journal(path, [] { return std::time_t(1797580800); });
    journal.open();
    const std::string notice = "Scores are not being saved: the journal was written by a newer version of Glancework.";
    EXPECT_EQ(journal.notice(), notice);
    // Two full rounds go through the calls that would normally save a score, in their order: draw,
    // flash, judge, score. The second round is what shows that the notice is not repeated or added
    // to.
    for (int picture = 1; picture <= 2; ++picture) {
        journal.pictureDrawn("/pictures/01-Random/" + std::to_string(picture) + ".jpg");
        journal.flashed(*Span::ofMilliseconds(250), 250.0);
        journal.judged();
        journal.score(4);
        EXPECT_FALSE(journal.keepTrial(composedTrial("r2", "count")));
    }
    EXPECT_EQ(journal.notice(), notice) << "one sentence, said once";

    const JournalReading scores = journal.readAll();
    EXPECT_EQ(scores.problem, "");
    // Only the score stored at the start is there; the two given above were neither saved nor
    // mixed into the reading.
    ASSERT_EQ(scores.records.size(), 1u);
    EXPECT_EQ(scores.records[0].picture, "7.jpg");
    const TrialReading trials = journal.readTrials();
    EXPECT_EQ(trials.problem, "");
    ASSERT_EQ(trials.trials.size(), 1u);
    // The trial offered as run r2 was refused, so the one left is that of r1.
    EXPECT_EQ(trials.trials[0].run, "r1");

    EXPECT_EQ(glancework::testing::readBytes(path), bytes) << "the journal was written";
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    // In this journal mode SQLite keeps a rollback file beside the database while it writes, so a
    // leftover would betray a write.
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    try {
        // The braces matter: with parentheses this line would declare a variable named path
        // instead of opening the journal. Any exception other than NewerJournal escapes the
        // handler and fails the test.
        JournalStore{path};
        FAIL() << "a newer journal was opened for writing";
    } catch (const NewerJournal&) {
    }
    // The refusal has to come before anything is written, so the bytes are compared again.
    EXPECT_EQ(glancework::testing::readBytes(path), bytes);
}

TEST(TrialsCsv, HasTheHeaderThenOneLinePerTrial)
{
    TrialRecord unanswered = unansweredPicture("r1");
    std::ostringstream csv;
    writeTrialsCsv({composedTrial("r1", "colour"), unanswered}, csv);
    // Times and rates have two decimals, thresholds one, and the response time none. A composed
    // scene is named by its composer version and seed, scene:2:4000000000, and a library picture
    // by library/picture. Unset values are empty cells, flags are 1 or 0, and lines end in CR LF.
    EXPECT_EQ(csv.str(),
              "time,run,question,picture,frames,requested_ms,shown_ms,refresh_hz,mask,mask_ms,options,correct,answer,"
              "right,response_ms,threshold_ms,threshold_low_ms,threshold_high_ms,subject,shown_frames,refresh_read,"
              "catch\r\n"
              "2026-12-18T09:00:00+01:00,r1,colour,scene:2:4000000000,9,150.00,150.21,60.00,noise,100,"
              "red|blue|green|white,3,3,1,812,142.3,118.0,171.5,blackbird,9,1,0\r\n"
              "2026-12-18T09:01:00+01:00,r1,picture,\"caf\xEF\xBF\xBD, mine/7.jpg\",12,200.00,,60.00,scramble,50,"
              "\"7.jpg|a|b.jpg|c,d.jpg|9.jpg\",1,,,,200.0,60.0,650.0,,,0,1\r\n");
}

TEST_F(TrialJournal, ExportedAsCsvToAFileOrTheStandardOutput)
{
    {
        JournalStore journal(path);
        // The id returned is not needed, since the CSV has no column for it.
        journal.addTrial(composedTrial("r1", "colour"));
    }
    std::ostringstream out;
    exportTrials(path, "-", out);
    std::ostringstream expected;
    writeTrialsCsv({composedTrial("r1", "colour")}, expected);
    EXPECT_EQ(out.str(), expected.str());

    const std::string file = folder.path() + "/trials.csv";
    std::ostringstream unused;
    exportTrials(path, file, unused);
    // With a file name the stream must stay empty, or the table would also end up on the standard
    // output.
    EXPECT_EQ(unused.str(), "");
    const std::vector<unsigned char> written = glancework::testing::readBytes(file);
    EXPECT_EQ(std::string(written.begin(), written.end()), expected.str());

    std::ostringstream none;
    // SQLite by default creates a database it is asked to open. Exporting a journal that does not
    // exist must give the header alone and leave no file behind.
    exportTrials(folder.path() + "/none.sqlite3", "-", none);
    EXPECT_EQ(none.str(), std::string(kTrialsCsvHeader) + "\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/none.sqlite3"));
}

} // namespace
