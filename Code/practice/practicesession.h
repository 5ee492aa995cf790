// A practice session under way: its pictures step by step, the ready cue before a flash, the
// recall limit on the describe card and the pause between stages, each on the session's own
// timer, and its line outside the picture box. It drives the practice's own steps (a picture, a
// span, a flash) as the user's buttons would, so the same rules run as outside a session.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/timespan.h"
#include "journal/journalrecord.h"
#include "practice/session.h"
#include "practice/sessionelements.h"
#include "sessionplans/sessionplan.h"
#include "training/picturelibrary.h"

namespace glancework {

class Practice;

class PracticeSession {
public:
    PracticeSession(Practice& practice, SessionElements& window, Session session);

    const Session& session() const { return session_; }
    const SessionPlan& plan() const { return session_.plan(); }
    // The session has shown its last picture, or none of the rest could be loaded: the practice
    // ends it.
    bool over() const { return over_; }

    // The first picture under the cover, its span chosen.
    void begin();
    // "Get a new picture": this picture is skipped, or the pause ends early.
    void newPictureAsked();
    // The flash button: whether the practice flashes now. With a ready cue the session shows the
    // cue first and flashes itself when it has been seen.
    bool flashAsked();
    // A flash began: while the recall limit runs, the picture may not be judged.
    void flashStarted();
    // The describe card is up after a flash.
    void cardShown();
    bool judgingLocked() const { return judgingLocked_; }
    // The picture was judged: the next one can be decoded ahead.
    void judged();
    // The judged picture was scored: on to the next.
    void scored(ScoredPicture picture);
    // A pause before a stage is under way; F ends it.
    bool pausing() const { return waiting_ == Wait::Pause; }
    void endPause();
    // The session's timer ran out.
    void timer();
    // The session ends: its timer, ready cue and judging lock are let go of.
    void stop();
    // The session's line, as the span chosen and the waits stand now.
    void showStatus();
    // The span the session's next picture is flashed at (the stage's first, in the pause before
    // it); none after the last picture.
    std::optional<Span> nextSpan() const;

private:
    // What the session waits for, on its own timer.
    enum class Wait { Nothing, ReadyCue, RecallLimit, Pause };

    void beginStep();
    // After a score or a skip: the next picture, or first the pause before its stage.
    void nextStep();
    // The picture after the current one is known: it can be decoded ahead.
    void prepareFollowing();
    void stopWaiting();
    void lockJudging(bool locked);
    // The span the current picture is flashed at, or this one.
    Span stepSpan() const;
    Span spanOf(const SessionPicture& picture) const;

    Practice& practice_;
    SessionElements& window_;
    Session session_;
    Wait waiting_ = Wait::Nothing;
    // Of the recall limit or the pause.
    int secondsLeft_ = 0;
    bool judgingLocked_ = false;
    bool followingPrepared_ = false;
    bool over_ = false;
};

// The pictures a session of this plan shows: of the chosen library, drawn from its queue so that
// pictures seen least lately come first (for Review, the pictures due today, of every library,
// that are still there). Empty, and `refused` says why, when there are none.
std::vector<SessionPicture> planPictures(const SessionPlan& plan, const PictureLibrary& library,
                                         const std::vector<JournalRecord>& records, int today,
                                         const std::string& workingFolder, std::uint32_t seed,
                                         std::string& refused);

} // namespace glancework
