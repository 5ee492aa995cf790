#include "practice/practice.h"

#include <cmath>
#include <utility>

#include "journal/journaltime.h"
#include "jpeg/picturescaling.h"
#include "practice/sketchfiles.h"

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

Platform withLoader(Platform platform, Platform::LoadPicture load)
{
    platform.loadPicture = std::move(load);
    return platform;
}

} // namespace

Practice::Practice(PracticeElements& window, Platform platform, std::string journalPath, Now now,
                   PracticeJournal::Now wallClock)
    : window_(window), now_(std::move(now)), workingFolder_(platform.workingFolder), tickCount_(platform.tickCount),
      wallClock_(wallClock),
      decode_([load = platform.loadPicture](const std::string& path, DecodeBox box) {
          return stretched(load(path, box), box);
      }),
      ahead_(decode_),
      training_(*this, withLoader(std::move(platform), [this](const std::string& path, DecodeBox box) {
                    return loadPicture(path, box);
                })),
      journal_(std::move(journalPath), std::move(wallClock)),
      recall_(window, journal_, sketchesFolderBeside(journal_.path()))
{
}

Practice::~Practice() = default;

void Practice::FormCreate()
{
    beginEvent();
    window_.setCountdownLead(expiry_.current());
    // The journal opens now, before any flash, so that the span to try next and any trouble with
    // the journal are shown from the start; opening ahead, they are shown once it has opened.
    thenAlways([this] { training_.FormCreate(); },
               [this] {
                   if (!journal_.openingAhead())
                       journal_.open();
                   showJournalState();
               });
}

void Practice::openJournalAhead(std::function<void()> opened)
{
    journal_.openAhead(std::move(opened));
}

void Practice::journalOpened()
{
    takeJournalOpenedAhead();
}

void Practice::takeJournalOpenedAhead()
{
    if (!journal_.openingAhead())
        return;
    journal_.open();
    showJournalState();
}

void Practice::FileListBox1Change(const std::string& entry)
{
    beginEvent();
    training_.FileListBox1Change(entry);
}

void Practice::NewPicButtonClick()
{
    if (!session_) {
        newPicture(nullptr);
        return;
    }
    // In a session the pictures come from its queue: this one is skipped, or the pause ends.
    if (waiting_ == SessionWait::Pause)
        beginStep();
    else
        nextStep();
}

void Practice::newPicture(const std::string* chosen)
{
    beginEvent();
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
            afterFlash();
        });
}

void Practice::TimespanChange(int selectedIndex)
{
    beginEvent();
    // A span chosen during a flash covers the picture (or, Full time, leaves it shown) and the
    // flash ends with that span: its time on screen is no longer one stretch to measure.
    thenAlways([&] { training_.TimespanChange(selectedIndex); },
               [&] {
                   if (const std::optional<Span> span = Span::atIndex(selectedIndex))
                       stopwatch_.spanChanged(*span);
                   showRecallOffer();
               });
    showSessionStatus();
}

void Practice::FlashPicButtonClick()
{
    if (session_ && waiting_ == SessionWait::ReadyCue)
        return;
    // The ready cue goes before the picture's first flash, while its cover is shown.
    const ViewState& view = training_.view();
    if (session_ && session_->plan().readyCue && view.isVisible(Element::BlankImage) && !view.timerEnabled) {
        waiting_ = SessionWait::ReadyCue;
        window_.showReadyCue(true);
        window_.startSessionTimer(kReadyCueMilliseconds);
        return;
    }
    flash();
}

void Practice::flash()
{
    beginEvent();
    awaitingPresentation_ = false;
    const bool flashing = training_.view().timerEnabled;
    const std::uint64_t paints = stopwatch_.paints();
    // Nothing is decoded ahead while the picture is on screen.
    ahead_.hold(true);
    thenAlways([this] { training_.FlashPicButtonClick(); }, [this] { afterFlash(); });
    // Flashing again while the countdown runs is no new flash.
    if (flashing || !training_.view().timerEnabled)
        return;
    stopwatch_.started(paints, countdownSpan(), now_());
    recall_.flashStarted();
    if (journal_.scoringOpen()) {
        journal_.closeScoring();
        showJournalState();
    }
    // The recall limit counts from the card: until then the picture may not be judged.
    if (session_ && session_->plan().recallLimitSeconds > 0) {
        if (waiting_ == SessionWait::RecallLimit)
            stopWaiting();
        lockJudging(true);
        showSessionStatus();
    }
    showRecallOffer();
}

