// What a glance test run asks of the window: compose a scene, show it for whole frames and mask
// it, ask the question, and show the results. Each request is answered by one call back into
// the run (GlanceRun::composed, flashed, answered), so the run is driven event by event.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "glancetest/glancetrack.h"
#include "glancetest/questions.h"

namespace glancework {

// One trial's showing: a composed scene (the last one composed) or a library picture, for a
// whole number of frames, then the mask.
struct Flash {
    int trial = 0; // the run's trials numbered from 1
    QuestionKind kind = QuestionKind::Objects;
    int frames = 0;
    double ms = 0; // what the frames last
    bool catchTrial = false;
    std::string picture{}; // a library picture's path; empty: the composed scene
    std::string mask{};
    int maskMs = 0;
};

// A kind's result, for the end of the run.
struct KindResult {
    QuestionKind kind = QuestionKind::Objects;
    // Whether there is a measure: a kind that could not be asked, or that was never answered,
    // has none.
    bool measured = false;
    ThresholdEstimate estimate;
    int trials = 0; // answered, catch trials aside
    int catchTrials = 0;
    int catchMissed = 0;
    // "Objects seen at a glance: 142 ms, 90 % between 118 and 171 ms, 31 trials"
    std::string sentence;
    // How it compares with the last runs of the kind with the same mask; empty without a measure.
    std::string comparison;
};

class GlanceElements {
public:
    virtual ~GlanceElements() = default;

    // Compose a scene of this many objects as the request asks, from this seed; off screen.
    virtual void composeScene(const SceneRequest& request, int objects, std::uint32_t seed) = 0;
    // Show the scene or picture for the frames asked, at once followed by the mask.
    virtual void flash(const Flash& flash) = 0;
    // The question, answered with the keys 1 to 4 or a click on an option.
    virtual void ask(const Question& question) = 0;
    // The run is over: each kind's result, in the order the kinds were given.
    virtual void showResults(const std::vector<KindResult>& results) = 0;
    // One sentence about the journal (trials are not being saved, and why); empty hides it.
    virtual void showNotice(const std::string& notice) = 0;
};

} // namespace glancework
