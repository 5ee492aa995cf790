// What the user's earlier glance test runs measured, read from the journal's trials: each run's
// last estimate for a kind of question and a mask (a progress chart's points), and those of the
// latest runs pooled, for the next run's prior and to compare a run with. A threshold depends on the mask that followed the
// scene, so runs with another mask (or the same one for another time) are never pooled.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "glancetest/glancetrack.h"
#include "journal/trialrecord.h"

namespace glancework {

struct RunEstimate {
    std::string run;
    std::string time{}; // its last answer's
    double log10Ms = 0; // its last estimate
    double sd = 0;      // in log10, from its 90 % interval
    double lowMs = 0;   // that interval
    double highMs = 0;
    int trials = 0;     // answered, catch trials aside
};

struct PooledEstimate {
    double log10Ms = 0;
    double sd = 0;
    int runs = 0;
};

// A run with fewer answers than this measured too little to count.
inline constexpr int kFewestTrialsToPool = 10;
// The latest runs pooled: the user's threshold moves as they practise.
inline constexpr int kRunsPooled = 3;

// The runs of this kind of question ("objects") with this mask, oldest first, but the run
// `leaving` and runs that measured too little.
std::vector<RunEstimate> earlierRuns(const std::vector<TrialRecord>& trials, const std::string& question,
                                     const std::string& mask, int maskMs, const std::string& leaving = {});
// The latest runs' estimates pooled, each weighted by its precision; none without any.
std::optional<PooledEstimate> pooledEstimate(const std::vector<RunEstimate>& runs);

// A short sentence that compares a run's estimate with the pooled earlier ones: "Quicker than
// your last 3 runs with this mask (160 ms)."
std::string comparedWithEarlier(const ThresholdEstimate& now, const std::optional<PooledEstimate>& earlier);

} // namespace glancework
