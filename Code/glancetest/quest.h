// QUEST (Watson & Pelli, 1983): a Bayesian estimate of a threshold on a grid. The belief about
// the threshold is a density over the grid; each answer multiplies it by the chance of that
// answer under each threshold. Intensities and thresholds are log10 of a duration in ms.
#pragma once

#include <vector>

namespace glancework {

// The chance of a right answer at an intensity, for an observer of a threshold: a Weibull
// function that rises from guessing to nearly always right, and lapses (a blink, a slip) that
// turn a share of answers into guesses.
struct PsychometricFunction {
    double guess = 0.25;  // four options
    double lapse = 0.02;
    double slope = 3.5;   // Weibull's beta, per log10 unit
    // The share of right answers at the threshold: what "the threshold" means.
    double thresholdShare = 0.75;

    double probabilityRight(double intensity, double threshold) const;
    // Where the function is steepest, less the threshold: the Weibull's own threshold lies this
    // far from ours.
    double offset() const;
};

class Quest {
public:
    // The grid: 1 ms to 10 s in steps of 0.005 log10 (about 1 %), far finer than the estimate.
    static constexpr double kGridLow = 0.0;
    static constexpr double kGridHigh = 4.0;
    static constexpr double kGridStep = 0.005;

    // A Gaussian prior, in log10 ms.
    Quest(double priorMean, double priorSd, PsychometricFunction function = {});

    void update(double intensity, bool right);

    double mean() const;
    double sd() const;
    // The intensity below which the threshold lies with this probability.
    double quantile(double probability) const;
    int trials() const { return trials_; }
    const PsychometricFunction& function() const { return function_; }

private:
    // The density over the grid, normalized.
    std::vector<double> density() const;

    PsychometricFunction function_;
    double offset_;
    std::vector<double> logDensity_; // up to a constant, so that hundreds of answers do not underflow
    int trials_ = 0;
};

} // namespace glancework
