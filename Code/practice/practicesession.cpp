/*
 * Leads the practice through a session's pictures, one step each: load the picture, choose its
 * span, wait for the flash, card and score, then advance. The session has one timer, shared by the
 * ready cue, the recall limit and the pause, and `waiting_` says which of them it is running for.
 * The practice reports its events here, and this class calls back into it for pictures, spans and
 * flashes. When no picture is left, `over_` is set and the practice is expected to look at it.
 * planPictures builds the list of pictures beforehand.
 */
#include "practice/practicesession.h"

#include <optional>
#include <utility>

#include "base/glanceerror.h"
#include "base/paths.h"
#include "practice/picturequeue.h"
#include "practice/practice.h"
#include "practice/reviewschedule.h"

namespace glancework {

PracticeSession::PracticeSession(Practice& practice, SessionElements& window, Session session)
    : practice_(practice), window_(window), session_(std::move(session))
{
}

void PracticeSession::begin()
{
    beginStep();
}

void PracticeSession::newPictureAsked()
{
    // In a pause the session has already advanced to the coming stage's first picture, so the step
    // only has to begin. Advancing again would skip that picture.
    if (waiting_ == Wait::Pause)
        beginStep();
    else
        nextStep();
}

bool PracticeSession::flashAsked()
{
    // The flash is already on its way when the cue ends, so a second press is ignored.
    if (waiting_ == Wait::ReadyCue)
        return false;
    // The ready cue goes before the picture's first flash, while its cover is shown.
    const ViewState& view = practice_.training_.view();
    if (plan().readyCue && view.isVisible(Element::BlankImage) && !view.timerEnabled) {
        waiting_ = Wait::ReadyCue;
        window_.showReadyCue(true);
        window_.startSessionTimer(kReadyCueMilliseconds);
        return false;
    }
    return true;
}

void PracticeSession::flashStarted()
{
    // The recall limit counts from the card: until then the picture may not be judged.
    if (plan().recallLimitSeconds <= 0)
        return;
    // The picture is flashed again while the limit was counting: that count is dropped, and a full
    // one starts with the next card.
    if (waiting_ == Wait::RecallLimit)
        stopWaiting();
    lockJudging(true);
    showStatus();
}

void PracticeSession::cardShown()
{
    prepareFollowing();
    if (plan().recallLimitSeconds <= 0)
        return;
    stopWaiting();
    waiting_ = Wait::RecallLimit;
    secondsLeft_ = plan().recallLimitSeconds;
    // Each tick starts the next one. With a limit of 3 the first two ticks leave 2 and 1, and the
    // third reaches 0 and unlocks judging, three seconds after the card.
    window_.startSessionTimer(1000);
    showStatus();
}

void PracticeSession::judged()
{
    prepareFollowing();
}

void PracticeSession::scored(ScoredPicture picture)
{
    // Recorded before nextStep advances, while the session still stands on the picture that was
    // scored.
    session_.scored(std::move(picture));
    nextStep();
}

void PracticeSession::endPause()
{
    beginStep();
}

void PracticeSession::timer()
{
    switch (waiting_) {
    case Wait::ReadyCue:
        // Cleared before the flash, so that nothing it calls back finds a cue still pending;
        // flashAsked would refuse in that state.
        waiting_ = Wait::Nothing;
        window_.showReadyCue(false);
        practice_.flash();
        break;
    case Wait::RecallLimit:
        if (--secondsLeft_ > 0) {
            window_.startSessionTimer(1000);
        } else {
            waiting_ = Wait::Nothing;
            lockJudging(false);
        }
        showStatus();
        break;
    case Wait::Pause:
        if (--secondsLeft_ > 0) {
            window_.startSessionTimer(1000);
            showStatus();
        } else {
            beginStep();
        }
        break;
    case Wait::Nothing:
        break;
    }
}

void PracticeSession::stop()
{
    stopWaiting();
    lockJudging(false);
}

void PracticeSession::beginStep()
{
    stopWaiting();
    lockJudging(false);
    followingPrepared_ = false;
    // A picture that cannot be loaded is skipped: the session goes on with the next, and then the
    // failure is reported.
    std::optional<GlanceError> failure;
    // Only the first failure is kept. If the third and fourth pictures fail and the fifth loads,
    // the fifth is shown and the message names the third.
    while (true) {
        const std::string path = session_.current().path;
        try {
            practice_.newPicture(&path);
            break;
        } catch (const GlanceError& error) {
            if (!failure)
                failure = GlanceError("The session skipped " + path + ": " + error.message());
            if (!session_.advance()) {
                // Set before throwing, so that whoever catches the error finds the session over.
                over_ = true;
                throw *failure;
            }
        }
    }
    // The span is chosen before the failure is thrown, so the step is complete even when an error
    // is reported.
    practice_.chooseSpan(stepSpan());
    if (failure)
        throw *failure;
}

void PracticeSession::nextStep()
{
    // Scoring ends with the step: a score key in a pause scores nothing.
    practice_.journal_.closeScoring();
    practice_.showJournalState();
    stopWaiting();
    if (!session_.advance()) {
        over_ = true;
        return;
    }
    // Asked after advancing, so it is about the coming picture. The pause therefore runs with the
    // session already on that picture, as newPictureAsked and nextSpan rely on.
    if (session_.beginsStage() && plan().pauseSeconds > 0) {
        waiting_ = Wait::Pause;
        secondsLeft_ = plan().pauseSeconds;
        window_.startSessionTimer(1000);
        showStatus();
        return;
    }
    beginStep();
}

void PracticeSession::prepareFollowing()
{
    if (followingPrepared_)
        return;
    // Set even when no picture follows. Both the card and the judgement call this, and the flag
    // keeps it to one request per step until beginStep clears it.
    followingPrepared_ = true;
    if (const SessionPicture* following = session_.following())
        practice_.prepareNextPicture(following->path);
}

// Safe to call with no wait under way: the cue and the timer are only touched if they were in use.
// Callers that start a new wait do this first, since it resets `waiting_`.
void PracticeSession::stopWaiting()
{
    if (waiting_ == Wait::ReadyCue)
        window_.showReadyCue(false);
    if (waiting_ != Wait::Nothing)
        window_.stopSessionTimer();
    waiting_ = Wait::Nothing;
}

void PracticeSession::lockJudging(bool locked)
{
    // The window is told only when the state changes, so beginStep and stop can unlock without
    // checking first.
    if (judgingLocked_ == locked)
        return;
    judgingLocked_ = locked;
    practice_.window_.pictureBox.allowJudging(!locked);
}

Span PracticeSession::stepSpan() const
{
    return spanOf(session_.current());
}

// The picture's own span comes first, then the journal's suggestion. A suggestion of full time is
// passed over, as is a missing one, for the starting span.
Span PracticeSession::spanOf(const SessionPicture& picture) const
{
    if (picture.span)
        return *picture.span;
    const std::optional<Span> suggested = practice_.journal_.suggestedSpan();
    return suggested && !suggested->isFullTime() ? *suggested : Span::atStart();
}

std::optional<Span> PracticeSession::nextSpan() const
{
    // The current picture is still to be shown during a pause, so its span is the next one.
    if (waiting_ == Wait::Pause)
        return stepSpan();
    if (const SessionPicture* following = session_.following(); following != nullptr && !over_)
        return spanOf(*following);
    return std::nullopt;
}

void PracticeSession::showStatus()
{
    if (waiting_ == Wait::Pause) {
        window_.showSessionStatus(session_.pauseStatus(secondsLeft_));
        return;
    }
    // The span chosen in the view takes precedence over the planned one, so a change made during
    // the step shows in the line.
    std::string status = session_.status(practice_.training_.view().chosenSpan.value_or(stepSpan()));
    // Between the flash and the card judging is locked but no limit is counting, so no seconds are
    // added then.
    if (judgingLocked_ && waiting_ == Wait::RecallLimit)
        status += std::string(kSessionLineSeparator) + "judge in " + std::to_string(secondsLeft_) + " s";
    window_.showSessionStatus(status);
}

std::vector<SessionPicture> planPictures(const SessionPlan& plan, const PictureLibrary& library,
                                         const std::vector<JournalRecord>& records, int today,
                                         const std::string& workingFolder, std::uint32_t seed,
                                         std::string& refused)
{
    std::vector<SessionPicture> pictures;
    if (plan.kind == SessionPlan::Kind::Review) {
        // A library removed or shrunk since takes its pictures with it.
        for (const ReviewItem& item : duePictures(records, today)) {
            const std::string path = workingFolder + "/Categories/" + item.library + "/" + item.picture;
            if (!isRegularFile(path))
                continue;
            std::optional<Span> span = Span::ofMilliseconds(item.spanMs);
            // A kept duration that gives no span, or gives full time, is replaced by the longest
            // flash, so each review picture is flashed.
            if (!span || span->isFullTime())
                span = Span::longestFlash();
            // Review pictures all carry stage 0, as a review has no stages of its own.
            pictures.push_back({path, span, 0});
        }
        if (pictures.empty())
            refused = "No picture is due for review today.";
        return pictures;
    }
    const std::string name = libraryName(library.FileDir);
    std::vector<int> numbers = libraryPictures(library.FileDir, library.NumberOfPix);
    if (numbers.empty()) {
        refused = "The library " + name + " has no pictures to practise with.";
        return pictures;
    }
    PictureQueue queue(std::move(numbers), name, records, seed);
    int stage = 0;
    for (const SessionStage& planned : plan.stages) {
        std::optional<Span> span;
        // For other kinds the span stays empty, and spanOf settles it when the picture's turn
        // comes, from the journal as it is by then.
        if (plan.kind == SessionPlan::Kind::Stages)
            span = planned.span;
        // Stages of 3 and 2 pictures give the stage numbers 0, 0, 0, 1, 1. One queue serves them
        // all, so the second stage carries on where the first stopped.
        for (int i = 0; i < planned.pictures; ++i)
            pictures.push_back({library.picturePath(queue.next()), span, stage});
        ++stage;
    }
    // Reached when the plan has no stages, or when none of them asks for a picture.
    if (pictures.empty())
        refused = "The plan " + plan.name + " has no pictures.";
    return pictures;
}

} // namespace glancework
