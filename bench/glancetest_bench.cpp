// The glance test's measure beside the classic staircase: a seeded simulated observer of known
// threshold answers QUEST (as a run's track asks, catch trials among them) and a 1-up-3-down
// staircase, 32 measuring trials each, and each method's estimate is scored against the point
// it aims at. The counters are the figures: rms_log10 (the estimate's RMS error in log10) and
// coverage (the share of runs whose 90 % interval holds the truth). Also the time of one QUEST
// update.
//
//   build/bench/glancework_glancetest_bench
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "glancetest/glancetrack.h"
#include "glancetest/quest.h"
#include "simulatedobserver.h"

namespace {

using namespace glancework;
using glancework::testing::SimulatedObserver;
using glancework::testing::simulateTrack;

constexpr double kTruths[] = {50, 80, 130, 200, 320};
constexpr int kRunsEach = 200;
constexpr int kTrials = 32;

// The 90 % interval's half width in SDs of a normal distribution.
constexpr double kZ95 = 1.6448536;

// A 1-up-3-down staircase on log10 of the duration, in steps of 0.1 (26 %), each level shown in
// the nearest whole frames: it settles where 79.4 % of answers are right (the cube root of 1/2).
// It starts where QUEST starts, at 200 ms. Its estimate is the mean of the levels at its
// reversals but the first two, and its interval that mean give or take 1.645 standard errors of
// those levels, as such staircases are commonly reported.
struct StaircaseResult {
    double estimate = 0;
    double low = 0;
    double high = 0;
    bool hasInterval = false;
};

StaircaseResult runStaircase(double thresholdMs, Display display, std::uint32_t seed)
{
    const GlanceTrack frames(display, GlanceTrack::kFirstPriorMs);
    SimulatedObserver observer(thresholdMs, seed ^ 0x9E3779B9u);
    double level = std::log10(GlanceTrack::kFirstPriorMs);
    constexpr double kStep = 0.1;
    int rightInARow = 0;
    int lastDirection = 0;
    std::vector<double> reversals;
    for (int trial = 0; trial < kTrials; ++trial) {
        const TrialDuration duration = frames.inFrames(std::pow(10.0, level));
        const double shown = std::log10(duration.ms);
        int direction = 0;
        if (observer.seesIt(duration.ms)) {
            if (++rightInARow == 3) {
                rightInARow = 0;
                direction = -1;
            }
        } else {
            rightInARow = 0;
            direction = 1;
        }
        if (direction != 0) {
            if (lastDirection != 0 && direction != lastDirection)
                reversals.push_back(shown);
            lastDirection = direction;
            level = std::clamp(level + direction * kStep, 0.0, std::log10(GlanceTrack::kLongestMs));
        }
    }
    if (reversals.size() > 3)
        reversals.erase(reversals.begin(), reversals.begin() + 2);
    StaircaseResult result;
    if (reversals.empty()) {
        result.estimate = level;
        return result;
    }
    double sum = 0;
    for (const double r : reversals)
        sum += r;
    result.estimate = sum / static_cast<double>(reversals.size());
    if (reversals.size() >= 2) {
        double squares = 0;
        for (const double r : reversals)
            squares += (r - result.estimate) * (r - result.estimate);
        const double n = static_cast<double>(reversals.size());
        const double standardError = std::sqrt(squares / (n - 1) / n);
        result.low = result.estimate - kZ95 * standardError;
        result.high = result.estimate + kZ95 * standardError;
        result.hasInterval = true;
    }
    return result;
}

// Where the observer is right 79.4 % of the time, in log10 ms: what the staircase aims at.
double staircaseTarget(double thresholdMs)
{
    const PsychometricFunction f;
    const double share = std::cbrt(0.5);
    double low = std::log10(thresholdMs) - 1;
    double high = std::log10(thresholdMs) + 1;
    for (int i = 0; i < 60; ++i) {
        const double middle = (low + high) / 2;
        (f.probabilityRight(middle, std::log10(thresholdMs)) < share ? low : high) = middle;
    }
    return (low + high) / 2;
}

void BM_Quest32Trials(benchmark::State& state)
{
    const Display display{static_cast<double>(state.range(0)), true};
    double squares = 0;
    int held = 0;
    int runs = 0;
    int shown = 0;
    for (auto _ : state) {
        for (const double truth : kTruths) {
            for (std::uint32_t seed = 1; seed <= kRunsEach; ++seed) {
                const GlanceTrack track = simulateTrack(truth, display, kTrials, seed * 104729u + static_cast<std::uint32_t>(truth));
                const double error = track.quest().mean() - std::log10(truth);
                squares += error * error;
                const ThresholdEstimate estimate = track.estimate();
                held += estimate.lowMs <= truth && truth <= estimate.highMs;
                shown += track.quest().trials();
                ++runs;
            }
        }
    }
    state.counters["rms_log10"] = std::sqrt(squares / runs);
    state.counters["coverage"] = static_cast<double>(held) / runs;
    state.counters["trials_with_catch"] = static_cast<double>(shown) / runs;
    state.counters["runs"] = runs;
}
BENCHMARK(BM_Quest32Trials)->Arg(60)->Arg(144)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Staircase1Up3Down32Trials(benchmark::State& state)
{
    const Display display{static_cast<double>(state.range(0)), true};
    double squares = 0;
    int held = 0;
    int runs = 0;
    for (auto _ : state) {
        for (const double truth : kTruths) {
            const double target = staircaseTarget(truth);
            for (std::uint32_t seed = 1; seed <= kRunsEach; ++seed) {
                const StaircaseResult result =
                    runStaircase(truth, display, seed * 104729u + static_cast<std::uint32_t>(truth));
                squares += (result.estimate - target) * (result.estimate - target);
                held += result.hasInterval && result.low <= target && target <= result.high;
                ++runs;
            }
        }
    }
    state.counters["rms_log10"] = std::sqrt(squares / runs);
    state.counters["coverage"] = static_cast<double>(held) / runs;
    state.counters["runs"] = runs;
}
BENCHMARK(BM_Staircase1Up3Down32Trials)->Arg(60)->Arg(144)->Iterations(1)->Unit(benchmark::kMillisecond);

// One answer's update of the posterior and the next duration from it: what a trial costs.
void BM_QuestUpdateAndNext(benchmark::State& state)
{
    GlanceTrack track(Display{60, true}, GlanceTrack::kFirstPriorMs);
    RandomDraw draw(1);
    SimulatedObserver observer(120, 2);
    for (auto _ : state) {
        const TrialDuration duration = track.next(draw);
        track.answered(duration, duration.ms, observer.seesIt(duration.ms));
        benchmark::DoNotOptimize(track.estimate());
    }
}
BENCHMARK(BM_QuestUpdateAndNext)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
