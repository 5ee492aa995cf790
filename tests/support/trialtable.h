// Glance test trials as the journal keeps them, made up for tests: a run of one kind of question
// with one mask, whose estimate after its last answer is the one given. Shared by the tests of
// the glance test's progress, the suggested span and the progress window.
#pragma once

#include <string>
#include <vector>

#include "journal/trialrecord.h"

namespace glancework::testing {

struct MadeUpRun {
    std::string run = "run-1";
    std::string question = "objects";
    std::string time = "2026-12-17T18:00:00+01:00"; // every answer's
    // The estimate after the last answer; earlier answers leave another one (200 ms, 100 to 400).
    double thresholdMs = 100;
    double lowMs = 80;
    double highMs = 125;
    int answered = 12; // catch trials aside
    double shownMs = 100;
    std::string mask = "noise";
    int maskMs = 100;
};

// Its trials: three answers in four right, the last one right, and after them one shown and
// never answered (the run ended), which changes nothing.
inline std::vector<TrialRecord> trialsOf(const MadeUpRun& made)
{
    std::vector<TrialRecord> trials;
    for (int i = 1; i <= made.answered + 1; ++i) {
        TrialRecord trial;
        trial.time = made.time;
        trial.run = made.run;
        trial.question = made.question;
        trial.composerVersion = 1;
        trial.seed = static_cast<unsigned>(i);
        trial.frames = 6;
        trial.requestedMs = made.shownMs;
        trial.shownMs = made.shownMs;
        trial.refreshHz = 60;
        trial.refreshRead = true;
        trial.mask = made.mask;
        trial.maskMs = made.maskMs;
        trial.options = {"a", "b", "c", "d"};
        trial.correct = 1;
        if (i <= made.answered) {
            trial.right = i % 4 != 1 || i == made.answered;
            trial.answer = trial.right ? 1 : 2;
            trial.responseMs = 800;
        }
        const bool last = i >= made.answered;
        trial.thresholdMs = last ? made.thresholdMs : 200;
        trial.thresholdLowMs = last ? made.lowMs : 100;
        trial.thresholdHighMs = last ? made.highMs : 400;
        trials.push_back(trial);
    }
    return trials;
}

inline void append(std::vector<TrialRecord>& trials, const std::vector<TrialRecord>& more)
{
    trials.insert(trials.end(), more.begin(), more.end());
}

} // namespace glancework::testing
