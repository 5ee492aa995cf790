// The practice around the training rules. The window hands it each event and the element
// operations; it runs the training rule for the event and keeps what the rules leave out: the
// flash's time on screen, the journal with its scores and the span to try next, the keys' span
// stepping, how early the countdown must expire for its card to land on time, and practice
// sessions, which draw each picture from their queue and drive the same rules step by step.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/timespan.h"
#include "flashtiming/flashstopwatch.h"
#include "flashtiming/flashtiming.h"
#include "journal/journalrecord.h"
#include "journal/practicejournal.h"
#include "practice/expiryestimate.h"
#include "practice/pictureahead.h"
#include "practice/practiceelements.h"
#include "practice/practicekey.h"
#include "practice/recall.h"
#include "practice/session.h"
#include "practice/sketch.h"
#include "sessionplans/sessionplan.h"
#include "training/flashtraining.h"

namespace glancework {

class Practice : private ElementOperations {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    // Scores go to the journal at journalPath (empty: nowhere, and the notice says why), sketches
    // to the sketches folder beside it.
    Practice(PracticeElements& window, Platform platform, std::string journalPath, Now now = Clock::now,
             PracticeJournal::Now wallClock = [] { return std::time(nullptr); });
    ~Practice() override;

    // The window's events. Each runs its training rule; a failing step throws GlanceError as the
    // rule does, and what the practice keeps is brought up to date all the same.
    void FormCreate();
    // Asked before FormCreate: the journal opens on a thread of its own while the window comes
    // up, and `opened` is called on that thread when it has; the window then calls journalOpened,
    // which shows the span suggested and the journal's notice.
    void openJournalAhead(std::function<void()> opened);
    void journalOpened();
    void FileListBox1Change(const std::string& entry);
    void NewPicButtonClick();
    void TimespanChange(int selectedIndex);
    void FlashPicButtonClick();
    // Timer1's expiry.
    void Timer1Timer();
    void JudgeResultsButtonClick();
    void ShowInstructionsButtonClick();
    void HideInstructionsButtonClick();
    void score(int score);
    // "Describe…": the recall pad, while the describe card is up.
    void DescribeButtonClick();
    // The recall pad's events: the description or the sketch changed, the user paused or left
    // the pad; and a sketch the window wrote for a record, with why it could not (empty: written).
    void describe(const std::string& description);
    void sketched(const Sketch& sketch);
    void recallSettled();
    void sketchWritten(std::int64_t record, const std::string& name, const std::string& reason);
    // A key of the training cycle acts as its button would, and does nothing while that is
    // hidden. Progress opens a window, which is the window's own business.
    void keyPressed(TrainingKey key);
    // One span shorter or longer in the time span list, as if chosen there; with none chosen yet,
    // the span to try next. Nothing past either end of the list.
    void stepSpan(TrainingKey shorterOrLonger);
    // What the display presented of the last flash locked to frames.
    void presented(const FlashTiming& timing);
    // The picture at this path comes next: it is decoded ahead, off the path of any flash, so
    // that drawing it shows its cover at once. Decoding waits while a flash is on screen.
    void prepareNextPicture(const std::string& path);
    // Blocks until the picture asked for last is decoded ahead (benchmarks and tests wait for
    // it, from any thread); false when none is asked for, or a flash holds it back.
    bool waitForNextPicture() const;
    // The cover, the picture and the card shown full screen, or back in the window's picture box;
    // the layers' pictures are decoded again for the box they move to. Asked during a flash, the
    // change waits for the flash's end.
    void setFullScreen(bool fullScreen);
    bool fullScreen() const { return fullScreenWanted_; }

    // Practice sessions. Starts a session of the plan, with pictures of the chosen library (for
    // Review, the pictures due, of every library); one under way ends first. Returns why it cannot
    // start, as a sentence, or nothing when it started; a picture that cannot be loaded throws as
    // "Get a new picture" does, once the session has gone on to the next.
    std::string startSession(const SessionPlan& plan);
    // "Practise these again": a session of the review's pictures scored 1 or 2, at their spans.
    std::string practiseAgain(const SessionReview& review);
    // Esc, or the window closing: the session ends where it is; what was scored stays in the
    // journal. The window is given the session's review, when something was scored and the
    // window is not closing.
    void endSession(bool review = true);
    // The session's timer ran out.
    void sessionTimer();
    const Session* session() const { return session_.get(); }
    // The pictures due for review today.
    int duePictureCount();

