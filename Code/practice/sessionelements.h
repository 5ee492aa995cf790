// What the practice asks of the window's session controls: the session window, the session's line
// and ready cue, its own timer, and the review at its end.
#pragma once

#include <string>

#include "practice/session.h"

namespace glancework {

class SessionElements {
public:
    virtual ~SessionElements() = default;

    // The session window, its plans read afresh, for the chosen library and the pictures due.
    virtual void showSessionWindow(const std::string& libraryName, int duePictures) = 0;
    // A session started: the session and review windows go, and the keys come back to the window.
    virtual void sessionStarted() = 0;
    // Why the plan did not start, in the session window, with the plan chosen there.
    virtual void refuseSession(const std::string& why, const std::string& planName) = 0;
    // The line outside the picture box that says where a practice session is; empty hides it.
    virtual void showSessionStatus(const std::string& status) = 0;
    // The ready cue: a fixation mark in the middle of the cover, where the picture will come.
    virtual void showReadyCue(bool shown) = 0;
    // One expiry of the session's own timer after this long (the ready cue, the recall limit's
    // countdown, the pause between stages), replacing any pending one; the window reports it by
    // calling Practice::SessionTimerTimer().
    virtual void startSessionTimer(int milliseconds) = 0;
    virtual void stopSessionTimer() = 0;
    // A session is over: what was scored in it, for the review.
    virtual void sessionEnded(const SessionReview& review) = 0;
};

} // namespace glancework
