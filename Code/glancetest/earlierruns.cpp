/*
 * Reduces journal trials to one estimate per run, pools the latest of those, and words how a new
 * threshold compares with the pool. All the arithmetic is on log10 of milliseconds, so differences
 * are ratios of durations. earlierRuns drops runs without a positive sd, which pooledEstimate
 * needs because it divides by the square of it.
 */
#include "glancetest/earlierruns.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace glancework {
namespace {

// The 95th percentile of the normal distribution: a 90 % interval spans twice this many SDs.
constexpr double kZ95 = 1.6448536;

double sdOf(double lowMs, double highMs)
{
    // An interval of 100 to 200 ms is 0.301 wide in log10, so its sd is about 0.0915.
    return (std::log10(highMs) - std::log10(lowMs)) / (2 * kZ95);
}

std::string wholeMs(double log10Ms)
{
    return std::to_string(static_cast<long>(std::lround(std::pow(10.0, log10Ms)))) + " ms";
}

} // namespace

std::vector<RunEstimate> earlierRuns(const std::vector<TrialRecord>& trials, const std::string& question,
                                     const std::string& mask, int maskMs, const std::string& leaving)
{
    std::vector<RunEstimate> runs;
    std::map<std::string, std::size_t> at;
    for (const TrialRecord& trial : trials) {
        if (trial.question != question || trial.mask != mask || trial.maskMs != maskMs || trial.run == leaving)
            continue;
        // The map gives each run its index in the vector, so runs keep the order in which their
        // first matching trial appears.
        auto [found, added] = at.try_emplace(trial.run, runs.size());
        if (added)
            runs.push_back({trial.run});
        RunEstimate& run = runs[found->second];
        if (!trial.answer)
            continue;
        run.time = trial.time;
        // Later answers overwrite earlier ones, so the last usable interval wins. An answer
        // without one leaves the previous estimate standing, and the checks keep log10 defined and
        // the sd above zero.
        if (trial.thresholdMs > 0 && trial.thresholdLowMs > 0 && trial.thresholdHighMs > trial.thresholdLowMs) {
            run.log10Ms = std::log10(trial.thresholdMs);
            run.sd = sdOf(trial.thresholdLowMs, trial.thresholdHighMs);
            run.lowMs = trial.thresholdLowMs;
            run.highMs = trial.thresholdHighMs;
        }
        if (!trial.catchTrial)
            ++run.trials;
    }
    std::erase_if(runs, [](const RunEstimate& run) { return run.trials < kFewestTrialsToPool || run.sd <= 0; });
    return runs;
}

std::optional<PooledEstimate> pooledEstimate(const std::vector<RunEstimate>& runs)
{
    if (runs.empty())
        return std::nullopt;
    const auto first = runs.end() - std::min<std::ptrdiff_t>(kRunsPooled, static_cast<std::ptrdiff_t>(runs.size()));
    double weights = 0;
    double sum = 0;
    for (auto run = first; run != runs.end(); ++run) {
        // Sds of 0.05 and 0.1 weigh 400 and 100, so the first run counts for four fifths and the
        // pooled sd is 1/sqrt(500), about 0.045.
        const double weight = 1.0 / (run->sd * run->sd);
        weights += weight;
        sum += weight * run->log10Ms;
    }
    return PooledEstimate{sum / weights, 1.0 / std::sqrt(weights), static_cast<int>(runs.end() - first)};
}

std::string comparedWithEarlier(const ThresholdEstimate& now, const std::optional<PooledEstimate>& earlier)
{
    if (!earlier)
        return "Your first run of this kind with this mask.";
    const std::string runs = earlier->runs == 1 ? "your last run" : "your last " + std::to_string(earlier->runs) + " runs";
    const std::string tail = runs + " with this mask (" + wholeMs(earlier->log10Ms) + ").";
    // Told apart only where the two differ by more than their uncertainty allows by chance (90 %).
    const double difference = std::log10(now.ms) - earlier->log10Ms;
    // Sds of 0.03 and 0.04 combine to 0.05, a margin of 0.082 in log10: against a pooled 160 ms,
    // below about 132 ms is quicker and above about 193 ms slower.
    const double sd = std::hypot(sdOf(now.lowMs, now.highMs), earlier->sd);
    if (difference < -kZ95 * sd)
        return "Quicker than " + tail;
    if (difference > kZ95 * sd)
        return "Slower than " + tail;
    return "About the same as " + tail;
}

} // namespace glancework