    // For the progress window: every record, or why not all are there, and today as a day number.
    JournalReading records();
    int today() const;

    const FlashTraining& training() const { return training_; }
    const PracticeJournal& journal() const { return journal_; }
    const Recall& recall() const { return recall_; }

private:
    // What the training asks of the window, passed on; its paints timed on the way.
    void setVisible(Element element, bool visible) override;
    void setCaption(Element button, const std::string& caption) override;
    void setPicture(Element layer, std::shared_ptr<const Picture> picture) override;
    Painted repaintNow(Element layer) override;
    void setInstructionsText(const std::vector<std::string>& lines) override;
    void setListFolder(const std::string& folder) override;
    void startCountdown(int milliseconds) override;
    void stopCountdown() override;
    double screenScale() const override;
    DecodeBox pictureBox() const override;

    // What a session waits for, on its own timer.
    enum class SessionWait { Nothing, ReadyCue, RecallLimit, Pause };

    // "Get a new picture" with the picture given, or drawn at random when none is.
    void newPicture(const std::string* chosen);
    // The flash button's rule, as FlashPicButtonClick runs it outside a session.
    void flash();
    std::string beginSession(SessionPlan plan, std::vector<SessionPicture> pictures);
    // The session's current picture under the cover, its span chosen.
    void beginStep();
    // After a score or a skip: the next picture, or first the pause before its stage.
    void nextStep();
    void cardShown();
    // The picture after the current one is known: it can be decoded ahead.
    void prepareFollowing();
    void stopWaiting();
    void lockJudging(bool locked);
    // The span the session's current picture is flashed at.
    Span stepSpan() const;
    void showSessionStatus();

    // A new event: nothing of it has painted yet.
    void beginEvent() { pictureJustPainted_ = false; }
    // After an event that may have ended a flash: what waited for its end goes ahead.
    void afterFlash();
    // Through the training's loader: the picture decoded ahead when it is this one, else decoded
    // now; either way fitted to the box.
    Picture loadPicture(const std::string& path, DecodeBox box);
    // The span the countdown is set to: a flash started now lasts it.
    Span countdownSpan() const;
    void showJournalState();
    // A journal opening ahead is waited for before its suggestion is read, and its state shown.
    void takeJournalOpenedAhead();
    // Tells the recall whether the describe card is up now.
    void showRecallOffer();

    PracticeElements& window_;
    Now now_;
    std::function<std::string()> workingFolder_;
    std::function<std::uint32_t()> tickCount_;
    PracticeJournal::Now wallClock_;
    // The platform's loader, its pictures fitted to the box they are shown in.
    PictureAhead::Load decode_;
    // Before the training, which loads its pictures through it.
    PictureAhead ahead_;
    FlashTraining training_;
    PracticeJournal journal_;
    Recall recall_;
    FlashStopwatch stopwatch_;
    ExpiryEstimate expiry_;

    // The event being handled painted the picture, as its last paint of the box.
    bool pictureJustPainted_ = false;
    // When the countdown's expiry began to be handled, while it is.
    std::optional<Clock::time_point> expiryStarted_;
    // The last paint of the box will be reported by the display when it showed it.
    bool presentationFollows_ = false;
    // The last flash's time on screen is still to come from the display, for the journal.
    bool awaitingPresentation_ = false;
    // The picture asked to come next, decoded again ahead when the box changes.
    std::string nextPicture_;
    // What each layer shows, so that a picture replaced is let go of off the way to the screen.
    std::array<std::shared_ptr<const Picture>, 3> shown_;
    bool fullScreenWanted_ = false;
    bool fullScreenShown_ = false;

    std::unique_ptr<Session> session_;
    int sessionsStarted_ = 0;
    SessionWait waiting_ = SessionWait::Nothing;
    // Of the recall limit or the pause.
    int secondsLeft_ = 0;
    bool judgingLocked_ = false;
    bool followingPrepared_ = false;
};

} // namespace glancework
