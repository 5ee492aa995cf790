// The glance test in the progress window, worked out from a table of trials: a series per kind
// and mask with a point per run, the answers binned by duration from the latest runs, the
// model's curve at the pooled threshold, and the objects threshold the suggested span heeds.
#include "glancetest/glanceprogress.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "glancetest/quest.h"
#include "journal/journalstore.h"
#include "journal/journaltime.h"
#include "jpegwriter.h"
#include "trialtable.h"

using namespace glancework;
using glancework::testing::MadeUpRun;
using glancework::testing::append;
using glancework::testing::trialsOf;

namespace {

// Six batches go in and three series come out. The series are told apart by kind, mask and mask
// time, and the kinds come in a fixed order with the masks inside them.
TEST(GlanceProgress, IsASeriesPerKindAndMaskWithAPointPerRunThatCounts)
{
    std::vector<TrialRecord> trials;
    append(trials, trialsOf({.run = "a", .time = "2026-12-10T06:00:00+01:00", .thresholdMs = 120, .lowMs = 100,
                             .highMs = 150}));
    // The same run name with another question: one run can feed several series, so a run alone
    // does not identify a point.
    append(trials, trialsOf({.run = "a", .question = "colour", .time = "2026-12-10T06:00:00+01:00"}));
    append(trials, trialsOf({.run = "b", .time = "2026-12-17T18:00:00+01:00", .thresholdMs = 90, .lowMs = 75,
                             .highMs = 110}));
    append(trials, trialsOf({.run = "c", .mask = "noise", .maskMs = 200}));
    append(trials, trialsOf({.run = "d", .question = "count", .answered = 9})); // too few answers to count
    append(trials, trialsOf({.run = "e", .question = "smell"}));                // no kind of ours

    const GlanceProgress progress = glanceProgress(trials);
    // The total takes in answers that make no point: five batches of 12, the unknown kind among
    // them, and the short one of 9, together 69.
    EXPECT_EQ(progress.answered, 12 * 5 + 9);
    ASSERT_EQ(progress.series.size(), 3u);
    const GlanceSeries& objects = progress.series[0];
    EXPECT_EQ(objects.kind, QuestionKind::Objects);
    EXPECT_EQ(objects.caption, "Objects, noise mask 100 ms") << "two masks: each series says its own";
    EXPECT_EQ(progress.series[1].caption, "Objects, noise mask 200 ms") << "another mask is another series";
    EXPECT_EQ(progress.series[2].caption, "Colours, noise mask 100 ms");
    EXPECT_EQ(progress.series[1].runs.size(), 1u);
    EXPECT_EQ(progress.series[2].runs.size(), 1u);

    ASSERT_EQ(objects.runs.size(), 2u);
    EXPECT_EQ(objects.runs[0].run, "a");
    const RunThreshold& b = objects.runs[1];
    EXPECT_EQ(b.run, "b");
    // The hour is taken as written, 18 / 24 = 0.75, without going over to UTC; with the +01:00
    // taken off it would be 17 / 24.
    EXPECT_DOUBLE_EQ(b.day, *dayNumber("2026-12-17") + 0.75) << "its day, and 18:00 three quarters across it";
    EXPECT_DOUBLE_EQ(b.ms, 90) << "the estimate after the run's last answer";
    EXPECT_DOUBLE_EQ(b.lowMs, 75);
    EXPECT_DOUBLE_EQ(b.highMs, 110);
    EXPECT_EQ(b.trials, 12);
    // Runs a and b only: the run with the 200 ms mask is pooled in its own series.
    EXPECT_EQ(objects.pooled.runs, 2);
}

// The mask is named only where a kind or mask has to be told from another; two kinds under the
// same mask need no such help.
TEST(GlanceProgress, WithOneMaskTheCaptionIsTheKindAlone)
{
    std::vector<TrialRecord> trials = trialsOf({});
    append(trials, trialsOf({.question = "place"}));
    const GlanceProgress progress = glanceProgress(trials);
    ASSERT_EQ(progress.series.size(), 2u);
    EXPECT_EQ(progress.series[0].caption, "Objects");
    EXPECT_EQ(progress.series[1].caption, "Positions");
}

// Nine answers are too few for a point, and a series without points is left out altogether, yet
// the answers still count in the total.
TEST(GlanceProgress, NoRunThatCountsIsNoSeries)
{
    EXPECT_TRUE(glanceProgress({}).series.empty());
    const GlanceProgress tooShort = glanceProgress(trialsOf({.answered = 9}));
    EXPECT_TRUE(tooShort.series.empty());
    EXPECT_EQ(tooShort.answered, 9);
}

// Four runs of 12 are followed by five extra answers in the fourth. Only the latest three runs
// feed the bins, so 500 ms must not show up, and the bins must take the measured time where there
// is one and the requested time otherwise.
TEST(GlanceProgress, SharesAreTheLatestRunsAnswersBinnedByTheDurationShown)
{
    std::vector<TrialRecord> trials = trialsOf({.run = "r1", .shownMs = 500}); // not among the latest three
    append(trials, trialsOf({.run = "r2", .shownMs = 100}));
    append(trials, trialsOf({.run = "r3", .shownMs = 99.99})); // measured a hair short: with 100 ms
    append(trials, trialsOf({.run = "r4", .shownMs = 110}));
    // Two answers at 300 ms, too few for a share; three catch trials whose time on screen was not
    // measured, at the 1000 ms asked, two of them right.
    TrialRecord more = trials.back();
    // The copy keeps the run name of r4, so these answers join that run and do not start a fifth,
    // which would push r2 out of the latest three.
    more.answer = 1;
    more.right = true;
    more.shownMs = 300;
    trials.push_back(more);
    trials.push_back(more);
    // Without a measured time the answer must be binned by requestedMs, here 1000.
    more.shownMs.reset();
    more.requestedMs = 1000;
    more.catchTrial = true;
    trials.push_back(more);
    trials.push_back(more);
    more.answer = 2;
    more.right = false;
    trials.push_back(more);

    const GlanceProgress progress = glanceProgress(trials);
    ASSERT_EQ(progress.series.size(), 1u);
    const std::vector<ShareRight>& shares = progress.series[0].shares;
    // What is left is the bin around 100 ms and the one at 1000 ms: 500 went with r1, and two
    // answers at 300 are too few where three at 1000 are enough.
    ASSERT_EQ(shares.size(), 2u);
    // Three runs of 12 share this bin, 100, 99.99 and 110 ms, with 9 of each 12 right: 36 and 27.
    EXPECT_EQ(shares[0].answers, 36);
    EXPECT_EQ(shares[0].right, 27);
    EXPECT_NEAR(shares[0].ms, std::pow(10.0, (2 + std::log10(99.99) + std::log10(110)) / 3), 1e-9)
        << "at the durations' mean in log10";
    EXPECT_DOUBLE_EQ(shares[1].ms, 1000);
    EXPECT_EQ(shares[1].answers, 3);
    EXPECT_EQ(shares[1].right, 2);
    EXPECT_DOUBLE_EQ(shares[1].share(), 2.0 / 3);
}

TEST(GlanceProgress, TheCurveIsTheTestsOwnModelAtThePooledThreshold)
{
    // The thresholds are chosen to pool to a round number: the square root of 80 * 125 is 100,
    // whose log10 is 2. Both intervals run from 0.8 to 1.25 times the threshold, so they are
    // equally wide in log10 and the runs weigh the same.
    std::vector<TrialRecord> trials = trialsOf({.run = "a", .thresholdMs = 80, .lowMs = 64, .highMs = 100});
    append(trials, trialsOf({.run = "b", .thresholdMs = 125, .lowMs = 100, .highMs = 156.25}));
    const GlanceProgress progress = glanceProgress(trials);
    ASSERT_EQ(progress.series.size(), 1u);
    const GlanceSeries& series = progress.series[0];
    EXPECT_NEAR(series.pooled.log10Ms, 2, 1e-9) << "two runs as sure as each other: halfway, in log10";
    const std::vector<CurvePoint>& curve = series.curve;
    ASSERT_GE(curve.size(), 2u);
    // A quarter of 100 ms is 25; the bound leaves room for where the first point falls.
    EXPECT_LE(curve.front().ms, 26) << "from a quarter of the threshold, where answers are guesses";
    EXPECT_GE(curve.back().ms, 2000) << "to the longest a scene is shown";
    const PsychometricFunction model;
    double previous = 0;
    // Each point is worked out again from the model at log10 threshold 2, and the shares must
    // never fall as the duration grows.
    for (const CurvePoint& point : curve) {
        EXPECT_NEAR(point.shareRight, model.probabilityRight(std::log10(point.ms), 2), 1e-12) << point.ms << " ms";
        EXPECT_GE(point.shareRight, previous);
        previous = point.shareRight;
    }
    EXPECT_NEAR(model.probabilityRight(2, 2), 0.75, 1e-9) << "three in four right at the threshold";
    EXPECT_NEAR(curve.front().shareRight, 0.25, 0.02);
    // The upper end stays below 1: with 2 % lapses, three in four of them wrong among four
    // options, it is 1 - 0.015 = 0.985.
    EXPECT_NEAR(curve.back().shareRight, 1 - 0.02 * 0.75, 1e-3) << "nearly always right, but for lapses";
}

// An empty ms means that no threshold is expected, as opposed to a threshold of any size.
struct ThresholdCase {
    const char* name;
    std::vector<MadeUpRun> runs; // oldest first
    std::optional<double> ms;
};

TEST(ObjectsThreshold, IsTheLatestObjectsRunsPooledWithTheLatestMask)
{
    // The two mask cases hold the same two runs in opposite order, so only which comes last can
    // turn the result from 150 to 100. In the last case the later run has 9 answers and must not
    // decide the mask either.
    const ThresholdCase cases[] = {
        {"no trials", {}, std::nullopt},
        {"a run too short to count", {{.answered = 9}}, std::nullopt},
        {"colours only", {{.question = "colour"}}, std::nullopt},
        {"one run", {{.thresholdMs = 120, .lowMs = 96, .highMs = 150}}, 120},
        {"two runs as sure as each other",
         {{.run = "a", .thresholdMs = 100, .lowMs = 80, .highMs = 125},
          {.run = "b", .thresholdMs = 200, .lowMs = 160, .highMs = 250}},
         std::sqrt(100.0 * 200)},
        {"the latest run's mask",
         {{.run = "a", .thresholdMs = 100}, {.run = "b", .thresholdMs = 150, .lowMs = 120, .highMs = 190, .maskMs = 200}},
         150},
        {"the latest run's mask, the other way round",
         {{.run = "b", .thresholdMs = 150, .lowMs = 120, .highMs = 190, .maskMs = 200}, {.run = "a", .thresholdMs = 100}},
         100},
        {"a later run too short to count",
         {{.run = "a", .thresholdMs = 100}, {.run = "b", .thresholdMs = 150, .answered = 9, .maskMs = 200}},
         100},
    };
    for (const ThresholdCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TrialRecord> trials;
        for (const MadeUpRun& run : c.runs)
            append(trials, trialsOf(run));
        const std::optional<double> ms = objectsThresholdMs(trials);
        // Comparing the presence first makes it valid to dereference both sides below.
        ASSERT_EQ(ms.has_value(), c.ms.has_value());
        if (ms) {
            EXPECT_NEAR(*ms, *c.ms, 1e-9);
        }
    }
}

struct JournalThresholdCase {
    const char* name;
    std::vector<MadeUpRun> runs; // oldest first
    double ms;
};

// The journal is read from its newest trials backwards, in a first portion and then further if
// that holds too few runs that count. The result must not depend on where that portion ends.
TEST(ObjectsThreshold, ReadFromTheNewestTrialsOfAJournalIsTheSameAsFromThemAll)
{
    const auto runs = [](int count, MadeUpRun made) {
        std::vector<MadeUpRun> many;
        for (int i = 0; i < count; ++i) {
            // The name is built on the one of the pass before, so it grows each time: run-0-whole,
            // then run-1-run-0-whole. It only has to differ from run to run. The thresholds go up
            // in tens from 50, so the tenth run has 140.
            made.run = "run-" + std::to_string(i) + "-" + made.run;
            made.thresholdMs = 50 + 10 * i;
            many.push_back(made);
        }
        return many;
    };
    // Three runs of 30 answers are followed by 30 runs of 9, which makes 270 short trials at the
    // end. The first 256 read hold no run that counts, and the three whole ones are found only by
    // reading on.
    std::vector<MadeUpRun> thenShort = runs(3, {.run = "whole", .answered = 30});
    for (const MadeUpRun& made : runs(30, {.run = "short", .answered = 9}))
        thenShort.push_back(made);
    const JournalThresholdCase cases[] = {
        {"ten runs, the last three pooled", runs(10, {.answered = 30}), std::cbrt(120.0 * 130 * 140)},
        {"three runs, then more trials of runs too short to count than are read at first", thenShort,
         std::cbrt(50.0 * 60 * 70)},
    };
    for (const JournalThresholdCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the store, so that the store is destroyed first and no longer uses the
        // file when the folder goes.
        glancework::testing::TempFolder folder;
        JournalStore journal(folder.path() + "/journal.sqlite3");
        std::vector<TrialRecord> trials;
        for (MadeUpRun made : c.runs) {
            // The same relative interval for every run gives them equal weight, so the pooled
            // value is the plain geometric mean, the cube root in the cases above.
            made.lowMs = made.thresholdMs * 0.8;
            made.highMs = made.thresholdMs * 1.25;
            append(trials, trialsOf(made));
        }
        for (const TrialRecord& trial : trials)
            journal.addTrial(trial);
        // Keeps the cases meaningful: they make 300 and 360 trials, and with 256 or fewer the
        // first read would already hold everything.
        ASSERT_GT(trials.size(), 256u) << "more than are read at first";
        const std::optional<double> ms = objectsThresholdIn(journal);
        ASSERT_TRUE(ms);
        EXPECT_NEAR(*ms, c.ms, 1e-6);
        EXPECT_NEAR(*ms, *objectsThresholdMs(trials), 1e-9);
    }
}

} // namespace
