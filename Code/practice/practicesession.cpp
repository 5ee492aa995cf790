// The practice's sessions: a plan's pictures drawn step by step from its queue (or the pictures
// due for review), the ready cue, the recall limit and the pause on the session's timer, and the
// review when the session ends. The same rules run as outside a session.
#include "practice/practice.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/glanceerror.h"
#include "base/paths.h"
#include "base/process.h"
#include "practice/picturequeue.h"
#include "practice/reviewschedule.h"

namespace glancework {

std::string Practice::startSession(const SessionPlan& plan)
{
    std::vector<SessionPicture> pictures;
    if (plan.kind == SessionPlan::Kind::Review) {
        // A library removed or shrunk since takes its pictures with it.
        for (const ReviewItem& item : duePictures(journal_.readAll().records, today())) {
            const std::string path = workingFolder_() + "/Categories/" + item.library + "/" + item.picture;
            if (!isRegularFile(path))
                continue;
            std::optional<Span> span = Span::ofMilliseconds(item.spanMs);
            if (!span || span->isFullTime())
                span = Span::longestFlash();
            pictures.push_back({path, span, 0});
        }
        if (pictures.empty())
            return "No picture is due for review today.";
        return beginSession(plan, std::move(pictures));
    }
    const PictureLibrary& library = training_.library();
    const std::string name = libraryName(library.FileDir);
    std::vector<int> numbers = libraryPictures(library.FileDir, library.NumberOfPix);
    if (numbers.empty())
        return "The library " + name + " has no pictures to practise with.";
    PictureQueue queue(std::move(numbers), name, journal_.readAll().records, tickCount_());
    int stage = 0;
    for (const SessionStage& planned : plan.stages) {
        std::optional<Span> span;
        if (plan.kind == SessionPlan::Kind::Stages)
            span = planned.span;
        for (int i = 0; i < planned.pictures; ++i)
            pictures.push_back({library.picturePath(queue.next()), span, stage});
        ++stage;
    }
    if (pictures.empty())
        return "The plan " + plan.name + " has no pictures.";
    return beginSession(plan, std::move(pictures));
}

std::string Practice::practiseAgain(const SessionReview& review)
{
    std::vector<SessionPicture> pictures;
    for (const ScoredPicture& picture : review.pictures) {
        const std::optional<Span> span = Span::ofMilliseconds(picture.spanMs);
        if (picture.score <= 2)
            pictures.push_back({picture.path, span && !span->isFullTime() ? *span : Span::longestFlash(), 0});
    }
    if (pictures.empty())
        return "No picture of the session was scored 1 or 2.";
    SessionPlan plan = review.plan;
    plan.name += " (again)";
    plan.kind = SessionPlan::Kind::Stages;
    plan.stages = {{static_cast<int>(pictures.size()), *pictures.front().span}};
    plan.builtIn = false;
    return beginSession(std::move(plan), std::move(pictures));
}

std::string Practice::beginSession(SessionPlan plan, std::vector<SessionPicture> pictures)
{
    endSession();
    const std::string id = Session::makeId(wallClock_(), processId(), ++sessionsStarted_);
    journal_.setSession(id, plan.name);
    const bool fullScreen = plan.fullScreen;
    session_ = std::make_unique<Session>(id, std::move(plan), std::move(pictures));
    if (fullScreen)
        setFullScreen(true);
    beginStep();
    return {};
}

void Practice::beginStep()
{
    stopWaiting();
    lockJudging(false);
    followingPrepared_ = false;
    // A picture that cannot be loaded is skipped: the session goes on with the next, and then the
    // failure is reported.
    std::optional<GlanceError> failure;
    while (true) {
        const std::string path = session_->current().path;
        try {
            newPicture(&path);
            break;
        } catch (const GlanceError& error) {
            if (!failure)
                failure = GlanceError("The session skipped " + path + ": " + error.message());
            if (!session_->advance()) {
                endSession();
                throw *failure;
            }
        }
    }
    const Span span = stepSpan();
    window_.selectSpan(span);
    TimespanChange(span.index());
    if (failure)
        throw *failure;
}

void Practice::nextStep()
{
    // Scoring ends with the step: a score key in a pause scores nothing.
    journal_.closeScoring();
    showJournalState();
    stopWaiting();
    if (!session_->advance()) {
        endSession();
        return;
    }
    if (session_->beginsStage() && session_->plan().pauseSeconds > 0) {
        waiting_ = SessionWait::Pause;
        secondsLeft_ = session_->plan().pauseSeconds;
        window_.startSessionTimer(1000);
        showSessionStatus();
        return;
    }
    beginStep();
}

void Practice::cardShown()
{
    prepareFollowing();
    if (session_->plan().recallLimitSeconds <= 0)
        return;
    stopWaiting();
    waiting_ = SessionWait::RecallLimit;
    secondsLeft_ = session_->plan().recallLimitSeconds;
    window_.startSessionTimer(1000);
    showSessionStatus();
}

void Practice::sessionTimer()
{
    if (!session_)
        return;
    switch (waiting_) {
    case SessionWait::ReadyCue:
        waiting_ = SessionWait::Nothing;
        window_.showReadyCue(false);
        flash();
        break;
    case SessionWait::RecallLimit:
        if (--secondsLeft_ > 0) {
            window_.startSessionTimer(1000);
        } else {
            waiting_ = SessionWait::Nothing;
            lockJudging(false);
        }
        showSessionStatus();
        break;
    case SessionWait::Pause:
        if (--secondsLeft_ > 0) {
            window_.startSessionTimer(1000);
            showSessionStatus();
        } else {
            beginStep();
        }
        break;
    case SessionWait::Nothing:
        break;
    }
}

void Practice::endSession(bool review)
{
    if (!session_)
        return;
    stopWaiting();
    lockJudging(false);
    const std::unique_ptr<Session> ended = std::move(session_);
    window_.showSessionStatus({});
    journal_.closeScoring();
    journal_.setSession({}, {});
    showJournalState();
    if (ended->plan().fullScreen)
        setFullScreen(false);
    if (review && !ended->review().pictures.empty())
        window_.sessionEnded(ended->review());
}

int Practice::duePictureCount()
{
    return static_cast<int>(duePictures(journal_.readAll().records, today()).size());
}

void Practice::prepareFollowing()
{
    if (!session_ || followingPrepared_)
        return;
    followingPrepared_ = true;
    if (const SessionPicture* following = session_->following())
        prepareNextPicture(following->path);
}

void Practice::stopWaiting()
{
    if (waiting_ == SessionWait::ReadyCue)
        window_.showReadyCue(false);
    if (waiting_ != SessionWait::Nothing)
        window_.stopSessionTimer();
    waiting_ = SessionWait::Nothing;
}

void Practice::lockJudging(bool locked)
{
    if (judgingLocked_ == locked)
        return;
    judgingLocked_ = locked;
    window_.allowJudging(!locked);
}

Span Practice::stepSpan() const
{
    if (const std::optional<Span>& span = session_->current().span)
        return *span;
    const std::optional<Span> suggested = journal_.suggestedSpan();
    return suggested && !suggested->isFullTime() ? *suggested : Span::atStart();
}

void Practice::showSessionStatus()
{
    if (!session_)
        return;
    if (waiting_ == SessionWait::Pause) {
        window_.showSessionStatus(session_->pauseStatus(secondsLeft_));
        return;
    }
    std::string status = session_->status(Span::atIndex(training_.view().timespanIndex).value_or(stepSpan()));
    if (judgingLocked_ && waiting_ == SessionWait::RecallLimit)
        status += " \u00B7 judge in " + std::to_string(secondsLeft_) + " s";
    window_.showSessionStatus(status);
}

} // namespace glancework
