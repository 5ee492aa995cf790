#include "glancetest/glanceprogress.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include "glancetest/glancetrack.h"
#include "glancetest/quest.h"
#include "journal/journaltime.h"

namespace glancework {
namespace {

// The curve is drawn in steps this fine (log10), far finer than the chart's pixels show.
constexpr double kCurveStep = 0.02;
// It starts this far below the threshold (log10, a quarter), where answers are guesses.
constexpr double kCurveBelow = 0.6;

struct MaskedKind {
    std::string question;
    std::string mask;
    int maskMs = 0;

    auto operator<=>(const MaskedKind&) const = default;
};

MaskedKind maskedKindOf(const TrialRecord& trial)
{
    return {trial.question, trial.mask, trial.maskMs};
}

// Days since 1970-01-01 of a journal time ("2026-06-17T14:03:22+02:00"), its local time of day
// the fraction; none for a time that does not begin with a date.
std::optional<double> dayOf(const std::string& time)
{
    const std::optional<int> day = dayNumber(time);
    if (!day)
        return std::nullopt;
    const auto digits = [&](std::size_t at) {
        if (time.size() < at + 2 || !std::isdigit(static_cast<unsigned char>(time[at])) ||
            !std::isdigit(static_cast<unsigned char>(time[at + 1])))
            return 0;
        return (time[at] - '0') * 10 + (time[at + 1] - '0');
    };
    return *day + (digits(11) * 3600 + digits(14) * 60 + digits(17)) / 86400.0;
}

// What a trial's answer tells of: the duration QUEST took it at.
double shownOrAsked(const TrialRecord& trial)
{
    return trial.shownMs && *trial.shownMs > 0 ? *trial.shownMs : trial.requestedMs;
}

std::vector<ShareRight> sharesOf(const std::vector<TrialRecord>& trials, const MaskedKind& kind,
                                 const std::set<std::string>& runs)
{
    struct Bin {
        double log10Sum = 0;
        int answers = 0;
        int right = 0;
    };
    std::map<long, Bin> bins;
    for (const TrialRecord& trial : trials) {
        if (!trial.answer || maskedKindOf(trial) != kind || !runs.contains(trial.run) || shownOrAsked(trial) <= 0)
            continue;
        const double log10Ms = std::log10(shownOrAsked(trial));
        // A hair's tolerance, so that 100 ms measured as 99.99 falls with 100 ms.
        Bin& bin = bins[std::lround(std::floor(log10Ms / kShareStep + 1e-3))];
        bin.log10Sum += log10Ms;
        ++bin.answers;
        bin.right += trial.right ? 1 : 0;
    }
    std::vector<ShareRight> shares;
    for (const auto& [step, bin] : bins) {
        if (bin.answers >= kFewestAnswersInAShare)
            shares.push_back({std::pow(10.0, bin.log10Sum / bin.answers), bin.answers, bin.right});
    }
    return shares;
}

std::vector<CurvePoint> curveAt(double thresholdLog10, const std::vector<ShareRight>& shares)
{
    double from = thresholdLog10 - kCurveBelow;
    double to = std::log10(GlanceTrack::kLongestMs);
    if (!shares.empty()) {
        from = std::min(from, std::log10(shares.front().ms));
        to = std::max(to, std::log10(shares.back().ms));
    }
    const PsychometricFunction model;
    std::vector<CurvePoint> curve;
    const int steps = static_cast<int>(std::ceil((to - from) / kCurveStep));
    for (int i = 0; i <= steps; ++i) {
        const double at = std::min(to, from + i * kCurveStep);
        curve.push_back({std::pow(10.0, at), model.probabilityRight(at, thresholdLog10)});
    }
    return curve;
}

// Each kind and mask the trials hold, the kinds in their order, the masks as first used.
std::vector<MaskedKind> maskedKinds(const std::vector<TrialRecord>& trials)
{
    std::vector<MaskedKind> kinds;
    for (const QuestionKind kind : kQuestionKinds) {
        for (const TrialRecord& trial : trials) {
            if (trial.question == questionKindName(kind) &&
                std::find(kinds.begin(), kinds.end(), maskedKindOf(trial)) == kinds.end())
                kinds.push_back(maskedKindOf(trial));
        }
    }
    return kinds;
}

std::string maskCaption(const MaskedKind& kind)
{
    if (kind.mask.empty())
        return "no mask";
    return kind.mask + " mask " + std::to_string(kind.maskMs) + " ms";
}

} // namespace

GlanceProgress glanceProgress(const std::vector<TrialRecord>& trials)
{
    GlanceProgress progress;
    progress.answered = static_cast<int>(
        std::count_if(trials.begin(), trials.end(), [](const TrialRecord& trial) { return trial.answer.has_value(); }));
    std::set<std::pair<std::string, int>> masks;
    for (const MaskedKind& kind : maskedKinds(trials)) {
        const std::vector<RunEstimate> runs = earlierRuns(trials, kind.question, kind.mask, kind.maskMs);
        const std::optional<PooledEstimate> pooled = pooledEstimate(runs);
        if (!pooled)
            continue;
        GlanceSeries series;
        series.kind = *questionKindNamed(kind.question);
        series.mask = kind.mask;
        series.maskMs = kind.maskMs;
        series.caption = questionKindWords(series.kind).many;
        series.pooled = *pooled;
        for (const RunEstimate& run : runs) {
            if (const std::optional<double> day = dayOf(run.time))
                series.runs.push_back({run.run, *day, std::pow(10.0, run.log10Ms), run.lowMs, run.highMs, run.trials});
        }
        std::set<std::string> pooledRuns;
        for (auto run = runs.end() - pooled->runs; run != runs.end(); ++run)
            pooledRuns.insert(run->run);
        series.shares = sharesOf(trials, kind, pooledRuns);
        series.curve = curveAt(pooled->log10Ms, series.shares);
        masks.insert({kind.mask, kind.maskMs});
        progress.series.push_back(std::move(series));
    }
    if (masks.size() > 1) {
        for (GlanceSeries& series : progress.series)
            series.caption += ", " + maskCaption({{}, series.mask, series.maskMs});
    }
    return progress;
}

namespace {

std::optional<PooledEstimate> objectsPooled(const std::vector<TrialRecord>& trials)
{
    const std::string objects = questionKindName(QuestionKind::Objects);
    // The runs that count, of every mask; the latest of them gives the mask.
    std::map<std::string, MaskedKind> counted;
    for (const MaskedKind& kind : maskedKinds(trials)) {
        if (kind.question != objects)
            continue;
        for (const RunEstimate& run : earlierRuns(trials, kind.question, kind.mask, kind.maskMs))
            counted.emplace(run.run, kind);
    }
    for (auto trial = trials.rbegin(); trial != trials.rend(); ++trial) {
        const auto found = counted.find(trial->run);
        if (trial->question != objects || found == counted.end())
            continue;
        const MaskedKind& kind = found->second;
        return pooledEstimate(earlierRuns(trials, kind.question, kind.mask, kind.maskMs));
    }
    return std::nullopt;
}

std::optional<double> thresholdOf(const std::optional<PooledEstimate>& pooled)
{
    return pooled ? std::optional(std::pow(10.0, pooled->log10Ms)) : std::nullopt;
}

} // namespace

std::optional<double> objectsThresholdMs(const std::vector<TrialRecord>& trials)
{
    return thresholdOf(objectsPooled(trials));
}

std::optional<double> objectsThresholdIn(const JournalStore& journal)
{
    // It is read as the journal opens, at start: the newest trials first, more of them only until
    // the runs pooled lie wholly among them, so that a year of runs is not read at every start.
    for (std::size_t count = 256;; count *= 4) {
        const std::vector<TrialRecord> trials =
            journal.latestTrialsOfQuestion(questionKindName(QuestionKind::Objects), count);
        const std::optional<PooledEstimate> pooled = objectsPooled(trials);
        // The oldest run read may have begun earlier and show too few answers to count; then fewer
        // runs are pooled than are there, and more trials are read.
        if (trials.size() < count || (pooled && pooled->runs == kRunsPooled))
            return thresholdOf(pooled);
    }
}

} // namespace glancework
