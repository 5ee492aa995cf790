// What the progress window shows of the glance test, worked out from the journal's trials: each
// kind of question's threshold run by run, and how often it was answered right at each duration
// beside the curve of the test's own model at the pooled threshold. A kind with one mask is one
// series; the same kind with another mask, or the same mask for another time, is another.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "glancetest/earlierruns.h"
#include "glancetest/questions.h"
#include "journal/journalstore.h"
#include "journal/trialrecord.h"

namespace glancework {

// One run's threshold for a kind: its estimate after its last answer.
struct RunThreshold {
    std::string run;
    // Days since 1970-01-01 of its last answer, with the local time of day as the fraction.
    double day = 0;
    double ms = 0;
    double lowMs = 0; // its 90 % interval
    double highMs = 0;
    int trials = 0; // answered, catch trials aside
};

// The answers given at durations near one another.
struct ShareRight {
    double ms = 0; // their durations' mean, in log10
    int answers = 0;
    int right = 0;

    double share() const { return static_cast<double>(right) / answers; }
};

struct CurvePoint {
    double ms = 0;
    double shareRight = 0;
};

struct GlanceSeries {
    QuestionKind kind = QuestionKind::Objects;
    std::string mask;
    int maskMs = 0;
    // "Objects"; with the mask where the progress holds more than one: "Objects, noise mask 100 ms".
    std::string caption;
    std::vector<RunThreshold> runs; // oldest first
    // The latest runs' thresholds pooled, as the next run's prior is.
    PooledEstimate pooled;
    // The pooled runs' answers binned by the duration shown, shortest first.
    std::vector<ShareRight> shares;
    // The model the test measures with, at the pooled threshold: from guessing to nearly always right.
    std::vector<CurvePoint> curve;
};

struct GlanceProgress {
    // Each kind in the order of kQuestionKinds, its masks in the order they were first used.
    std::vector<GlanceSeries> series;
    int answered = 0; // every answered trial, those of runs too short to count too
};

// Answers binned by duration fall into steps of this much log10 (a factor of 1.26)...
inline constexpr double kShareStep = 0.1;
// ...and a share of fewer answers is left out: it could only be 0, 1/2 or 1.
inline constexpr int kFewestAnswersInAShare = 3;

GlanceProgress glanceProgress(const std::vector<TrialRecord>& trials);

// The objects threshold that the training's suggested span heeds: the latest objects runs pooled,
// with the mask of the latest of them; none before a run of objects counts.
std::optional<double> objectsThresholdMs(const std::vector<TrialRecord>& trials);
// The same from a journal, which reads its objects trials alone.
std::optional<double> objectsThresholdIn(const JournalStore& journal);

} // namespace glancework
