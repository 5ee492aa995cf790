// What the practice asks of the window beyond the training rules' element operations: the
// controls beside the layout (the score row, "Next:", the journal's notice) and the countdown's
// finer settings.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "base/timespan.h"
#include "training/elementoperations.h"

namespace glancework {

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
};

} // namespace glancework
