// An observer of known threshold for the glance test, answering as the test's own model says a
// person answers: right with the Weibull's chance at the duration shown, else one of the three
// other options. Seeded, so that every run of the tests and benchmarks sees the same answers.
#pragma once

#include <cmath>
#include <cstdint>

#include "glancetest/glancetrack.h"
#include "glancetest/quest.h"
#include "glancetest/randomdraw.h"

namespace glancework::testing {

class SimulatedObserver {
public:
    SimulatedObserver(double thresholdMs, std::uint32_t seed, PsychometricFunction function = {})
        : threshold_(std::log10(thresholdMs)), function_(function), draw_(seed)
    {
    }

    bool seesIt(double shownMs) { return draw_.chance(function_.probabilityRight(std::log10(shownMs), threshold_)); }

    // The option chosen (1 to 4) of a question whose right one is `correct`.
    int answer(int correct, double shownMs)
    {
        if (seesIt(shownMs))
            return correct;
        const int other = draw_.below(3) + 1;
        return other >= correct ? other + 1 : other;
    }

private:
    double threshold_; // log10 ms
    PsychometricFunction function_;
    RandomDraw draw_;
};

// One track driven by a simulated observer for a number of measuring trials (catch trials come
// on top, as in a run), each shown for exactly the frames asked.
inline GlanceTrack simulateTrack(double thresholdMs, Display display, int trials, std::uint32_t seed)
{
    GlanceTrack track(display, GlanceTrack::kFirstPriorMs);
    RandomDraw draw(seed);
    SimulatedObserver observer(thresholdMs, seed ^ 0x9E3779B9u);
    while (track.trials() < trials) {
        const TrialDuration duration = track.next(draw);
        track.answered(duration, duration.ms, observer.seesIt(duration.ms));
    }
    return track;
}

} // namespace glancework::testing
