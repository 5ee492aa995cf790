/*
 * Turns the belief about a threshold into durations the display can show, and answers back into
 * that belief. Choosing a duration changes nothing in the track; its answer does, so asking twice
 * without one draws on the same estimate. Callers deal in ms, QUEST in log10 ms.
 */
#include "glancetest/glancetrack.h"

#include <algorithm>
#include <cmath>

namespace glancework {

GlanceTrack::GlanceTrack(Display display, double priorMs, PsychometricFunction function)
    : display_(display), quest_(std::log10(priorMs), kPriorSd, function)
{
}

int GlanceTrack::longestFrames() const
{
    // A hair's tolerance, so that 2000 ms at exactly 60 Hz is 120 frames, not 119.
    return std::max(1, static_cast<int>(std::floor(kLongestMs / display_.frameMs() + 1e-9)));
}

TrialDuration GlanceTrack::inFrames(double ms) const
{
    // The nearer of the two whole frame counts on either side, as QUEST measures: in log10.
    const double frames = ms / display_.frameMs();
    int whole = static_cast<int>(std::floor(frames));
    // At 60 Hz, 24 ms is 1.44 frames: 0.158 above one frame and 0.143 below two in log10, so two
    // are shown. Below one frame the first test also keeps log10 from a zero.
    if (whole < 1 || std::log10(frames) - std::log10(whole) > std::log10(whole + 1) - std::log10(frames))
        ++whole;
    whole = std::clamp(whole, 1, longestFrames());
    return {whole, whole * display_.frameMs(), false};
}

TrialDuration GlanceTrack::next(RandomDraw& draw) const
{
    if (draw.chance(kCatchShare)) {
        // Rounded up so that the look lasts at least kCatchMs; the tolerance keeps 60 Hz at 60
        // frames, not 61.
        const int frames = static_cast<int>(std::ceil(kCatchMs / display_.frameMs() - 1e-9));
        return {frames, frames * display_.frameMs(), true};
    }
    return inFrames(std::pow(10.0, quest_.mean()));
}

void GlanceTrack::answered(const TrialDuration& asked, double shownMs, bool right)
{
    // A time of zero or less has no usable logarithm, so the duration asked stands in.
    quest_.update(std::log10(shownMs > 0 ? shownMs : asked.ms), right);
    if (asked.catchTrial) {
        ++catchTrials_;
        if (!right)
            ++catchMissed_;
    } else {
        ++trials_;
    }
}

bool GlanceTrack::finished() const
{
    if (trials_ >= kMostTrials)
        return true;
    return trials_ >= kFewestTrials && quest_.quantile(0.95) - quest_.quantile(0.05) < kNarrowEnough;
}

ThresholdEstimate GlanceTrack::estimate() const
{
    return {std::pow(10.0, quest_.mean()), std::pow(10.0, quest_.quantile(0.05)), std::pow(10.0, quest_.quantile(0.95))};
}

} // namespace glancework
