#include "practice/practice.h"

#include <cmath>
#include <utility>

#include "journal/journaltime.h"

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

} // namespace

Practice::Practice(PracticeElements& window, Platform platform, std::string journalPath, Now now,
                   PracticeJournal::Now wallClock)
    : window_(window), now_(std::move(now)), wallClock_(wallClock), training_(*this, std::move(platform)),
      journal_(std::move(journalPath), std::move(wallClock))
{
}

Practice::~Practice() = default;

void Practice::FormCreate()
{
    beginEvent();
    window_.setCountdownLead(expiry_.current());
    // The journal opens now, before any flash, so that the span to try next and any trouble with
    // the journal are shown from the start.
    thenAlways([this] { training_.FormCreate(); },
               [this] {
                   journal_.open();
                   showJournalState();
               });
}

void Practice::FileListBox1Change(const std::string& entry)
{
    beginEvent();
    training_.FileListBox1Change(entry);
}

void Practice::NewPicButtonClick()
{
    beginEvent();
    stopwatch_.forget();
    awaitingPresentation_ = false;
    // What the main layer holds afterwards is scored next: the new picture, or the last one when
    // the new one failed to load.
    thenAlways([this] { training_.NewPicButtonClick(); },
               [this] {
                   journal_.pictureDrawn(training_.view().layer(Element::MainImage).file);
                   showJournalState();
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
               });
}

void Practice::FlashPicButtonClick()
{
    beginEvent();
    awaitingPresentation_ = false;
    const bool flashing = training_.view().timerEnabled;
    const std::uint64_t paints = stopwatch_.paints();
    training_.FlashPicButtonClick();
    // Flashing again while the countdown runs is no new flash.
    if (flashing || !training_.view().timerEnabled)
        return;
    stopwatch_.started(paints, countdownSpan(), now_());
    if (journal_.scoringOpen()) {
        journal_.closeScoring();
        showJournalState();
    }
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
                   if (!stopwatch_.running() || training_.view().timerEnabled)
                       return;
                   const std::optional<FlashStopwatch::Ended> flash = stopwatch_.end(paints);
                   // Where the display will report when it showed the card of a flash locked to
                   // frames, its report soon tells the flash's time on screen better.
                   awaitingPresentation_ = flash->shownMs && presentationFollows_;
                   journal_.flashed(flash->span, flash->shownMs);
               });
}

void Practice::JudgeResultsButtonClick()
{
    beginEvent();
    if (const std::optional<FlashStopwatch::Ended> flash = stopwatch_.cutShort())
        journal_.flashed(flash->span, flash->shownMs);
    thenAlways([this] { training_.JudgeResultsButtonClick(); },
               [this] {
                   journal_.judged();
                   showJournalState();
               });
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
    journal_.score(score);
    showJournalState();
}

void Practice::keyPressed(TrainingKey key)
{
    const ViewState& view = training_.view();
    // While the instructions cover the picture frame, no key of the cycle acts.
    if (!view.isVisible(Element::PictureGroupBox))
        return;
    switch (key) {
    case TrainingKey::NewPicture:
        if (view.isVisible(Element::NewPicButton))
            NewPicButtonClick();
        break;
    case TrainingKey::Flash:
        if (view.isVisible(Element::FlashPicButton))
            FlashPicButtonClick();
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
    case TrainingKey::Progress:
        break;
    }
}

void Practice::stepSpan(TrainingKey shorterOrLonger)
{
    const std::optional<Span> chosen = Span::atIndex(training_.view().timespanIndex);
    std::optional<Span> next;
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

void Practice::prepareNextPicture(const std::string&)
{
    // Decoding ahead is still to come: the picture is decoded when it is drawn.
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
    window_.showNotice(journal_.notice());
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
    window_.setPicture(layer, std::move(picture));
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

} // namespace glancework
