// QUEST and a glance test track, measured with a seeded simulated observer of known threshold:
// how close the estimate comes, how often its interval holds the truth, and the durations it
// asks for.
#include "glancetest/glancetrack.h"

#include <cmath>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "glancetest/quest.h"
#include "simulatedobserver.h"

using namespace glancework;
using glancework::testing::SimulatedObserver;
using glancework::testing::simulateTrack;

namespace {

// At 60 Hz a frame lasts 1000 / 60 ms, about 16.7 ms, so 50 ms is 3 frames and 1000 ms is 60. The
// tests below that need no other rate all share it.
const Display k60Hz{60, true};

TEST(Quest, ItsPriorAndFunctionAreAsSet)
{
    // The grid's end at 10 s cuts the Gaussian 3.4 SDs above its centre: a hair off.
    const Quest quest(std::log10(200.0), 0.5);
    EXPECT_NEAR(quest.mean(), std::log10(200.0), 2e-3);
    EXPECT_NEAR(quest.sd(), 0.5, 2e-3);
    // A Gaussian's 90 % lies within 1.645 SDs.
    EXPECT_NEAR(quest.quantile(0.95) - quest.quantile(0.05), 2 * 1.645 * 0.5, 5e-3);

    // Both arguments are log10 of milliseconds: 2.0 is 100 ms, 0.0 is 1 ms. The last value allows
    // for 2 % lapses, of which a guess still gets a quarter right: 0.25 * 0.02 + 0.98 = 0.985, so
    // even a very long duration never reaches 1.
    const PsychometricFunction f;
    EXPECT_NEAR(f.probabilityRight(2.0, 2.0), 0.75, 1e-9) << "the threshold is where 3 in 4 are right";
    EXPECT_NEAR(f.probabilityRight(0.0, 2.0), 0.25, 1e-6) << "far too brief: a guess";
    EXPECT_NEAR(f.probabilityRight(3.5, 2.0), 0.25 * 0.02 + 0.98, 1e-9) << "long enough: right but for lapses";
}

// The claim: after 32 trials at 60 Hz, the estimate lies within 0.06 log10 of the truth (RMS)
// and its 90 % interval holds the truth in 85 to 95 % of runs. 500 runs, 100 each at five true
// thresholds from 3 to 19 frames: enough that the coverage's own standard error is 1.3 %.
TEST(GlanceTrack, MeasuresAKnownThresholdWithinTheClaimAndItsIntervalHoldsIt)
{
    const double truths[] = {50, 80, 130, 200, 320};
    constexpr int kRunsEach = 100;
    double squares = 0;
    int held = 0;
    int runs = 0;
    for (const double truth : truths) {
        for (std::uint32_t seed = 1; seed <= kRunsEach; ++seed) {
            // The true thresholds differ by less than 7919, so no two of the 500 runs share a
            // seed: the first run at 50 ms gets 7969, the first at 80 ms gets 7999.
            const GlanceTrack track = simulateTrack(truth, k60Hz, 32, seed * 7919u + static_cast<std::uint32_t>(truth));
            // The posterior mean is in log10 of milliseconds, so the truth is converted first. An
            // error of 0.06 there is a factor of about 1.15 in duration, the same at 50 ms as at
            // 320 ms.
            const double error = track.quest().mean() - std::log10(truth);
            squares += error * error;
            const ThresholdEstimate estimate = track.estimate();
            held += estimate.lowMs <= truth && truth <= estimate.highMs;
            ++runs;
        }
    }
    const double rms = std::sqrt(squares / runs);
    const double coverage = static_cast<double>(held) / runs;
    EXPECT_LE(rms, 0.06);
    EXPECT_GE(coverage, 0.85);
    // Coverage has an upper limit too, since an interval that is far too wide would hold the truth
    // nearly always. Between 425 and 475 of the 500 runs must hold it.
    EXPECT_LE(coverage, 0.95);
    RecordProperty("rms", std::to_string(rms));
    RecordProperty("coverage", std::to_string(coverage));
}

TEST(GlanceTrack, RandomAnswersDriveTheEstimateToTheLongestDurations)
{
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        GlanceTrack track(k60Hz, GlanceTrack::kFirstPriorMs);
        RandomDraw draw(seed);
        // The answers have a generator of their own, so they don't depend on how many numbers
        // next() takes from the other. Below, below(4) == 0 is right once in four, the rate of
        // pure guessing.
        RandomDraw answers(seed + 1000);
        std::vector<int> asked;
        while (!track.finished()) {
            const TrialDuration duration = track.next(draw);
            // Catch trials are set at about a second whatever the estimate says, so they would
            // spoil the check that the last durations asked are the longest.
            if (!duration.catchTrial)
                asked.push_back(duration.frames);
            track.answered(duration, duration.ms, answers.below(4) == 0);
        }
        EXPECT_EQ(track.trials(), GlanceTrack::kMostTrials) << "never narrow enough to stop early";
        // The estimate is not held to what can be shown: with answers no better than chance it may
        // lie beyond the longest duration, while the frames asked for stop at longestFrames().
        EXPECT_GT(track.estimate().ms, GlanceTrack::kLongestMs);
        EXPECT_GT(track.estimate().highMs, GlanceTrack::kLongestMs);
        // This must stop the test on failure, since asked.size() - 10 is unsigned and would wrap
        // to a huge index with fewer than ten entries.
        ASSERT_GE(asked.size(), 10u);
        for (std::size_t i = asked.size() - 10; i < asked.size(); ++i)
            EXPECT_EQ(asked[i], track.longestFrames()) << "trial " << i;
    }
}

