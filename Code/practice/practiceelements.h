// What the practice asks of the window beyond the training rules' element operations: the
// controls beside the layout (the score row, "Next:", the journal's notice, a session's status),
// the countdown's finer settings and a session's timer.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/timespan.h"
#include "jpeg/picture.h"
#include "practice/session.h"
#include "training/elementoperations.h"

namespace glancework {

class Sketch;

// What the recall pad is for at a moment of the cycle.
enum class RecallStage {
    Waiting,   // nothing flashed yet to recall: the pad shows what it holds, read only
    Recalling, // after a flash: describe and sketch
    Comparing, // judged: the sketch beside the picture and over it; the description still open
};

// How the pad comes up, if at all.
enum class RecallShow {
    AsItIs,   // shown or not, as it was
    Beside,   // shown beside the window, the keyboard left where it was
    Focused,  // shown with its text box taking the keyboard
};

struct RecallView {
    RecallStage stage = RecallStage::Waiting;
    RecallShow show = RecallShow::AsItIs;
    // Comparing: the judged picture.
    std::shared_ptr<const Picture> picture;
};

class PracticeElements : public ElementOperations {
public:
    // The time span list shows this item as chosen, as a choice there would.
    virtual void selectSpan(Span span) = 0;
    // The score row: shown while the judged picture can be scored, with the score it was given.
    virtual void showScoring(bool open, std::optional<int> score) = 0;
    // "Next: …", the span to try next; none leaves it hidden.
    virtual void showNextSpan(std::optional<Span> span) = 0;
    // One sentence about the journal; empty hides it.
    virtual void showNotice(const std::string& notice) = 0;
    // The countdown delivers its expiry this much before its deadline, so that the describe card
    // is on screen on time.
    virtual void setCountdownLead(std::chrono::steady_clock::duration lead) = 0;
    // The countdown just started times a flash whose picture has just reached the screen: where
    // the display reports its frames, the card is locked to whole frames after the picture.
    virtual void lockToFrames(int milliseconds) = 0;
    // The cover, the picture and the card fill the largest 4:3 box of the screen, on a dark
    // surround, or go back to the window's picture box.
    virtual void setFullScreen(bool fullScreen) = 0;

    // The line outside the picture box that says where a practice session is; empty hides it.
    virtual void showSessionStatus(const std::string& status) = 0;
    // The ready cue: a fixation mark in the middle of the cover, where the picture will come.
    virtual void showReadyCue(bool shown) = 0;
    // Whether "Judge your results" can be pressed; not while a session's recall limit runs.
    virtual void allowJudging(bool allowed) = 0;
    // One expiry of the session's own timer after this long (the ready cue, the recall limit's
    // countdown, the pause between stages), replacing any pending one; the window reports it by
    // calling Practice::sessionTimer().
    virtual void startSessionTimer(int milliseconds) = 0;
    virtual void stopSessionTimer() = 0;
    // A session is over: what was scored in it, for the review.
    virtual void sessionEnded(const SessionReview& review) = 0;
    // "Describe…", which opens the recall pad: offered while the describe card is up.
    virtual void offerDescribe(bool offered) = 0;
    virtual void showRecall(const RecallView& view) = 0;
    // A new attempt: the pad starts empty, without the last one's undo history.
    virtual void clearRecall() = 0;
    // The description the pad shows was not taken: it goes back to the one taken last, and the
    // message says why.
    virtual void refuseDescription(const std::string& message) = 0;
    // Writes the sketch as the PNG file `name` in `folder`, away from the thread that paints;
    // the practice hears how it went through Practice::sketchWritten, with the record.
    virtual void writeSketch(const Sketch& sketch, const std::string& folder, const std::string& name,
                             std::int64_t record) = 0;
};

} // namespace glancework
