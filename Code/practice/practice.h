// The practice around the training rules. The window hands it each event and the element
// operations; it runs the training rule for the event and keeps what the rules leave out: the
// flash's time on screen, the journal with its scores and the span to try next, the keys' span
// stepping, how early the countdown must expire for its card to land on time, practice
// sessions, which draw each picture from their queue and drive the same rules step by step, and
// glance test runs, which show their scenes through the same picture box.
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
#include "glancetest/glancerun.h"
#include "practice/expiryestimate.h"
#include "practice/glancetestelements.h"
#include "practice/pictureahead.h"
#include "practice/practiceelements.h"
#include "practice/practiceglancetest.h"
#include "practice/practicekey.h"
#include "practice/practicesession.h"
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
    Practice(PracticeElements window, Platform platform, std::string journalPath, Now now = Clock::now,
             PracticeJournal::Now wallClock = [] { return std::time(nullptr); });
    ~Practice() override;

    // The window's events. Each runs its training rule; a failing step throws GlanceError as the
    // rule does, and what the practice keeps is brought up to date all the same.
    void FormCreate();
    // The window is closing: a library being made is stopped, a session ends where it is, without
    // its review; what was recalled since the last pause is kept and the sketches being written
    // are waited for; full screen is left at once.
    void FormClose();
    // Asked before FormCreate: the journal opens on a thread of its own while the window comes
    // up, and `opened` is called on that thread when it has; the window then calls journalOpened,
    // which shows the span suggested and the journal's notice and writes the sketches an earlier
    // run left (once a run; a key that needs the suggestion may have waited for it first).
    void openJournalAhead(std::function<void()> opened);
    void journalOpened();
    void FileListBox1Change(const std::string& entry);
    void NewPicButtonClick();
    // The item chosen in the time span list; none when nothing is chosen there.
    void TimespanChange(std::optional<Span> chosen);
    void FlashPicButtonClick();
    // Timer1's expiry.
    void Timer1Timer();
    void JudgeResultsButtonClick();
    void ShowInstructionsButtonClick();
    void HideInstructionsButtonClick();
    void score(int score);
    // "Describe…": the recall pad, while the describe card is up.
    void DescribeButtonClick();
    // "New library…", and a folder of photos dropped onto the library list: the dialog that makes
    // a library among the user's own.
    void NewLibraryButtonClick();
    void FileListBox1Drop(const std::string& folder);
    // "Progress…": the progress window with the journal's records.
    void ProgressButtonClick();
    // "Session…": the session window, for the chosen library.
    void SessionButtonClick();
    // The recall pad's events: the description or the sketch changed, the user paused or left
    // the pad; and a sketch the window wrote for a record, with why it could not (empty: written).
    void describe(const std::string& description);
    void sketched(const Sketch& sketch);
    void recallSettled();
    void sketchWritten(std::int64_t record, const std::string& name, const std::string& reason);
    // A key of the training cycle acts as its button would, and does nothing while that is
    // hidden. Progress, Session and Describe open a window beside the main window: full screen,
    // which would hide it, is left first.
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

    // Practice sessions. Start in the session window: a session of the plan, with pictures of the
    // chosen library (for Review, the pictures due, of every library); one under way ends first.
    // When it cannot start, the session window says why; a picture that cannot be loaded throws
    // as "Get a new picture" does, once the session has gone on to the next. The plan is taken
    // as a copy: the session window may fill its list anew meanwhile.
    void SessionStart(SessionPlan plan);
    // The plan of that name, built-in or the user's, as the command line names it (letter case
    // aside); false when there is none.
    bool SessionStartNamed(const std::string& planName);
    // "Practise these again" in the review: a session of the review's pictures scored 1 or 2, at
    // their spans.
    void PractiseAgainClick(SessionReview review);
    // Starts a session as SessionStart does; returns why it cannot start, or nothing.
    std::string startSession(const SessionPlan& plan);
    std::string practiseAgain(const SessionReview& review);
    // Esc: the session ends where it is; what was scored stays in the journal. The window is
    // given the session's review, when something was scored.
    void endSession(bool review = true);
    // The session's timer ran out.
    void SessionTimerTimer();
    const Session* session() const { return session_ ? &session_->session() : nullptr; }
    // The pictures due for review today.
    int duePictureCount();

    // The glance test. "Glance test…" and the key G: the window to choose a run in, beside the
    // main window, for the chosen library. Start there starts a run of the kinds chosen: a
    // practice session under way ends first (without its review), and asked during a flash the
    // run starts when the flash's card is up. While a run lasts, the training's keys and buttons
    // do nothing but Esc, which ends it, and F11; the keys 1 to 4 answer. A run of composed
    // scenes without scene parts to make them of is refused with GlanceError.
    void GlanceTestButtonClick();
    void GlanceTestStart(std::vector<QuestionKind> kinds);
    // A run of the kind the command line names ("objects" … "picture", or "all"; empty: objects);
    // false for a name that is no kind.
    bool GlanceTestStartNamed(const std::string& kind);
    // An option of the question clicked, 1 to 4.
    void GlanceOptionClick(int option);
    // The trial's pictures, made ready by the window as asked.
    void glancePrepared(const TrialPictures& pictures);
    // Esc: the run ends where it is; what was answered is kept, and its results are shown beside
    // the window.
    void endGlanceTest();
    // The run under way; none outside one.
    const GlanceRun* glanceRun() const { return glance_ ? &glance_->run() : nullptr; }

    // For the progress window: every record, or why not all are there, and today as a day number.
    JournalReading records();
    int today() const;

    const FlashTraining& training() const { return training_; }
    const PracticeJournal& journal() const { return journal_; }
    const Recall& recall() const { return recall_; }

