// A glance test run without a window, driven event by event with the recording stand-in and a
// journal of its own: what it asks, in which order, what it keeps of each trial, and its results.
#include "glancetest/glancerun.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "glancetest/earlierruns.h"
#include "journal/journalstore.h"
#include "jpegwriter.h"
#include "recordingglance.h"
#include "simulatedobserver.h"

using namespace glancework;
using glancework::testing::RecordingGlance;
using glancework::testing::SimulatedObserver;
using glancework::testing::TempFolder;

namespace {

const std::vector<CutOut>& kCatalogue = glancework::testing::testCatalogue();

// Rebuilds the scene from the recorded object count and seed alone, so a test can report a
// composition without any drawing.
SceneTruth composeLikeTheWindow(const RecordingGlance::Composition& asked)
{
    return glancework::testing::sceneAsComposed(asked.objects, asked.seed);
}

// Each test gets its own folder, journal file and recording window. A test plays the window's
// part: it looks up what the run asked for in the recorder and reports back through composed,
// flashed and answered.
class GlanceRunTest : public ::testing::Test {
protected:
    // Defaults shared by the tests: a 60 Hz screen whose rate was read, a noise mask of 100 ms,
    // and a library of five pictures, one more than the four options a question needs. The seed
    // fixes the run's random choices, so a test repeats exactly.
    GlanceRunSettings settings(std::vector<QuestionKind> kinds, std::uint32_t seed = 1)
    {
        GlanceRunSettings s{"2026-12-18T09:00:00+01:00-4711-1", std::move(kinds), {60, true}, "noise", 100};
        s.catalogue = kCatalogue;
        s.pictures = {"Mine", "/home/me/Mine", {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"}};
        s.seed = seed;
        return s;
    }

    // Answers what the run asked last, as the window would: composes, reports the flash as
    // shown for exactly its frames, and answers as the observer sees it.
    void answerUntilOver(GlanceRun& run, SimulatedObserver& observer, int most = 1000)
    {
        // The step limit turns a run that never finishes into a failure instead of a hang. A
        // composed trial takes three steps: compose, flash and ask.
        for (int step = 0; step < most && !run.over(); ++step) {
            const std::vector<std::string> asked = window.take();
            ASSERT_FALSE(asked.empty()) << "the run waits for nothing";
            // Only the last request is still open; whatever was recorded before it has been dealt
            // with. The rfind at position 0 tests for a prefix, as the entries carry details after
            // the first word.
            const std::string& last = asked.back();
            if (last.rfind("compose", 0) == 0) {
                run.composed(composeLikeTheWindow(window.compositions.back()));
            } else if (last.rfind("flash", 0) == 0) {
                run.flashed(window.flashes.back().ms, window.flashes.back().frames);
            } else if (last.rfind("ask", 0) == 0) {
                run.answered(observer.answer(window.questions.back().correct, window.flashes.back().ms), 700);
            }
        }
        // A failed ASSERT leaves this helper only, and the calling test goes on.
        ASSERT_TRUE(run.over());
    }

    // Opens the file anew, so the tests see what was really written and not what the run holds in
    // memory.
    std::vector<TrialRecord> kept() { return JournalStore(path).trials(); }

    // The order of these members matters: path is made from folder and journal from path, and
    // members are initialised as declared.
    TempFolder folder;
    std::string path = folder.path() + "/journal.sqlite3";
    // The clock stands still at 1797580800, which is 08:00 UTC on 2026-12-18, the 09:00+01:00 in
    // the run's name.
    PracticeJournal journal{path, [] { return std::time_t(1797580800); }};
    RecordingGlance window;
};

// Follows one trial through its whole cycle and checks after each event that exactly one request
// came out of it, then compares the stored record with what was asked and reported.
TEST_F(GlanceRunTest, ATrialIsComposedFlashedForWholeFramesAskedAndKept)
{
    GlanceRun run(settings({QuestionKind::Count}), window, journal);
    run.start();
    ASSERT_EQ(window.compositions.size(), 1u);
    const RecordingGlance::Composition asked = window.compositions.back();
    EXPECT_EQ(asked.request.mostObjects, 4);
    // The options of a count question are 1 to 4, so the scene must hold a number of objects that
    // is one of them.
    EXPECT_GE(asked.objects, 1);
    EXPECT_LE(asked.objects, 4);
    EXPECT_EQ(window.take(), std::vector<std::string>{"compose " + std::to_string(asked.objects)});

    run.composed(composeLikeTheWindow(asked));
    ASSERT_EQ(window.flashes.size(), 1u);
    const Flash flash = window.flashes.back();
    EXPECT_EQ(flash.trial, 1);
    EXPECT_EQ(flash.frames, 12) << "a first run starts at 200 ms: 12 frames at 60 Hz";
    EXPECT_DOUBLE_EQ(flash.ms, 200.0);
    EXPECT_EQ(flash.picture, "");
    EXPECT_EQ(flash.mask, "noise");
    EXPECT_EQ(flash.maskMs, 100);
    // Whether this is a catch trial is left to the run's draw, so the expected text follows the
    // flash.
    EXPECT_EQ(window.take(), std::vector<std::string>{"flash count 12" + std::string(flash.catchTrial ? " catch" : "")});

    // One frame more than the 12 asked for, so that the record shows whether requested and shown
    // values are kept apart.
    run.flashed(216.9, 13);
    EXPECT_EQ(window.take(), std::vector<std::string>{"ask count"});
    const Question question = window.questions.back();
    EXPECT_EQ(question.correct, asked.objects);

    run.answered(question.correct, 843);
    const std::vector<TrialRecord> trials = kept();
    ASSERT_EQ(trials.size(), 1u);
    const TrialRecord& trial = trials[0];
    EXPECT_EQ(trial.run, "2026-12-18T09:00:00+01:00-4711-1");
    EXPECT_EQ(trial.question, "count");
    EXPECT_EQ(trial.composerVersion, 1);
    EXPECT_EQ(trial.seed, asked.seed);
    EXPECT_EQ(trial.frames, 12);
    EXPECT_DOUBLE_EQ(trial.requestedMs, 200.0);
    EXPECT_EQ(trial.shownMs, 216.9);
    EXPECT_EQ(trial.shownFrames, 13);
    EXPECT_EQ(trial.refreshHz, 60);
    EXPECT_TRUE(trial.refreshRead);
    EXPECT_EQ(trial.mask, "noise");
    EXPECT_EQ(trial.maskMs, 100);
    EXPECT_EQ(trial.options, (std::array<std::string, 4>{"1", "2", "3", "4"}));
    EXPECT_EQ(trial.correct, asked.objects);
    EXPECT_EQ(trial.answer, asked.objects);
    EXPECT_TRUE(trial.right);
    EXPECT_EQ(trial.responseMs, 843);
    EXPECT_FALSE(trial.time.empty());
    // QUEST took the 216.9 ms shown, and the record its estimate after the answer.
    Quest quest(std::log10(200.0), 0.5);
    // The same prior and the same single answer are fed to a separate estimator. Feeding it the
    // 200 ms asked for would give another mean, which the tolerance of 1e-9 would not let pass.
    quest.update(std::log10(216.9), true);
    EXPECT_NEAR(std::log10(trial.thresholdMs), quest.mean(), 1e-9);
    // The 5 % and 95 % quantiles enclose the 90 % that the result sentence speaks of.
    EXPECT_NEAR(std::log10(trial.thresholdLowMs), quest.quantile(0.05), 1e-9);
    EXPECT_NEAR(std::log10(trial.thresholdHighMs), quest.quantile(0.95), 1e-9);
    // The answer alone moves the run on: the next scene is requested without another call.
    EXPECT_EQ(window.take(), std::vector<std::string>{"compose " + std::to_string(window.compositions.back().objects)});
    EXPECT_EQ(run.trial(), 2);
}

// The run accepts an event only in the state that waits for it. Each stage below gets events
// belonging to other stages, and they must bring no request and no record.
TEST_F(GlanceRunTest, EventsOutOfTurnAreIgnored)
{
    GlanceRun run(settings({QuestionKind::Count}), window, journal);
    run.flashed(200, 12);
    run.answered(1, 500);
    EXPECT_TRUE(window.take().empty()) << "nothing before the start";
    run.start();
    window.take();
    run.flashed(200, 12);
    run.answered(1, 500);
    EXPECT_TRUE(window.take().empty()) << "no flash reported before the scene, no answer before the question";
    run.composed(composeLikeTheWindow(window.compositions.back()));
    // A scene reported twice must not start a second flash.
    run.composed(composeLikeTheWindow(window.compositions.back()));
    EXPECT_EQ(window.take().size(), 1u) << "one flash";
    run.flashed(200, 12);
    // Answers outside 1 to 4 are dropped and leave the question open; taken as wrong answers, they
    // would have stored a trial.
    run.answered(0, 500);
    run.answered(5, 500);
    EXPECT_EQ(window.take(), std::vector<std::string>{"ask count"}) << "answers are 1 to 4";
    EXPECT_TRUE(kept().empty());
}

// A scene whose objects have no colour names cannot carry a colour question. The run asks for
// another scene up to a limit, then gives the kind up, and as it was the only one, the run is
// over.
TEST_F(GlanceRunTest, ASceneThatAllowsNoQuestionIsComposedAgainAndAKindNoSceneAllowsIsLeftOut)
{
    GlanceRun run(settings({QuestionKind::Colour}), window, journal);
    run.start();
    SceneTruth grey = composeLikeTheWindow(window.compositions.back());
    for (SceneObject& object : grey.objects)
        object.colourName.clear();
    std::set<std::uint32_t> seeds{window.compositions.back().seed};
    // The count starts at 1 because start() has already asked for the first scene. The loop
    // refuses all but the last allowed scene, and the call after it refuses that one.
    for (int refused = 1; refused < GlanceRun::kMostRefusedScenes; ++refused) {
        run.composed(grey);
        ASSERT_EQ(window.compositions.size(), static_cast<std::size_t>(refused + 1));
        seeds.insert(window.compositions.back().seed);
        // Each new request still names what the question needs, so the composer can aim for it.
        EXPECT_TRUE(window.compositions.back().request.objectWithColourName);
    }
    EXPECT_EQ(seeds.size(), static_cast<std::size_t>(GlanceRun::kMostRefusedScenes)) << "another scene each time";
    EXPECT_TRUE(window.flashes.empty());
    run.composed(grey);
    ASSERT_TRUE(run.over());
    ASSERT_TRUE(window.results);
    ASSERT_EQ(window.results->size(), 1u);
    EXPECT_FALSE(window.results->at(0).measured);
    EXPECT_EQ(window.results->at(0).sentence, "Colours were not tested: no scene allowed the question.");
    EXPECT_TRUE(kept().empty());
}

// A simulated observer with a threshold of 120 ms answers three kinds to the end. The test checks
// the order of the kinds, the number of trials per track, and that each estimate comes out near
// the observer's threshold.
TEST_F(GlanceRunTest, KindsComeInterleavedInRoundsAndEachTrackStopsOnItsOwn)
{
    GlanceRun run(settings({QuestionKind::Objects, QuestionKind::Count, QuestionKind::Place}, 9), window, journal);
    SimulatedObserver observer(120, 10);
    run.start();
    answerUntilOver(run, observer);

    std::vector<QuestionKind> order;
    for (std::size_t i = 0; i < window.flashes.size(); ++i) {
        EXPECT_EQ(window.flashes[i].trial, static_cast<int>(i) + 1);
        order.push_back(window.flashes[i].kind);
    }
    // Until a track stops, each round of three holds each kind once, in an order of its own.
    std::set<std::vector<QuestionKind>> rounds;
    // Only the first 60 flashes, 20 rounds, are looked at, because rounds get shorter once a track
    // has stopped.
    for (std::size_t i = 0; i + 3 <= 60; i += 3) {
        const std::vector<QuestionKind> round(order.begin() + static_cast<long>(i), order.begin() + static_cast<long>(i) + 3);
        EXPECT_EQ(std::set<QuestionKind>(round.begin(), round.end()).size(), 3u) << "round at " << i;
        rounds.insert(round);
    }
    // Three kinds can be ordered in six ways; at least four of them must turn up in the 20 rounds,
    // which one fixed order would not manage.
    EXPECT_GE(rounds.size(), 4u) << "the order is drawn anew each round";

    ASSERT_TRUE(window.results);
    ASSERT_EQ(window.results->size(), 3u);
    const std::vector<TrialRecord> trials = kept();
    // Every flash leaves one record, catch trials included.
    EXPECT_EQ(trials.size(), window.flashes.size());
    for (std::size_t i = 0; i < 3; ++i) {
        const KindResult& result = window.results->at(i);
        EXPECT_EQ(result.kind, (std::vector{QuestionKind::Objects, QuestionKind::Count, QuestionKind::Place}[i]));
        ASSERT_TRUE(result.measured);
        EXPECT_GE(result.trials, GlanceTrack::kFewestTrials);
        EXPECT_LE(result.trials, GlanceTrack::kMostTrials);
        // Catch trials are stored but not counted in a track's trials, so they are left out here
        // as well.
        const long answered = std::count_if(trials.begin(), trials.end(), [&](const TrialRecord& trial) {
            return trial.question == questionKindName(result.kind) && !trial.catchTrial;
        });
        EXPECT_EQ(answered, result.trials);
        // A distance of 0.2 in log10 is a factor of about 1.58, so an estimate from about 76 to
        // 190 ms passes.
        EXPECT_LT(std::abs(std::log10(result.estimate.ms / 120)), 0.2) << result.sentence;
        EXPECT_EQ(result.comparison, "Your first run of this kind with this mask.");
    }
    // The sentence is put together from the result's own numbers, rounded to whole milliseconds,
    // so the check holds whatever the estimate is.
    EXPECT_EQ(window.results->at(0).sentence,
              "Objects seen at a glance: " + std::to_string(std::lround(window.results->at(0).estimate.ms)) +
                  " ms, 90 % between " + std::to_string(std::lround(window.results->at(0).estimate.lowMs)) + " and " +
                  std::to_string(std::lround(window.results->at(0).estimate.highMs)) + " ms, " +
                  std::to_string(window.results->at(0).trials) + " trials");
    EXPECT_EQ(window.results->at(1).sentence.rfind("Counts taken at a glance: ", 0), 0u);
    EXPECT_EQ(window.results->at(2).sentence.rfind("Positions seen at a glance: ", 0), 0u);
}

// Guesses are right about one time in four, which tells the estimator nothing is seen, and the
// durations climb to the longest. The sentence must then name that limit and give no threshold.
TEST_F(GlanceRunTest, ARunAnsweredAtRandomSaysTheKindWasNotSeenWithinTheLongest)
{
    GlanceRun run(settings({QuestionKind::Place}, 4), window, journal);
    RandomDraw guesses(8);
    run.start();
    while (!run.over()) {
        const std::string last = window.take().back();
        if (last.rfind("compose", 0) == 0)
            run.composed(composeLikeTheWindow(window.compositions.back()));
        else if (last.rfind("flash", 0) == 0)
            run.flashed(window.flashes.back().ms, window.flashes.back().frames);
        else
            run.answered(guesses.below(4) + 1, 400);
    }
    ASSERT_TRUE(window.results);
    EXPECT_EQ(window.results->at(0).sentence,
              "Positions seen at a glance: not within 2000 ms, the longest the test shows; 40 trials");
    // 2000 ms * 60 / 1000 = 120 frames.
    EXPECT_EQ(window.flashes.back().frames, 120) << "two seconds at 60 Hz";
}

// A stored trial of an earlier run, answered correctly. Every call gives the same time, so where
// the order of trials matters, the order in which they are added decides.
TrialRecord earlierTrial(std::string run, std::string question, std::string mask, int maskMs, double thresholdMs,
                         double lowMs, double highMs)
{
    TrialRecord trial;
    trial.time = "2026-12-01T09:00:00+01:00";
    trial.run = std::move(run);
    trial.question = std::move(question);
    trial.composerVersion = 1;
    trial.frames = 12;
    trial.requestedMs = 200;
    trial.refreshHz = 60;
    trial.mask = std::move(mask);
    trial.maskMs = maskMs;
    trial.options = {"1", "2", "3", "4"};
    trial.correct = 2;
    trial.answer = 2;
    trial.right = true;
    trial.thresholdMs = thresholdMs;
    trial.thresholdLowMs = lowMs;
    trial.thresholdHighMs = highMs;
    return trial;
}

// Twelve answered trials of a run, ending at this estimate.
void addRun(JournalStore& store, const std::string& run, const std::string& question, const std::string& mask,
            int maskMs, double thresholdMs, double lowMs, double highMs, int trials = 12)
{
    // All trials of the run carry the same estimate, so the one after the last answer, which
    // stands for the run, is the one passed in.
    for (int i = 0; i < trials; ++i)
        store.addTrial(earlierTrial(run, question, mask, maskMs, thresholdMs, lowMs, highMs));
}

// Two runs at 300 ms match the new run in kind, mask and mask time. Three others at 40 ms each
// differ in one of these, so pooling any of them would pull both the first flash and the
// comparison away from 300.
TEST_F(GlanceRunTest, TheLastRunsWithTheSameMaskSetThePriorAndAreComparedWith)
{
    {
        // The block ends the store's life before the run under test reads the same file.
        JournalStore store(path);
        addRun(store, "a", "objects", "noise", 100, 300, 250, 360);
        addRun(store, "b", "objects", "noise", 100, 300, 250, 360);
        // Another mask, or the same for another time: never pooled.
        addRun(store, "c", "objects", "none", 0, 40, 35, 46);
        // The same kind of mask at 50 ms instead of 100: the mask time is part of the match.
        addRun(store, "d", "objects", "noise", 50, 40, 35, 46);
        // Another kind.
        addRun(store, "e", "count", "noise", 100, 40, 35, 46);
    }
    GlanceRun run(settings({QuestionKind::Objects}), window, journal);
    run.start();
    run.composed(composeLikeTheWindow(window.compositions.back()));
    ASSERT_EQ(window.flashes.size(), 1u);
    // A catch trial need not use the estimated duration, so the frames are checked only for an
    // ordinary one.
    if (!window.flashes[0].catchTrial) {
        // 300 ms * 60 / 1000 = 18 frames, where a first run would start at 12.
        EXPECT_EQ(window.flashes[0].frames, 18) << "centred on the pooled 300 ms";
    }
    SimulatedObserver observer(100, 3);
    // The window's list was not taken since the start, so it still ends with the open flash, and
    // the helper picks the run up from there.
    answerUntilOver(run, observer);
    ASSERT_TRUE(window.results);
    EXPECT_EQ(window.results->at(0).comparison, "Quicker than your last 2 runs with this mask (300 ms).");
}

// Works on the two steps separately: earlierRuns reduces trials to one estimate per run and drops
// those that do not qualify, then pooledEstimate combines the latest three of what is left.
TEST(EarlierRuns, PoolTheLatestRunsOfAKindAndMaskByTheirPrecision)
{
    std::vector<TrialRecord> trials;
    const auto add = [&](const std::string& run, const std::string& mask, double ms, double low, double high,
                         int count) {
        for (int i = 0; i < count; ++i)
            trials.push_back(earlierTrial(run, "colour", mask, 100, ms, low, high));
    };
    add("old", "noise", 1000, 900, 1100, 12);    // pushed out by three later ones
    add("short", "noise", 10, 9, 11, 9);          // too few answers
    add("wide", "noise", 100, 10, 1000, 12);      // counts for little
    add("one", "noise", 200, 180, 222, 12);
    add("other mask", "scramble", 20, 18, 22, 12);
    add("two", "noise", 200, 180, 222, 12);
    add("now", "noise", 5, 4, 6, 12);             // the run under way
    // A later trial of run "one" without an answer, with a very different estimate and a later
    // date. Neither may reach the run's result, nor may it raise the run's trial count above 12.
    std::vector<TrialRecord> unanswered = {earlierTrial("one", "colour", "noise", 100, 1, 0.5, 2)};
    unanswered[0].answer.reset();
    unanswered[0].time = "2026-12-02T09:00:00+01:00";
    trials.insert(trials.end(), unanswered.begin(), unanswered.end());

    const std::vector<RunEstimate> runs = earlierRuns(trials, "colour", "noise", 100, "now");
    std::vector<std::string> names;
    for (const RunEstimate& run : runs)
        names.push_back(run.run);
    // Run "old" is still in this list; the limit of three is applied only in pooling. Missing are
    // the short run, the one with the other mask, and "now", excluded by name.
    EXPECT_EQ(names, (std::vector<std::string>{"old", "wide", "one", "two"}));
    EXPECT_EQ(runs[2].trials, 12);
    EXPECT_EQ(runs[2].time, "2026-12-01T09:00:00+01:00") << "its last answer's, for a progress chart";
    EXPECT_NEAR(runs[2].log10Ms, std::log10(200.0), 1e-12) << "an unanswered trial changes no estimate";

    const auto pooled = pooledEstimate(runs);
    ASSERT_TRUE(pooled);
    EXPECT_EQ(pooled->runs, 3);
    // The interval of "wide", 10 to 1000, spans two decades, against about 0.09 for 180 to 222.
    // Weighted equally, its 100 ms would pull the result down to about 159.
    EXPECT_NEAR(std::pow(10.0, pooled->log10Ms), 200, 2) << "the wide run weighs next to nothing";
    // Two runs that agree make the pooled value surer than either alone.
    EXPECT_LT(pooled->sd, runs[2].sd);
    EXPECT_FALSE(pooledEstimate({}));

    // The first interval, 185 to 227, contains the earlier 200 ms; the second lies wholly below it
    // and the third wholly above.
    const ThresholdEstimate same{205, 185, 227};
    const ThresholdEstimate quicker{120, 108, 133};
    const ThresholdEstimate slower{400, 360, 444};
    EXPECT_EQ(comparedWithEarlier(same, pooled), "About the same as your last 3 runs with this mask (200 ms).");
    EXPECT_EQ(comparedWithEarlier(quicker, pooled), "Quicker than your last 3 runs with this mask (200 ms).");
    // A single earlier run, for which the sentence says "your last run" without a number.
    EXPECT_EQ(comparedWithEarlier(slower, PooledEstimate{std::log10(200.0), 0.03, 1}),
              "Slower than your last run with this mask (200 ms).");
    EXPECT_EQ(comparedWithEarlier(same, std::nullopt), "Your first run of this kind with this mask.");
}

// Five pictures are in the library and three of them have been tested. Five trials must show all
// five, the two new ones first, then the others starting with the one tested longest ago.
TEST_F(GlanceRunTest, PicturesNeverTestedComeFirstThenTheLeastRecentlyTested)
{
    {
        JournalStore store(path);
        // Added in the order 2, 1, 3, which differs from the order of the names, so sorting by
        // name would not pass.
        for (const char* file : {"2.jpg", "1.jpg", "3.jpg"}) {
            TrialRecord trial = earlierTrial("a", "picture", "noise", 100, 200, 150, 260);
            trial.composerVersion = 0;
            trial.library = "Mine";
            trial.picture = file;
            store.addTrial(trial);
        }
        // A picture of the same name in another library: it must not make this library's 4.jpg
        // count as tested.
        TrialRecord otherLibrary = earlierTrial("a", "picture", "noise", 100, 200, 150, 260);
        otherLibrary.composerVersion = 0;
        otherLibrary.library = "Theirs";
        otherLibrary.picture = "4.jpg";
        store.addTrial(otherLibrary);
    }
    GlanceRun run(settings({QuestionKind::Picture}), window, journal);
    run.start();
    std::vector<std::string> shown;
    for (int i = 0; i < 5; ++i) {
        ASSERT_FALSE(window.flashes.empty());
        const Flash flash = window.flashes.back();
        // Library pictures skip the composing step: the flash is requested at once, after start()
        // and after each answer.
        EXPECT_TRUE(window.compositions.empty()) << "a library picture, not a composed scene";
        shown.push_back(flash.picture);
        run.flashed(flash.ms, flash.frames);
        const Question& question = window.questions.back();
        // Answers are numbered from 1 and the options are indexed from 0, hence the - 1.
        EXPECT_EQ(question.options[static_cast<std::size_t>(question.correct - 1)].file, flash.picture);
        run.answered(question.correct, 900);
    }
    // The order of the two untested pictures is not laid down, so they are compared as a set; the
    // three after them have to match in sequence.
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.begin() + 2),
              (std::set<std::string>{"/home/me/Mine/4.jpg", "/home/me/Mine/5.jpg"}));
    EXPECT_EQ(std::vector<std::string>(shown.begin() + 2, shown.end()),
              (std::vector<std::string>{"/home/me/Mine/2.jpg", "/home/me/Mine/1.jpg", "/home/me/Mine/3.jpg"}));
    const std::vector<TrialRecord> trials = kept();
    EXPECT_EQ(trials.back().library, "Mine");
    EXPECT_EQ(trials.back().picture, "3.jpg");
    // Version 0 marks a trial that showed a library picture; the composed ones in these tests have
    // 1.
    EXPECT_EQ(trials.back().composerVersion, 0);
}

// Four options need four pictures. With three the kind is dropped at the start, while the other
// kind runs as usual, and each gets its own reason in the results.
TEST_F(GlanceRunTest, ALibraryOfFewerThanFourPicturesIsNotTested)
{
    GlanceRunSettings few = settings({QuestionKind::Picture, QuestionKind::Count});
    few.pictures.files = {"1.jpg", "2.jpg", "3.jpg"};
    GlanceRun run(few, window, journal);
    run.start();
    EXPECT_EQ(window.flashes.size(), 0u);
    EXPECT_EQ(window.compositions.size(), 1u) << "the count goes on";
    // Ended before the first count was answered, which gives the second sentence: a kind begun but
    // not measured, as opposed to one that could not be tested.
    run.end();
    ASSERT_TRUE(window.results);
    EXPECT_EQ(window.results->at(0).sentence, "Pictures were not tested: the library has fewer than four pictures.");
    EXPECT_EQ(window.results->at(1).sentence, "Counts were not measured: no question was answered.");
}

// What is kept depends on how far the trial got: a scene that was on screen is recorded even
// without an answer, and one that never appeared leaves no trace.
TEST_F(GlanceRunTest, EndingTheRunKeepsAShownTrialWithoutItsAnswer)
{
    GlanceRun run(settings({QuestionKind::Count}), window, journal);
    run.start();
    run.composed(composeLikeTheWindow(window.compositions.back()));
    // The window may report a flash whose time and frames it could not measure; these stay empty
    // in the record and are not filled in from the request.
    run.flashed(std::nullopt, std::nullopt);
    run.end();
    EXPECT_TRUE(run.over());
    EXPECT_EQ(window.take().back(), "results");
    // After the end an answer changes nothing: no request follows, and the record made by end()
    // stays unanswered.
    run.answered(1, 100);
    EXPECT_TRUE(window.take().empty());
    const std::vector<TrialRecord> trials = kept();
    ASSERT_EQ(trials.size(), 1u);
    EXPECT_EQ(trials[0].answer, std::nullopt);
    EXPECT_FALSE(trials[0].right);
    EXPECT_EQ(trials[0].responseMs, std::nullopt);
    EXPECT_EQ(trials[0].shownMs, std::nullopt);
    EXPECT_DOUBLE_EQ(trials[0].thresholdMs, std::pow(10.0, Quest(std::log10(200.0), 0.5).mean()))
        << "the prior's estimate: nothing was answered";

    // Ended while a scene was being composed, nothing was shown, and nothing is kept.
    RecordingGlance other;
    GlanceRun second(settings({QuestionKind::Count}, 2), other, journal);
    second.start();
    second.end();
    // The count of 1 is the trial kept by the first run, which shares this journal.
    EXPECT_EQ(kept().size(), 1u);

    // Ended while its flash was asked for but still to come to the screen: nothing is kept.
    RecordingGlance third;
    GlanceRun waiting(settings({QuestionKind::Count}, 3), third, journal);
    waiting.start();
    waiting.composed(composeLikeTheWindow(third.compositions.back()));
    ASSERT_EQ(third.flashes.size(), 1u);
    // The false says that the requested flash has not reached the screen, and the run then stores
    // nothing for it.
    waiting.end(false);
    EXPECT_TRUE(waiting.over());
    EXPECT_EQ(kept().size(), 1u);
}

// A journal that cannot store must not stop the test: the run tells the user why and carries on
// with the next trial.
TEST(GlanceRunWithoutAJournal, TellsWhyTrialsAreNotKeptAndGoesOn)
{
    RecordingGlance window;
    PracticeJournal nowhere("");
    GlanceRunSettings settings{"run", {QuestionKind::Count}, {60, false}, "noise", 100};
    GlanceRun run(settings, window, nowhere);
    run.start();
    run.composed(composeLikeTheWindow(window.compositions.back()));
    run.flashed(200, 12);
    run.answered(window.questions.back().correct, 500);
    EXPECT_EQ(window.noticeShown, "Scores are not being saved: there is no home folder to keep them in.");
    // The last request is the next scene, so the failed save has not held up the run.
    EXPECT_EQ(window.take().back().rfind("compose", 0), 0u);
}

} // namespace
