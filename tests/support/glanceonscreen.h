// The glance test as the timing benchmarks and the end-to-end test drive the real program: scene
// parts whose scenes and masks are told apart on screen, earlier runs in the journal that set a
// run's first trial to a chosen number of frames, and the ready field, a trial's scene and mask and
// the question as the X display shows them.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "xsession.h"

namespace glancework::testing {

// folder/Scenery: flat cut-outs on a background of large red and blue squares, so that no scene
// shows the ready field's mark or the plain field's grey, and its mask differs from it almost
// everywhere.
void makeTimingScenery(const std::string& folder);

// Three earlier runs of the count question, each of ten answers, whose estimate was `frames`
// frames at 60 Hz: a run's first trial shows its scene that long (a catch trial aside).
void writeEarlierRuns(const std::string& journalPath, int frames);

// Polls the condition, `pause` apart, until it holds or `end` passes; whether it held.
bool until(const std::function<bool()>& condition, std::chrono::steady_clock::time_point end,
           std::chrono::microseconds pause);

// What the picture box (its top-left corner at `box`, 480 x 360) shows, told apart from any scene:
// the ready field's mark in its middle, with a light rim, on a plain grey;
bool glanceReadyUp(XClient& x, Point box);
// the question's four options in a row, each with a white margin left of its picture, on the
// plain field.
bool glanceQuestionUp(XClient& x, Point box);

// One trial's scene and mask as seen on the display.
struct GlanceTrialSeen {
    std::chrono::steady_clock::time_point sceneSeen, maskSeen;
};

// Waits for the ready field in the picture box (its top-left corner at `box`, 480 x 360), then
// for the scene, then for the mask; none when one of them did not come within the timeout.
std::optional<GlanceTrialSeen> seeGlanceTrial(XClient& x, Point box, std::chrono::milliseconds timeout,
                                              std::chrono::microseconds pause = {});
// Waits for the question over the picture box.
bool waitForGlanceQuestion(XClient& x, Point box, std::chrono::milliseconds timeout);

} // namespace glancework::testing