private:
    // The running session drives the practice's own steps: a picture, a span, a flash. A glance
    // test run shows its trials through the practice's own layers, countdown and stopwatch.
    friend class PracticeSession;
    friend class PracticeGlanceTest;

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

    // "Get a new picture" with the picture given, or drawn at random when none is.
    void newPicture(const std::string* chosen);
    // The flash button's rule, as FlashPicButtonClick runs it outside a session.
    void flash();
    // The time span list shows this span as chosen, and the choice's rule runs.
    void chooseSpan(Span span);
    std::string beginSession(SessionPlan plan, std::vector<SessionPicture> pictures);
    // Runs a step of the session; the session ends when the step found it over, even when the
    // step failed.
    template <typename Step>
    void inSession(Step&& step);
    // The window opens one of its own beside the main window: full screen is left first.
    void besideTheWindow();
    // Refuses a run whose scenes cannot be made (GlanceError).
    void checkGlanceTest(const std::vector<QuestionKind>& kinds);
    void startGlanceTest(const std::vector<QuestionKind>& kinds);
    // Runs a step of the glance test; the run finishes when the step found it over, even when the
    // step failed.
    template <typename Step>
    void inGlanceTest(Step&& step);
    // The run is over: the training's layers come back as they were, fitted to the box they are
    // in now, and the results open beside the window (unless the window is closing).
    void finishGlanceTest();

    // A new event: nothing of it has painted yet.
    void beginEvent() { pictureJustPainted_ = false; }
    // After an event that may have ended a flash: what waited for its end goes ahead.
    void afterFlash();
    // Through the training's loader: the picture decoded ahead when it is this one, else decoded
    // now; either way fitted to the box.
    Picture loadPicture(const std::string& path, DecodeBox box);
    void showJournalState();
    // Tells the recall whether the describe card is up now.
    void showRecallOffer();

    PracticeElements window_;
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
    // The journal's suggestion is shown and the sketches left are written: once a run.
    bool journalTakenUp_ = false;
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

    // While a session runs.
    std::unique_ptr<PracticeSession> session_;
    int sessionsStarted_ = 0;

    // While a glance test runs; the kinds last started; a start asked for during a flash.
    std::unique_ptr<PracticeGlanceTest> glance_;
    std::vector<QuestionKind> glanceKinds_{QuestionKind::Objects};
    std::optional<std::vector<QuestionKind>> glanceWaiting_;
    int glanceRunsStarted_ = 0;
};

} // namespace glancework
