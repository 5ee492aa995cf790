// One kind of question's measure in a glance test run: QUEST, the durations it asks for in whole
// frames of the display, the catch trials among them, and when it has measured enough.
#pragma once

#include "glancetest/quest.h"
#include "glancetest/randomdraw.h"

namespace glancework {

// The display the scenes are shown on.
struct Display {
    double refreshHz = 60;
    // false: the rate could not be read, and 60 Hz is assumed.
    bool rateRead = false;

    double frameMs() const { return 1000.0 / refreshHz; }
};

// How long a trial shows its scene: a whole number of frames.
struct TrialDuration {
    int frames = 0;
    double ms = 0;
    // A long look, to catch lapses of attention rather than to measure.
    bool catchTrial = false;
};

// The threshold in ms with its 90 % interval.
struct ThresholdEstimate {
    double ms = 0;
    double lowMs = 0;
    double highMs = 0;
};

class GlanceTrack {
public:
    // A first run's prior: 200 ms, give or take a factor of three (0.5 log10).
    static constexpr double kFirstPriorMs = 200;
    static constexpr double kPriorSd = 0.5;
    // Nothing is shown longer: two seconds is no glance. At least one frame is always shown.
    static constexpr double kLongestMs = 2000;
    // About one trial in ten shows its scene for a second or more, so that a wrong answer to
    // it tells of a lapse. Its answer updates QUEST as any other, at the duration it had.
    static constexpr double kCatchShare = 0.1;
    static constexpr double kCatchMs = 1000;
    // A track ends once its 90 % interval is narrower than this (in log10, a factor of 1.41)
    // after at least kFewestTrials, or after kMostTrials; catch trials count for neither.
    static constexpr double kNarrowEnough = 0.15;
    static constexpr int kFewestTrials = 20;
    static constexpr int kMostTrials = 40;

    // priorMs: the centre of the prior, kFirstPriorMs for a first run.
    GlanceTrack(Display display, double priorMs, PsychometricFunction function = {});

    // The next trial's duration: QUEST's mean, in the nearest whole number of frames; or, drawn
    // about one time in ten, a catch trial's.
    TrialDuration next(RandomDraw& draw) const;
    // The duration asked for as whole frames: at least one, at most the longest duration.
    TrialDuration inFrames(double ms) const;
    // The answer to a trial, whose scene was on screen for shownMs.
    void answered(const TrialDuration& asked, double shownMs, bool right);

    bool finished() const;
    ThresholdEstimate estimate() const;
    const Quest& quest() const { return quest_; }
    int trials() const { return trials_; } // answered, catch trials aside
    int catchTrials() const { return catchTrials_; }
    int catchMissed() const { return catchMissed_; }
    int longestFrames() const;

private:
    Display display_;
    Quest quest_;
    int trials_ = 0;
    int catchTrials_ = 0;
    int catchMissed_ = 0;
};

} // namespace glancework
