/*
 * Keeps a belief about a threshold as log weights on a fixed grid, starting from a Gaussian and
 * adding the log chance of each answer. The mean, spread and quantiles are worked out afresh from
 * those weights when asked for, so nothing cached can go stale, but each call walks the whole
 * grid.
 */
#include "glancetest/quest.h"

#include <algorithm>
#include <cmath>

namespace glancework {
namespace {

constexpr int gridSize()
{
    // 801 points, both ends included; the 0.5 rounds to the nearest step in case the division
    // falls just short of 800.
    return static_cast<int>((Quest::kGridHigh - Quest::kGridLow) / Quest::kGridStep + 0.5) + 1;
}

double gridPoint(int i)
{
    return Quest::kGridLow + i * Quest::kGridStep;
}

// The chance of a right answer at an intensity this far above the Weibull's own threshold.
double chanceRight(const PsychometricFunction& f, double above)
{
    const double seen = 1.0 - (1.0 - f.guess) * std::exp(-std::pow(10.0, f.slope * above));
    // With the default values this runs from 0.25 far below the threshold to 0.985 far above it.
    return f.lapse * f.guess + (1.0 - f.lapse) * seen;
}

} // namespace

double PsychometricFunction::offset() const
{
    // Solve probabilityRight(t, t) = thresholdShare for the Weibull's own threshold.
    const double stillWrong = (1.0 - (thresholdShare - lapse * guess) / (1.0 - lapse)) / (1.0 - guess);
    return std::log10(-std::log(stillWrong)) / slope;
}

double PsychometricFunction::probabilityRight(double intensity, double threshold) const
{
    return chanceRight(*this, intensity - threshold + offset());
}

Quest::Quest(double priorMean, double priorSd, PsychometricFunction function)
    : function_(function), offset_(function.offset()), logDensity_(static_cast<std::size_t>(gridSize()))
{
    for (int i = 0; i < gridSize(); ++i) {
        const double z = (gridPoint(i) - priorMean) / priorSd;
        logDensity_[static_cast<std::size_t>(i)] = -0.5 * z * z;
    }
}

void Quest::update(double intensity, bool right)
{
    for (int i = 0; i < gridSize(); ++i) {
        const double p = chanceRight(function_, intensity - gridPoint(i) + offset_);
        // The guess and lapse shares keep p away from 0 and 1, so the logarithm stays finite and
        // one surprising answer cannot rule a threshold out for good.
        logDensity_[static_cast<std::size_t>(i)] += std::log(right ? p : 1.0 - p);
    }
    ++trials_;
}

std::vector<double> Quest::density() const
{
    // Taking the top off first makes the largest weight exp(0) = 1, so the sum cannot vanish
    // however negative the logs have become.
    const double top = *std::max_element(logDensity_.begin(), logDensity_.end());
    std::vector<double> density(logDensity_.size());
    double sum = 0;
    for (std::size_t i = 0; i < density.size(); ++i)
        sum += density[i] = std::exp(logDensity_[i] - top);
    for (double& value : density)
        value /= sum;
    return density;
}

double Quest::mean() const
{
    const std::vector<double> p = density();
    double mean = 0;
    for (int i = 0; i < gridSize(); ++i)
        mean += p[static_cast<std::size_t>(i)] * gridPoint(i);
    return mean;
}

double Quest::sd() const
{
    const std::vector<double> p = density();
    const double m = mean();
    double variance = 0;
    for (int i = 0; i < gridSize(); ++i)
        variance += p[static_cast<std::size_t>(i)] * (gridPoint(i) - m) * (gridPoint(i) - m);
    return std::sqrt(variance);
}

double Quest::quantile(double probability) const
{
    // Each grid point's mass spread evenly over its step, so that the quantile moves smoothly.
    const std::vector<double> p = density();
    double below = 0;
    for (int i = 0; i < gridSize(); ++i) {
        const double mass = p[static_cast<std::size_t>(i)];
        // Reaching the probability halfway through a point's mass gives the point itself; at the
        // start of the mass, half a step lower. The test for mass avoids dividing by zero.
        if (below + mass >= probability && mass > 0)
            return gridPoint(i) - kGridStep / 2 + kGridStep * (probability - below) / mass;
        below += mass;
    }
    // Reached when rounding leaves the sum just short of a probability at or near 1.
    return kGridHigh;
}

} // namespace glancework
