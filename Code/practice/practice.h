// The practice around the training rules. The window hands it each event and the element
// operations; it runs the training rule for the event and keeps what the rules leave out: the
// flash's time on screen, the journal with its scores and the span to try next, the keys' span
// stepping, and how early the countdown must expire for its card to land on time.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/timespan.h"
#include "flashtiming/flashstopwatch.h"
#include "flashtiming/flashtiming.h"
#include "journal/journalrecord.h"
#include "journal/practicejournal.h"
#include "practice/expiryestimate.h"
#include "practice/practiceelements.h"
#include "practice/practicekey.h"
#include "training/flashtraining.h"

namespace glancework {

class Practice : private ElementOperations {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    // Scores go to the journal at journalPath (empty: nowhere, and the notice says why).
    Practice(PracticeElements& window, Platform platform, std::string journalPath, Now now = Clock::now,
             PracticeJournal::Now wallClock = [] { return std::time(nullptr); });
    ~Practice() override;

    // The window's events. Each runs its training rule; a failing step throws GlanceError as the
    // rule does, and what the practice keeps is brought up to date all the same.
    void FormCreate();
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
    // A key of the training cycle acts as its button would, and does nothing while that is
    // hidden. Progress opens a window, which is the window's own business.
    void keyPressed(TrainingKey key);
    // One span shorter or longer in the time span list, as if chosen there; with none chosen yet,
    // the span to try next. Nothing past either end of the list.
    void stepSpan(TrainingKey shorterOrLonger);
    // What the display presented of the last flash locked to frames.
    void presented(const FlashTiming& timing);
    // The picture at this path comes next: it is decoded ahead, off the path of any flash, so
    // that drawing it shows its cover at once.
    void prepareNextPicture(const std::string& path);

    // For the progress window: every record, or why not all are there, and today as a day number.
    JournalReading records();
    int today() const;

    const FlashTraining& training() const { return training_; }
    const PracticeJournal& journal() const { return journal_; }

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

    // A new event: nothing of it has painted yet.
    void beginEvent() { pictureJustPainted_ = false; }
    // The span the countdown is set to: a flash started now lasts it.
    Span countdownSpan() const;
    void showJournalState();

    PracticeElements& window_;
    Now now_;
    PracticeJournal::Now wallClock_;
    FlashTraining training_;
    PracticeJournal journal_;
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
};

} // namespace glancework