void Practice::Timer1Timer()
{
    beginEvent();
    const std::uint64_t paints = stopwatch_.paints();
    presentationFollows_ = false;
    expiryStarted_ = now_();
    thenAlways([this] { training_.countdownExpired(); },
               [&] {
                   expiryStarted_.reset();
                   showRecallOffer();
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
    if (session_ && view.isVisible(Element::NowDescribeImage) && !view.timerEnabled)
        cardShown();
}

void Practice::JudgeResultsButtonClick()
{
    if (session_ && judgingLocked_)
        return;
    beginEvent();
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
    prepareFollowing();
}

void Practice::ShowInstructionsButtonClick()
{
    beginEvent();
    thenAlways([this] { training_.ShowInstructionsButtonClick(); }, [this] { stopwatch_.spoiled(); });
}

void Practice::HideInstructionsButtonClick()
{
    beginEvent();
    training_.HideInstructionsButtonClick();
}

void Practice::score(int score)
{
    beginEvent();
    const bool open = journal_.scoringOpen();
    if (open)
        recall_.scoring();
    journal_.score(score);
    if (open)
        recall_.scored();
    showJournalState();
    if (!session_ || !open || score < 1 || score > 4)
        return;
    const JournalRecord& picture = journal_.picture();
    session_->scored({training_.view().layer(Element::MainImage).file, picture.spanMs, score, picture.shownMs});
    nextStep();
}

void Practice::DescribeButtonClick()
{
    recall_.open();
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
    const ViewState& view = training_.view();
    // While the instructions cover the picture frame, no key of the cycle acts.
    if (!view.isVisible(Element::PictureGroupBox))
        return;
    switch (key) {
    case TrainingKey::EndSession:
        endSession();
        break;
    case TrainingKey::Flash:
        // After the judged picture a session may rest before its next stage: F ends the rest.
        if (session_ && waiting_ == SessionWait::Pause)
            beginStep();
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
        if (recall_.offered())
            DescribeButtonClick();
        break;
    case TrainingKey::Progress:
    case TrainingKey::Session:
        break;
    }
}

void Practice::stepSpan(TrainingKey shorterOrLonger)
{
    const std::optional<Span> chosen = Span::atIndex(training_.view().timespanIndex);
    std::optional<Span> next;
    takeJournalOpenedAhead();
    if (!chosen)
        next = journal_.suggestedSpan().value_or(Span::longestFlash()); // where the method starts flashing
    else if (shorterOrLonger == TrainingKey::Shorter)
        next = chosen->shorter();
    else
        next = chosen->longer();
    if (!next)
        return;
    window_.selectSpan(*next);
    TimespanChange(next->index());
}

void Practice::presented(const FlashTiming& timing)
{
    if (!std::exchange(awaitingPresentation_, false))
        return;
    journal_.presented(std::round(milliseconds(timing.shown) * 100) / 100, timing.frames,
                       milliseconds(timing.period));
}

void Practice::prepareNextPicture(const std::string& path)
{
    nextPicture_ = path;
    ahead_.hold(training_.view().timerEnabled);
    ahead_.prepare(path, window_.pictureBox());
}

bool Practice::waitForNextPicture() const
{
    return ahead_.waitUntilReady();
}

void Practice::setFullScreen(bool fullScreen)
{
    fullScreenWanted_ = fullScreen;
    afterFlash();
}

void Practice::afterFlash()
{
    // A flash runs from its picture to its card: the countdown is running.
    const bool flashing = training_.view().timerEnabled;
    ahead_.hold(flashing);
    if (flashing || fullScreenShown_ == fullScreenWanted_)
        return;
    fullScreenShown_ = fullScreenWanted_;
    window_.setFullScreen(fullScreenShown_);
    training_.decodeLayersAgain();
    if (!nextPicture_.empty())
        ahead_.prepare(nextPicture_, window_.pictureBox());
}

Picture Practice::loadPicture(const std::string& path, DecodeBox box)
{
    if (std::optional<Picture> prepared = ahead_.take(path, box))
        return std::move(*prepared);
    return decode_(path, box);
}

JournalReading Practice::records()
{
    JournalReading reading = journal_.readAll();
    showJournalState();
    return reading;
}

int Practice::today() const
{
    return dayNumber(localDate(wallClock_())).value_or(0);
}

Span Practice::countdownSpan() const
{
    return Span::ofMilliseconds(training_.view().timerInterval).value_or(Span::atStart());
}

void Practice::showJournalState()
{
    window_.showScoring(journal_.scoringOpen(), journal_.currentScore());
    window_.showNextSpan(journal_.suggestedSpan());
    std::string notice = journal_.notice();
    if (!notice.empty() && !recall_.notice().empty())
        notice += " ";
    window_.showNotice(notice + recall_.notice());
}

void Practice::showRecallOffer()
{
    const ViewState& view = training_.view();
    recall_.cardUp(view.isVisible(Element::NowDescribeImage) && !view.isVisible(Element::BlankImage) &&
                   !view.timerEnabled);
}

void Practice::setVisible(Element element, bool visible)
{
    window_.setVisible(element, visible);
}

void Practice::setCaption(Element button, const std::string& caption)
{
    window_.setCaption(button, caption);
}

void Practice::setPicture(Element layer, std::shared_ptr<const Picture> picture)
{
    std::shared_ptr<const Picture> replaced = std::exchange(shown_[ViewState::layerIndex(layer)], picture);
    window_.setPicture(layer, std::move(picture));
    ahead_.dispose(std::move(replaced));
}

Painted Practice::repaintNow(Element layer)
{
    const Painted painted = window_.repaintNow(layer);
    if (!painted.reachedScreen)
        return painted;
    stopwatch_.boxPainted(paintOf(layer), painted.at);
    pictureJustPainted_ = layer == Element::MainImage;
    presentationFollows_ = painted.presentationFollows;
    if (expiryStarted_)
        window_.setCountdownLead(expiry_.learn(painted.at - *expiryStarted_));
    return painted;
}

void Practice::setInstructionsText(const std::vector<std::string>& lines)
{
    window_.setInstructionsText(lines);
}

void Practice::setListFolder(const std::string& folder)
{
    window_.setListFolder(folder);
}

void Practice::startCountdown(int milliseconds)
{
    window_.startCountdown(milliseconds);
    // Only a countdown started right after its picture was painted times a flash of it; one
    // restarted under the cover shows no picture.
    if (pictureJustPainted_)
        window_.lockToFrames(milliseconds);
}

void Practice::stopCountdown()
{
    window_.stopCountdown();
}

double Practice::screenScale() const
{
    return window_.screenScale();
}

DecodeBox Practice::pictureBox() const
{
    return window_.pictureBox();
}

} // namespace glancework
