/*
 * Joins the window's events to the training rules, the journal, the recall, the sessions and the
 * glance test. An event method runs a rule; the rule calls back the element operations further
 * down, which pass it on to the window and tell the stopwatch and the picture worker what was
 * shown. At most one session and one glance test run exist at a time, and while glance_ is set the
 * training's buttons do nothing. What would disturb a flash, such as changing to full screen or
 * decoding ahead, is left to afterFlash().
 */
#include "practice/practice.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "journal/journaltime.h"
#include "base/glanceerror.h"
#include "base/process.h"
#include "glancetest/glanceprogress.h"
#include "jpeg/picturescaling.h"
#include "practice/picturequeue.h"
#include "practice/reviewschedule.h"
#include "practice/sketchfiles.h"
#include "sessionplans/planstore.h"

namespace glancework {
namespace {

// Runs the rule, then `after`, which keeps the practice up to date whether or not the rule
// failed; the rule's failure goes on to the window.
template <typename Rule, typename After>
void thenAlways(Rule&& rule, After&& after)
{
    try {
        rule();
    } catch (...) {
        // If this throws as well, its exception is the one that goes on, in place of the rule's.
        after();
        throw;
    }
    after();
}

FlashStopwatch::Paint paintOf(Element layer)
{
    switch (layer) {
    case Element::MainImage:
        return FlashStopwatch::Paint::Picture;
    case Element::NowDescribeImage:
        return FlashStopwatch::Paint::Card;
    default:
        return FlashStopwatch::Paint::Other;
    }
}

double milliseconds(std::chrono::nanoseconds duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Gives the rules the same platform with another loader, so that each picture they load goes
// through Practice::loadPicture, which looks first for one decoded ahead.
Platform withLoader(Platform platform, Platform::LoadPicture load)
{
    platform.loadPicture = std::move(load);
    return platform;
}

} // namespace

// The order of initialisation matters, and it is the order of declaration in the class. What is
// copied out of platform, the loader in decode_ included, must be taken before platform is moved
// into training_; wallClock_ must be copied before wallClock is moved into journal_; and recall_
// asks journal_ for its path, so the journal has to exist by then.
Practice::Practice(PracticeElements window, Platform platform, std::string journalPath, Now now,
                   PracticeJournal::Now wallClock)
    : window_(window), now_(std::move(now)), workingFolder_(platform.workingFolder), tickCount_(platform.tickCount),
      wallClock_(wallClock),
      decode_([load = platform.loadPicture](const std::string& path, DecodeBox box) {
          // Stretching belongs to the decoding, so a picture made ahead on the worker and one
          // decoded on the spot come out alike, ready for the box.
          return stretched(load(path, box), box);
      }),
      ahead_(decode_),
      training_(*this, withLoader(std::move(platform), [this](const std::string& path, DecodeBox box) {
                    return loadPicture(path, box);
                })),
      journal_(std::move(journalPath), std::move(wallClock), objectsThresholdIn),
      recall_(window.recall, journal_, sketchesFolderBeside(journal_.path()))
{
}

Practice::~Practice() = default;

// Runs a step of the session and, even if the step threw, ends the session when it is over. Ending
// waits until the step has returned because endSession() destroys the session object, whose method
// may be the one running. session_ is tested again since the step may itself have ended the
// session.
template <typename Step>
void Practice::inSession(Step&& step)
{
    thenAlways(std::forward<Step>(step), [this] {
        if (session_ && session_->over())
            endSession();
    });
}

// The same for a glance test run: the step returns before finishGlanceTest() destroys the run it
// belongs to.
template <typename Step>
void Practice::inGlanceTest(Step&& step)
{
    thenAlways(std::forward<Step>(step), [this] {
        if (glance_ && glance_->over())
            finishGlanceTest();
    });
}

void Practice::FormCreate()
{
    beginEvent();
    // Until an expiry has been measured this is the fixed first estimate, 500 microseconds;
    // repaintNow() replaces it as measurements come in.
    window_.pictureBox.setCountdownLead(expiry_.current());
    // The journal opens now, before any flash, so that the span to try next and any trouble with
    // the journal are shown from the start (opening ahead, once it has opened); the sketches an
    // earlier run kept but did not write are written.
    thenAlways([this] { training_.FormCreate(); },
               [this] {
                   if (journal_.openingAhead())
                       showJournalState();
                   else
                       journalOpened();
               });
}

void Practice::FormClose()
{
    // A run still waiting for a flash to end is dropped first. The steps below can reach
    // afterFlash(), which would otherwise start it while the window closes.
    glanceWaiting_.reset();
    if (glance_) {
        glance_->end(true);
        finishGlanceTest();
    }
    window_.libraries.stopMaking();
    // No review is opened, since the window it would stand beside is going.
    endSession(false);
    // What was recalled since the last pause is kept, and the sketches being written are waited
    // for: Exit ends the process right after this.
    thenAlways([this] { recallSettled(); },
               [this] {
                   window_.recall.finishWriting();
                   // The window is told directly here. setFullScreen() would put the change off
                   // while a countdown runs, and after closing no expiry would come to carry it
                   // out.
                   if (fullScreenWanted_ || fullScreenShown_) {
                       fullScreenWanted_ = fullScreenShown_ = false;
                       window_.pictureBox.setFullScreen(false);
                   }
               });
}

void Practice::openJournalAhead(std::function<void()> opened)
{
    journal_.openAhead(std::move(opened));
}

void Practice::journalOpened()
{
    // Once a run, whoever comes first. Whether the journal is still opening ahead cannot tell:
    // whatever reads it before the window hears that it opened (a session started from the
    // command line, Progress) takes the opened journal up on the way.
    if (journalTakenUp_)
        return;
    // Set before the work, so that should any of it throw, it is not begun a second time.
    journalTakenUp_ = true;
    journal_.open();
    recall_.writeLeftSketches();
    showJournalState();
}

void Practice::FileListBox1Change(const std::string& entry)
{
    // A glance test shows its scenes in the same layers as the training, so a rule run now would
    // draw over them.
    if (glance_)
        return;
    beginEvent();
    training_.FileListBox1Change(entry);
}

void Practice::NewPicButtonClick()
{
    if (glance_)
        return;
    if (!session_) {
        newPicture(nullptr);
        return;
    }
    // In a session the pictures come from its queue: this one is skipped, or the pause ends.
    inSession([this] { session_->newPictureAsked(); });
}

void Practice::newPicture(const std::string* chosen)
{
    beginEvent();
    // The measurement and the display's report still awaited belong to the flash before; a late
    // report must not be recorded for the new picture.
    stopwatch_.forget();
    awaitingPresentation_ = false;
    // What the main layer holds afterwards is scored next: the new picture, or the last one when
    // the new one failed to load.
    thenAlways(
        [&] {
            if (chosen != nullptr)
                training_.NewPicButtonClick(*chosen);
            else
                training_.NewPicButtonClick();
        },
        [this] {
            recall_.pictureDrawn();
            journal_.pictureDrawn(training_.view().layer(Element::MainImage).file);
            showJournalState();
            showRecallOffer();
            // Should the rule have stopped a running countdown, whatever waited for the end of
            // that flash is done now.
            afterFlash();
        });
}

void Practice::TimespanChange(std::optional<Span> chosen)
{
    if (glance_)
        return;
    beginEvent();
    // A span chosen during a flash covers the picture (or, Full time, leaves it shown) and the
    // flash ends with that span: its time on screen is no longer one stretch to measure.
    thenAlways([&] { training_.TimespanChange(chosen); },
               [&] {
                   // The stopwatch hears only of a real choice; with no span chosen, its flash
                   // keeps the span it had.
                   if (chosen)
                       stopwatch_.spanChanged(*chosen);
                   showRecallOffer();
               });
    if (session_)
        session_->showStatus();
}

void Practice::chooseSpan(Span span)
{
    window_.pictureBox.selectSpan(span);
    TimespanChange(span);
}

void Practice::FlashPicButtonClick()
{
    if (glance_ || (session_ && !session_->flashAsked()))
        return;
    flash();
}

void Practice::flash()
{
    beginEvent();
    awaitingPresentation_ = false;
    // Both values are read before the rule runs. The first tells a new flash from a press during a
    // running one; the second lets the stopwatch tell the paints this flash made from earlier
    // ones.
    const bool flashing = training_.view().timerEnabled;
    const std::uint64_t paints = stopwatch_.paints();
    // Nothing is decoded ahead while the picture is on screen.
    ahead_.hold(true);
    // afterFlash() decides the hold anew: it stays while the countdown runs, and is lifted when
    // the rule failed or started none.
    thenAlways([this] { training_.FlashPicButtonClick(); }, [this] { afterFlash(); });
    // Flashing again while the countdown runs is no new flash.
    if (flashing || !training_.view().timerEnabled)
        return;
    stopwatch_.started(paints, training_.view().countdownSpan, now_());
    recall_.flashStarted();
    if (journal_.scoringOpen()) {
        journal_.closeScoring();
        showJournalState();
    }
    if (session_)
        session_->flashStarted();
    showRecallOffer();
}

void Practice::Timer1Timer()
{
    beginEvent();
    // Counted before the rule paints the card, so that the stopwatch can tell whether a paint came
    // with this expiry.
    const std::uint64_t paints = stopwatch_.paints();
    // Cleared so that a value left by an earlier paint is not taken for the card's.
    presentationFollows_ = false;
    // Set only while an expiry is handled. Each paint that reaches the screen meanwhile is
    // measured from here, in repaintNow(), and teaches the countdown how early to expire; paints
    // at other times must not count, which is why both branches reset it even after a failure.
    expiryStarted_ = now_();
    if (glance_) {
        // The run's countdown: its ready field's, its scene's or its mask's.
        inGlanceTest([this] {
            // The inner clean-up comes before inGlanceTest() looks whether the run is over. Ending
            // the run repaints the training's layers, and by then those paints must no longer
            // count as part of an expiry.
            thenAlways([this] { glance_->countdownExpired(); },
                       [this] {
                           expiryStarted_.reset();
                           afterFlash();
                       });
        });
        return;
    }
    thenAlways([this] { training_.countdownExpired(); },
               [&] {
                   expiryStarted_.reset();
                   showRecallOffer();
                   // The flash ends only if the countdown is really done: when the rule started it
                   // again, timerEnabled is still set and the stopwatch keeps running.
                   if (stopwatch_.running() && !training_.view().timerEnabled) {
                       const std::optional<FlashStopwatch::Ended> flash = stopwatch_.end(paints);
                       // Where the display will report when it showed the card of a flash locked
                       // to frames, its report soon tells the flash's time on screen better.
                       awaitingPresentation_ = flash->shownMs && presentationFollows_;
                       journal_.flashed(flash->span, flash->shownMs);
                   }
                   afterFlash();
               });
    const ViewState& view = training_.view();
    // Not reached when the rule threw, so a session hears of the card only after an expiry that
    // went through.
    if (session_ && view.isVisible(Element::NowDescribeImage) && !view.timerEnabled)
        session_->cardShown();
}

void Practice::JudgeResultsButtonClick()
{
    if (glance_ || (session_ && session_->judgingLocked()))
        return;
    beginEvent();
    // A flash still being timed when judging is asked for is recorded before the rule changes the
    // layers.
    if (const std::optional<FlashStopwatch::Ended> flash = stopwatch_.cutShort())
        journal_.flashed(flash->span, flash->shownMs);
    thenAlways([this] { training_.JudgeResultsButtonClick(); },
               [this] {
                   journal_.judged();
                   recall_.judged(training_.view().layer(Element::MainImage).picture);
                   showJournalState();
                   showRecallOffer();
                   afterFlash();
               });
    if (session_)
        session_->judged();
}

void Practice::ShowInstructionsButtonClick()
{
    if (glance_)
        return;
    beginEvent();
    // The instructions cover the picture, so a flash being timed can no longer tell how long it
    // was seen.
    thenAlways([this] { training_.ShowInstructionsButtonClick(); }, [this] { stopwatch_.spoiled(); });
}

void Practice::HideInstructionsButtonClick()
{
    if (glance_)
        return;
    beginEvent();
    training_.HideInstructionsButtonClick();
}

void Practice::score(int score)
{
    if (glance_)
        return;
    beginEvent();
    // Kept from before the score is given: the calls around it must agree on whether scoring was
    // open, even if the journal closes it in between.
    const bool open = journal_.scoringOpen();
    if (open)
        recall_.scoring();
    const bool saved = journal_.score(score);
    if (open)
        recall_.scored();
    showJournalState();
    // A score given while scoring is closed, or outside 1 to 4, gets no further than the journal
    // and the refreshed display: no confirmation is shown and a session does not move on.
    if (!open || score < 1 || score > 4)
        return;
    window_.progress.showScoreTaken(score, saved);
    if (!session_)
        return;
    const JournalRecord& picture = journal_.picture();
    // Copied into a record of its own, because picture refers to the journal's current one and the
    // session's step may go on to another picture.
    ScoredPicture scored{training_.view().layer(Element::MainImage).file, picture.spanMs, score, picture.shownMs, saved};
    inSession([&] { session_->scored(std::move(scored)); });
}

void Practice::DescribeButtonClick()
{
    if (!glance_)
        recall_.open();
}

void Practice::NewLibraryButtonClick()
{
    if (!glance_)
        window_.libraries.showNewLibrary({});
}

void Practice::FileListBox1Drop(const std::string& folder)
{
    if (!glance_)
        window_.libraries.showNewLibrary(folder);
}

void Practice::ProgressButtonClick()
{
    if (!glance_)
        window_.progress.showProgress(records(), journal_.readTrials(), today(), journal_.path());
}

void Practice::SessionButtonClick()
{
    if (!glance_)
        window_.sessions.showSessionWindow(libraryName(training_.library().FileDir), duePictureCount());
}

void Practice::describe(const std::string& description)
{
    recall_.describe(description);
}

void Practice::sketched(const Sketch& sketch)
{
    recall_.sketched(sketch);
}

void Practice::recallSettled()
{
    recall_.settle();
    showJournalState();
}

void Practice::sketchWritten(std::int64_t record, const std::string& name, const std::string& reason)
{
    recall_.sketchWritten(record, name, reason);
    showJournalState();
}

void Practice::keyPressed(TrainingKey key)
{
    // In a run the number keys answer the question, and beyond them only full screen and ending
    // act. Everything else is dropped, so no training rule can run underneath.
    if (glance_) {
        switch (key) {
        case TrainingKey::Score1:
        case TrainingKey::Score2:
        case TrainingKey::Score3:
        case TrainingKey::Score4:
            // Score1 to Score4 are taken as consecutive values: Score3 lies 2 above Score1 and
            // gives option 3.
            GlanceOptionClick(static_cast<int>(key) - static_cast<int>(TrainingKey::Score1) + 1);
            break;
        case TrainingKey::FullScreen:
            setFullScreen(!fullScreenWanted_);
            break;
        case TrainingKey::EndSession:
            endGlanceTest();
            break;
        default:
            break;
        }
        return;
    }
    // These three come before the test of the picture frame, so they work while the instructions
    // are shown too. Full screen is asked to go first, as their windows open beside the main one.
    if (key == TrainingKey::Progress || key == TrainingKey::Session || key == TrainingKey::GlanceTest) {
        besideTheWindow();
        if (key == TrainingKey::Progress)
            ProgressButtonClick();
        else if (key == TrainingKey::Session)
            SessionButtonClick();
        else
            GlanceTestButtonClick();
        return;
    }
    const ViewState& view = training_.view();
    // While the instructions cover the picture frame, no key of the cycle acts.
    if (!view.isVisible(Element::PictureGroupBox))
        return;
    // The keys that stand for a button or the span list act only while that element is visible, so
    // a key cannot start a step the rules do not offer at the moment.
    switch (key) {
    case TrainingKey::EndSession:
        endSession();
        break;
    case TrainingKey::Flash:
        // After the judged picture a session may rest before its next stage: F ends the rest.
        if (session_ && session_->pausing())
            inSession([this] { session_->endPause(); });
        else if (view.isVisible(Element::FlashPicButton))
            FlashPicButtonClick();
        break;
    case TrainingKey::NewPicture:
        if (view.isVisible(Element::NewPicButton))
            NewPicButtonClick();
        break;
    case TrainingKey::Judge:
        if (view.isVisible(Element::JudgeResultsButton))
            JudgeResultsButtonClick();
        break;
    case TrainingKey::Shorter:
    case TrainingKey::Longer:
        if (view.isVisible(Element::Timespan))
            stepSpan(key);
        break;
    case TrainingKey::Score1:
    case TrainingKey::Score2:
    case TrainingKey::Score3:
    case TrainingKey::Score4:
        if (journal_.scoringOpen())
            score(static_cast<int>(key) - static_cast<int>(TrainingKey::Score1) + 1);
        break;
    case TrainingKey::FullScreen:
        setFullScreen(!fullScreenWanted_);
        break;
    case TrainingKey::Describe:
        if (recall_.offered()) {
            besideTheWindow();
            DescribeButtonClick();
        }
        break;
    case TrainingKey::Progress:
    case TrainingKey::Session:
    case TrainingKey::GlanceTest:
        break;
    }
}

void Practice::stepSpan(TrainingKey shorterOrLonger)
{
    const std::optional<Span>& chosen = training_.view().chosenSpan;
    std::optional<Span> next;
    journalOpened(); // its suggestion is where the keys start
    if (!chosen)
        next = journal_.suggestedSpan().value_or(Span::longestFlash()); // where the method starts flashing
    else if (shorterOrLonger == TrainingKey::Shorter)
        next = chosen->shorter();
    else
        next = chosen->longer();
    // At either end of the spans there may be no further one; the choice then stays as it is.
    if (!next)
        return;
    chooseSpan(*next);
}

void Practice::presented(const FlashTiming& timing)
{
    if (glance_) {
        glance_->presented(timing);
        return;
    }
    // The exchange clears the flag as it reads it, so one report is used for each flash and any
    // further or unexpected one is ignored.
    if (!std::exchange(awaitingPresentation_, false))
        return;
    // Rounded to hundredths of a millisecond: 33.3367 becomes 3333.67, then 3334, then 33.34.
    journal_.presented(std::round(milliseconds(timing.shown) * 100) / 100, timing.frames,
                       milliseconds(timing.period));
}

void Practice::prepareNextPicture(const std::string& path)
{
    // Remembered so that afterFlash() can ask for the same picture again when the box changes
    // size.
    nextPicture_ = path;
    // The hold is set before the request; otherwise the worker could start decoding in the middle
    // of a flash.
    ahead_.hold(training_.view().timerEnabled);
    ahead_.prepare(path, window_.pictureBox.pictureBox());
}

bool Practice::waitForNextPicture() const
{
    return ahead_.waitUntilReady();
}

void Practice::setFullScreen(bool fullScreen)
{
    // Only the wish is noted here. afterFlash() carries it out at once, or leaves it until the
    // flash on screen has ended.
    fullScreenWanted_ = fullScreen;
    afterFlash();
}

void Practice::besideTheWindow()
{
    if (fullScreenWanted_)
        setFullScreen(false);
}

void Practice::afterFlash()
{
    // A flash runs from its picture to its card: the countdown is running. A glance test's runs
    // from its scene to the end of its mask.
    const bool flashing = training_.view().timerEnabled || (glance_ && glance_->sceneOnScreen());
    ahead_.hold(flashing);
    if (flashing)
        return;
    // The waiting kinds are moved out and cleared before the start. startGlanceTest() may end a
    // session, which can call this method again while glance_ is still empty, and a request left
    // in place would then start a second run.
    if (glanceWaiting_ && !glance_) {
        const std::vector<QuestionKind> kinds = std::move(*glanceWaiting_);
        glanceWaiting_.reset();
        startGlanceTest(kinds);
        return;
    }
    if (fullScreenShown_ == fullScreenWanted_)
        return;
    // Noted before the window moves, so that a nested call finds nothing left to change.
    fullScreenShown_ = fullScreenWanted_;
    window_.pictureBox.setFullScreen(fullScreenShown_);
    if (glance_) {
        // In a run the layers hold the test's pictures, so the run deals with the new box; the
        // training's own layers are seen to when the run is finished.
        glance_->boxChanged();
        return;
    }
    // The layers were decoded for the old box. The next picture is asked for again too, because
    // take() gives only one made for exactly the box in use.
    training_.decodeLayersAgain();
    if (!nextPicture_.empty())
        ahead_.prepare(nextPicture_, window_.pictureBox.pictureBox());
}

Picture Practice::loadPicture(const std::string& path, DecodeBox box)
{
    // A failure of the decode made ahead is thrown again here, so a broken picture fails as it
    // would if decoded now. When nothing is ready, the caller's thread decodes it itself.
    if (std::optional<Picture> prepared = ahead_.take(path, box))
        return std::move(*prepared);
    return decode_(path, box);
}

void Practice::SessionStart(SessionPlan plan)
{
    if (glance_)
        return;
    const std::string refused = startSession(plan);
    if (refused.empty())
        return;
    // The session window is opened first, so that the reason for the refusal has a place to be
    // shown.
    SessionButtonClick();
    window_.sessions.refuseSession(refused, plan.name);
}

bool Practice::SessionStartNamed(const std::string& planName)
{
    const std::vector<SessionPlan> plans = allPlans(PlanStore(PlanStore::defaultPath()).peek());
    const SessionPlan* plan = findPlan(plans, planName);
    if (plan == nullptr)
        return false;
    // True tells the caller that the plan exists, not that its session began: a refusal is shown
    // in the window instead.
    SessionStart(*plan);
    return true;
}

void Practice::PractiseAgainClick(SessionReview review)
{
    if (glance_)
        return;
    // The review offers it only when some picture was scored 1 or 2: it never refuses.
    practiseAgain(review);
}

std::string Practice::startSession(const SessionPlan& plan)
{
    std::string refused;
    std::vector<SessionPicture> pictures = planPictures(plan, training_.library(), journal_.readAll().records, today(),
                                                        workingFolder_(), tickCount_(), refused);
    // No pictures means no session; planPictures was handed refused to fill with the reason. An
    // empty string returned from here means that the session started.
    if (pictures.empty())
        return refused;
    return beginSession(plan, std::move(pictures));
}

std::string Practice::practiseAgain(const SessionReview& review)
{
    std::vector<SessionPicture> pictures;
    for (const ScoredPicture& picture : review.pictures) {
        // A repeated picture keeps the span it was flashed with. Full time, or a length that is no
        // span, is replaced by the longest flash, so that it is flashed in any case.
        const std::optional<Span> span = Span::ofMilliseconds(picture.spanMs);
        if (picture.score <= 2)
            pictures.push_back({picture.path, span && !span->isFullTime() ? *span : Span::longestFlash(), 0});
    }
    if (pictures.empty())
        return "No picture of the session was scored 1 or 2.";
    SessionPlan plan = review.plan;
    plan.name += " (again)";
    plan.kind = SessionPlan::Kind::Stages;
    // One stage covers all the pictures. It needs a single span and takes the first picture's,
    // while each picture still carries its own: two pictures, the first at span A, give a stage of
    // 2 at A.
    plan.stages = {{static_cast<int>(pictures.size()), *pictures.front().span}};
    plan.builtIn = false;
    return beginSession(std::move(plan), std::move(pictures));
}

std::string Practice::beginSession(SessionPlan plan, std::vector<SessionPicture> pictures)
{
    // The session before must end first, because endSession() clears the session noted in the
    // journal and would wipe out the new one.
    endSession();
    // The counter keeps ids apart when two sessions of one process start at the same clock
    // reading.
    const std::string id = Session::makeId(wallClock_(), processId(), ++sessionsStarted_);
    journal_.setSession(id, plan.name);
    // Read now, since the plan is moved into the session just below.
    const bool fullScreen = plan.fullScreen;
    session_ = std::make_unique<PracticeSession>(*this, window_.sessions,
                                                 Session(id, std::move(plan), std::move(pictures)));
    window_.sessions.sessionStarted();
    if (fullScreen)
        setFullScreen(true);
    // session_ is already set when begin() runs, so the rules it sets going find their session,
    // and one that is over at once is ended here.
    inSession([this] { session_->begin(); });
    return {};
}

void Practice::SessionTimerTimer()
{
    if (session_)
        inSession([this] { session_->timer(); });
}

void Practice::endSession(bool review)
{
    if (!session_)
        return;
    // Taken out of session_ before anything else, so that the calls below see no session and
    // showJournalState() goes back to the journal's own suggestion. The object itself lives to the
    // end of the method, as its plan and review are still needed.
    const std::unique_ptr<PracticeSession> ended = std::move(session_);
    ended->stop();
    window_.sessions.showSessionStatus({});
    journal_.closeScoring();
    journal_.setSession({}, {});
    showJournalState();
    if (ended->plan().fullScreen)
        setFullScreen(false);
    // The review opens last, after full screen was asked to go, and not for a session in which
    // nothing was scored.
    if (review && !ended->session().review().pictures.empty())
        window_.sessions.sessionEnded(ended->session().review());
}

void Practice::GlanceTestButtonClick()
{
    if (!glance_)
        window_.glanceTest.showGlanceTestWindow(libraryName(training_.library().FileDir), glanceKinds_);
}

void Practice::GlanceTestStart(std::vector<QuestionKind> kinds)
{
    if (glance_ || kinds.empty())
        return;
    // Throws before anything has changed, so a refused run leaves the session and the remembered
    // kinds as they were.
    checkGlanceTest(kinds);
    glanceKinds_ = kinds;
    // A flash is never cut short: the run waits for its card.
    if (training_.view().timerEnabled) {
        glanceWaiting_ = std::move(kinds);
        return;
    }
    startGlanceTest(kinds);
}

bool Practice::GlanceTestStartNamed(const std::string& kind)
{
    std::optional<std::vector<QuestionKind>> kinds = questionKindsNamed(kind);
    if (!kinds)
        return false;
    GlanceTestStart(std::move(*kinds));
    return true;
}

void Practice::checkGlanceTest(const std::vector<QuestionKind>& kinds)
{
    const bool composed = std::any_of(kinds.begin(), kinds.end(), [](QuestionKind kind) {
        return !sceneRequest(kind).libraryPicture;
    });
    // Only composed scenes need the parts; a run that asks about library pictures alone starts
    // without the folder.
    if (composed && window_.glanceTest.openScenery(workingFolder_()).empty())
        throw GlanceError("The glance test cannot make its scenes: the folder Scenery with their parts is "
                          "neither with the installed program nor in the folder the program started in.");
}

void Practice::startGlanceTest(const std::vector<QuestionKind>& kinds)
{
    endSession(false);
    beginEvent();
    // The instructions may be covering the picture frame, and the scenes are shown inside it.
    if (!training_.view().isVisible(Element::PictureGroupBox))
        training_.HideInstructionsButtonClick();
    GlanceRunSettings settings;
    settings.id = Session::makeId(wallClock_(), processId(), ++glanceRunsStarted_);
    settings.kinds = kinds;
    const std::optional<double> rate = window_.glanceTest.refreshRate();
    // Where the screen states no rate, 60 Hz is assumed, and every trial says so.
    settings.display = rate ? Display{*rate, true} : Display{60, false};
    settings.mask = PracticeGlanceTest::kMask;
    settings.maskMs = PracticeGlanceTest::maskMs(settings.display);
    settings.catalogue = window_.glanceTest.openScenery(workingFolder_());
    const PictureLibrary& library = training_.library();
    settings.pictures.library = libraryName(library.FileDir);
    settings.pictures.folder = library.FileDir;
    // The folder is kept without its trailing slashes; "/photos/birds/" becomes "/photos/birds".
    while (!settings.pictures.folder.empty() && settings.pictures.folder.back() == '/')
        settings.pictures.folder.pop_back();
    for (const int number : libraryPictures(library.FileDir, library.NumberOfPix))
        settings.pictures.files.push_back(std::to_string(number) + ".jpg");
    settings.seed = tickCount_() ^ static_cast<std::uint32_t>(wallClock_());
    // A report still awaited for a training flash is given up; left standing, the flag could match
    // it to a later report after the run.
    awaitingPresentation_ = false;
    glance_ = std::make_unique<PracticeGlanceTest>(*this, window_.glanceTest, std::move(settings));
    inGlanceTest([this] { glance_->begin(); });
}

void Practice::GlanceOptionClick(int option)
{
    if (glance_)
        inGlanceTest([&] { glance_->answered(option); });
}

void Practice::glancePrepared(const TrialPictures& pictures)
{
    // The pictures come from a worker, so they may arrive when the run is already over; they are
    // then dropped.
    if (glance_)
        inGlanceTest([&] { glance_->prepared(pictures); });
}

void Practice::endGlanceTest()
{
    if (glance_)
        inGlanceTest([this] { glance_->end(); });
}

void Practice::finishGlanceTest()
{
    // glance_ is emptied first, so that afterFlash() below treats the layers as the training's
    // again. The run lives on as a local, since its results and its first box are still needed.
    const std::unique_ptr<PracticeGlanceTest> ended = std::move(glance_);
    window_.pictureBox.stopCountdown();
    stopwatch_.forget();
    window_.glanceTest.glanceRunEnded();
    // The training's layers as the rules left them: their pictures, and which of them are shown.
    const ViewState& view = training_.view();
    for (const Element layer : {Element::MainImage, Element::NowDescribeImage, Element::BlankImage}) {
        setPicture(layer, view.layer(layer).picture);
        window_.pictureBox.setVisible(layer, view.isVisible(layer));
    }
    // The results open beside the window: full screen is left first, and the layers are decoded
    // once, for the box they end in.
    if (!ended->quiet())
        fullScreenWanted_ = false;
    // Moving, the layers are decoded again for the box they move to.
    const bool moving = fullScreenShown_ != fullScreenWanted_;
    // moving had to be worked out before this call, which makes the two flags equal. If they
    // differed, the layers have now been decoded for the new box.
    afterFlash();
    const DecodeBox box = pictureBox();
    // The window did not move just now, but it may have during the run, for example into full
    // screen. The training's pictures then still have the size of the box the run started with.
    if (!moving && box != ended->startBox()) {
        training_.decodeLayersAgain();
    } else if (!moving) {
        for (const Element layer : {Element::BlankImage, Element::NowDescribeImage, Element::MainImage}) {
            // With the box unchanged, the pictures put back above still fit. Painting the first
            // shown layer that has one replaces the run's last field on screen at once.
            if (view.isVisible(layer) && view.layer(layer).picture) {
                repaintNow(layer);
                break;
            }
        }
    }
    showJournalState();
    if (!ended->quiet())
        window_.glanceTest.showGlanceResults(ended->run().results(), ended->display());
}

int Practice::duePictureCount()
{
    return static_cast<int>(duePictures(journal_.readAll().records, today()).size());
}

JournalReading Practice::records()
{
    JournalReading reading = journal_.readAll();
    showJournalState();
    return reading;
}

int Practice::today() const
{
    // A date that cannot be read counts as day 0 rather than as an error.
    return dayNumber(localDate(wallClock_())).value_or(0);
}

void Practice::showJournalState()
{
    window_.progress.showScoring(journal_.scoringOpen(), journal_.currentScore());
    // In a session, what the session does next rather than what free training would suggest.
    window_.progress.showNextSpan(session_ ? session_->nextSpan() : journal_.suggestedSpan());
    std::string notice = journal_.notice();
    // The space goes in only when both notices have text, so a single one stands without a stray
    // blank.
    if (!notice.empty() && !recall_.notice().empty())
        notice += " ";
    window_.progress.showNotice(notice + recall_.notice());
}

void Practice::showRecallOffer()
{
    const ViewState& view = training_.view();
    // The visible card is not enough: with the blank image shown as well, or the countdown still
    // running, recall is not offered yet.
    recall_.cardUp(view.isVisible(Element::NowDescribeImage) && !view.isVisible(Element::BlankImage) &&
                   !view.timerEnabled);
}

void Practice::setVisible(Element element, bool visible)
{
    window_.pictureBox.setVisible(element, visible);
}

void Practice::setCaption(Element button, const std::string& caption)
{
    window_.pictureBox.setCaption(button, caption);
}

void Practice::setPicture(Element layer, std::shared_ptr<const Picture> picture)
{
    // shown_ holds one reference to each layer's picture. The old one is kept until the window has
    // taken the new one, then handed to the reaper, so that freeing its memory does not delay the
    // paint.
    std::shared_ptr<const Picture> replaced = std::exchange(shown_[ViewState::layerIndex(layer)], picture);
    window_.pictureBox.setPicture(layer, std::move(picture));
    ahead_.dispose(std::move(replaced));
}

Painted Practice::repaintNow(Element layer)
{
    const Painted painted = window_.pictureBox.repaintNow(layer);
    // A paint that did not reach the screen measures nothing: it must not start or end a flash's
    // time, nor teach the expiry estimate.
    if (!painted.reachedScreen)
        return painted;
    stopwatch_.boxPainted(paintOf(layer), painted.at);
    // Another layer painted afterwards sets this back to false, so startCountdown() locks to
    // frames only when the main picture was the last thing painted.
    pictureJustPainted_ = layer == Element::MainImage;
    presentationFollows_ = painted.presentationFollows;
    if (expiryStarted_)
        window_.pictureBox.setCountdownLead(expiry_.learn(painted.at - *expiryStarted_));
    return painted;
}

void Practice::setInstructionsText(const std::vector<std::string>& lines)
{
    window_.pictureBox.setInstructionsText(lines);
}

void Practice::setListFolder(const std::string& folder)
{
    window_.libraries.setListFolder(folder);
}

void Practice::startCountdown(int milliseconds)
{
    window_.pictureBox.startCountdown(milliseconds);
    // Only a countdown started right after its picture was painted times a flash of it; one
    // restarted under the cover shows no picture.
    if (pictureJustPainted_)
        window_.pictureBox.lockToFrames(milliseconds);
}

void Practice::stopCountdown()
{
    window_.pictureBox.stopCountdown();
}

double Practice::screenScale() const
{
    return window_.pictureBox.screenScale();
}

DecodeBox Practice::pictureBox() const
{
    return window_.pictureBox.pictureBox();
}

} // namespace glancework