// The limits are rounded in opposite directions. At 59.94 Hz a frame is about 16.68 ms: 2000 ms
// holds 119.88 of them, so the longest is 119, and 1000 ms holds 59.94, so a catch trial takes 60.
struct RateCase {
    double hz;
    int longestFrames; // 2 s or just under
    int catchFrames;   // 1 s or just over
};

class FramesAtARate : public ::testing::TestWithParam<RateCase> {};

TEST_P(FramesAtARate, EveryAskedDurationIsAWholeNumberOfFramesFromOneToTheLongest)
{
    const RateCase& c = GetParam();
    const Display display{c.hz, true};
    const GlanceTrack track(display, GlanceTrack::kFirstPriorMs);
    EXPECT_EQ(track.longestFrames(), c.longestFrames);
    // Steps of 1 % are even in log10 and run from well under one frame to three times the longest
    // duration, so both ends of the clamp are reached.
    for (double ms = 0.5; ms < 6000; ms *= 1.01) {
        const TrialDuration duration = track.inFrames(ms);
        ASSERT_GE(duration.frames, 1) << ms;
        ASSERT_LE(duration.frames, c.longestFrames) << ms;
        EXPECT_DOUBLE_EQ(duration.ms, duration.frames * display.frameMs());
        // The nearest whole count, measured in log10.
        const double frames = ms / display.frameMs();
        // Outside this range the clamp decides, not the nearest count. Inside it, nearness is by
        // ratio: 1.45 frames become 2, because 2 / 1.45 is a smaller factor than 1.45 / 1. A
        // neighbour of 0 is left out as it has no logarithm.
        if (frames >= 1 && frames <= c.longestFrames) {
            for (const int other : {duration.frames - 1, duration.frames + 1}) {
                if (other >= 1) {
                    EXPECT_LE(std::abs(std::log10(duration.frames / frames)), std::abs(std::log10(other / frames)) + 1e-12)
                        << ms;
                }
            }
        }
    }
    // And as a run asks them, catch trials among them.
    GlanceTrack run(display, GlanceTrack::kFirstPriorMs);
    RandomDraw draw(5);
    SimulatedObserver observer(90, 6);
    int catches = 0;
    while (!run.finished()) {
        const TrialDuration duration = run.next(draw);
        ASSERT_GE(duration.frames, 1);
        ASSERT_LE(duration.frames, c.longestFrames);
        EXPECT_DOUBLE_EQ(duration.ms, duration.frames * display.frameMs());
        if (duration.catchTrial) {
            ++catches;
            EXPECT_EQ(duration.frames, c.catchFrames);
            EXPECT_GE(duration.ms, 1000.0 - 1e-9);
        }
        run.answered(duration, duration.ms, observer.seesIt(duration.ms));
    }
    EXPECT_EQ(run.catchTrials(), catches);
}

INSTANTIATE_TEST_SUITE_P(Rates, FramesAtARate,
                         ::testing::Values(RateCase{60, 120, 60}, RateCase{59.94, 119, 60}, RateCase{75, 150, 75},
                                           RateCase{144, 288, 144}, RateCase{165, 330, 165}, RateCase{240, 480, 240},
                                           RateCase{30, 60, 30}),
                         [](const auto& info) {
                             // Test names can't contain a decimal point, so the rate is given in
                             // hundredths of a hertz: 60 becomes 6000cHz.
                             return std::to_string(static_cast<int>(info.param.hz * 100)) + "cHz";
                         });

TEST(GlanceTrack, CatchTrialsComeAboutOneInTenAndUpdateQuestWithoutCounting)
{
    GlanceTrack track(k60Hz, GlanceTrack::kFirstPriorMs);
    RandomDraw draw(21);
    int catches = 0;
    constexpr int kDraws = 4000;
    for (int i = 0; i < kDraws; ++i)
        catches += track.next(draw).catchTrial;
    // 400 expected; 5 standard deviations either way.
    EXPECT_GT(catches, 300);
    EXPECT_LT(catches, 500);

    // Built by hand, so the answer surely belongs to a catch trial. The 4000 draws above were
    // never answered, which is why the counters below still start from 0.
    const TrialDuration catchTrial{60, 1000, true};
    const double before = track.quest().mean();
    track.answered(catchTrial, 1000, false);
    EXPECT_EQ(track.trials(), 0) << "a catch trial is not one of the measuring trials";
    EXPECT_EQ(track.catchTrials(), 1);
    EXPECT_EQ(track.catchMissed(), 1);
    EXPECT_EQ(track.quest().trials(), 1);
    EXPECT_GT(track.quest().mean(), before) << "missed at a second: the threshold is likelier long";
}

TEST(GlanceTrack, QuestTakesTheDurationShownWhereItWasMeasured)
{
    GlanceTrack track(k60Hz, GlanceTrack::kFirstPriorMs);
    // Starts from the same prior as the track and gets the updates the track is expected to make,
    // so any other duration taken by the track would part the two means.
    Quest expected(std::log10(GlanceTrack::kFirstPriorMs), GlanceTrack::kPriorSd);
    const TrialDuration asked = track.inFrames(100);
    track.answered(asked, 133.4, true); // a frame late, two more frames up
    expected.update(std::log10(133.4), true);
    // A shown duration of 0 has no logarithm, so the track must fall back on the duration asked
    // for, here 100 ms or 6 frames.
    track.answered(asked, 0, false); // no measure: the duration asked
    expected.update(std::log10(asked.ms), false);
    EXPECT_DOUBLE_EQ(track.quest().mean(), expected.mean());
    EXPECT_DOUBLE_EQ(track.quest().sd(), expected.sd());
}

TEST(GlanceTrack, StopsOnceNarrowEnoughAfterTwentyTrialsOrAtForty)
{
    std::map<bool, int> stoppedEarly;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        GlanceTrack track(k60Hz, GlanceTrack::kFirstPriorMs);
        RandomDraw draw(seed);
        // Odd seeds simulate a threshold of 70 ms and even ones 250 ms, so the stopping rule is
        // tried on short and long thresholds alike.
        SimulatedObserver observer(seed % 2 ? 70 : 250, seed + 500);
        while (!track.finished()) {
            ASSERT_LT(track.trials(), GlanceTrack::kMostTrials);
            const TrialDuration duration = track.next(draw);
            track.answered(duration, duration.ms, observer.seesIt(duration.ms));
        }
        const Quest& quest = track.quest();
        const bool narrow = quest.quantile(0.95) - quest.quantile(0.05) < GlanceTrack::kNarrowEnough;
        ASSERT_GE(track.trials(), GlanceTrack::kFewestTrials);
        // Only an early stop proves that the interval was narrow. A track that ends at the most
        // trials may be narrow or not, so nothing is asked of it.
        if (track.trials() < GlanceTrack::kMostTrials) {
            EXPECT_TRUE(narrow) << "seed " << seed;
        }
        ++stoppedEarly[track.trials() < GlanceTrack::kMostTrials];
    }
    EXPECT_GT(stoppedEarly[true], 0) << "the interval narrows before forty trials";
}

} // namespace
