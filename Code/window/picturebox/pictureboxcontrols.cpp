/*
 * Carries the practice's orders out on the window's widgets and skips repaints of the picture box
 * that would change nothing on screen. For a flash, setPicture() and setVisible() prepare the
 * layers, repaintNow() paints, startCountdown() sets the deadline, and lockToFrames() comes last,
 * since starting the countdown releases an earlier lock. boxShows_ carries the last painted layer
 * from one repaint to the next and is cleared when a call here changes the box. Full screen uses
 * the same three layers, so presentation() follows them to the surface they are on.
 */
#include "window/picturebox/pictureboxcontrols.h"

#include <utility>

#include <QComboBox>
#include <QEvent>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "window/picturebox/framepresentation.h"
#include "window/picturebox/fullscreenview.h"
#include "window/picturebox/picturelayer.h"
#include "window/picturebox/precisecountdown.h"
#include "window/shared/bytetext.h"
#include "window/shared/trainingkeys.h"

using glancework::Element;

namespace {

// A flash locked to frames ends when its frames say; its deadline only stands in, this many
// frames late, should the compositor stop showing the window.
constexpr int kFrameLockStandInFrames = 3;

} // namespace

// The casts rely on the layout giving PictureLayer widgets for these three elements. layout_ is
// declared first in the class, so it is already filled when element() reads it here.
PictureBoxControls::PictureBoxControls(const Layout& layout)
    : QObject(layout.window), layout_(layout),
      main_(static_cast<PictureLayer*>(element(Element::MainImage))),
      card_(static_cast<PictureLayer*>(element(Element::NowDescribeImage))),
      cover_(static_cast<PictureLayer*>(element(Element::BlankImage)))
{
    keys_ = new TrainingKeys(layout_.window, [this](glancework::TrainingKey key) { emit keyPressed(key); });
    presentation_ = FramePresentation::forWindow(layout_.window);
    // There may be no presentation; follow() accepts that, and flashes then end by the countdown
    // alone.
    follow(presentation_.get());
    layout_.window->installEventFilter(this);
    setInstructionsText(layout_.instructions);
}

// Defined here because the unique_ptr must see the whole FramePresentation to delete it, and the
// header only declares that class.
PictureBoxControls::~PictureBoxControls() = default;

QWidget* PictureBoxControls::element(Element element) const
{
    return layout_.elements[static_cast<std::size_t>(element)];
}

bool PictureBoxControls::isShown(Element element) const
{
    // Layers keep a flag of their own, while other widgets are asked isHidden(): unlike
    // isVisible(), it does not change when only a parent is hidden.
    if (const PictureLayer* picture = layer(element))
        return picture->isShown();
    return !this->element(element)->isHidden();
}

FullScreenView* PictureBoxControls::fullScreenView() const
{
    // The view object is kept after it is left, so having one does not mean that it is in use.
    return fullScreen_ && fullScreen_->entered() ? fullScreen_ : nullptr;
}

bool PictureBoxControls::eventFilter(QObject* watched, QEvent* event)
{
    // Runs at each show, not just the first, because a window shown again can have a new surface.
    // The event itself is passed on.
    if (watched == layout_.window && event->type() == QEvent::Show && presentation_)
        presentation_->prepare();
    return QObject::eventFilter(watched, event);
}

void PictureBoxControls::showStatus(const QString& status)
{
    // Kept even without a view, so that setFullScreen() can hand the line to one entered later.
    status_ = status;
    if (fullScreen_)
        fullScreen_->setStatus(status);
}

void PictureBoxControls::showScoreTaken(const QString& sign)
{
    if (FullScreenView* view = fullScreenView())
        view->showScoreTaken(sign);
}

bool PictureBoxControls::judgeHintWanted() const
{
    // layerOnScreen() goes by the layers' own flags, which stay set while the frame is hidden, so
    // the frame is tested separately.
    return fullScreenView() != nullptr && layerOnScreen() == card_ && isShown(Element::PictureGroupBox) &&
        isShown(Element::JudgeResultsButton) && element(Element::JudgeResultsButton)->isEnabled();
}

// Taking the hint away happens at once, putting it up waits for the event loop. Call this after
// each change to something judgeHintWanted() reads.
void PictureBoxControls::showJudgeHint()
{
    FullScreenView* view = fullScreenView();
    if (view == nullptr)
        return;
    if (!judgeHintWanted()) {
        view->setJudgeHint(false);
        return;
    }
    // The flag is set only if no hint is up, and it lets several calls within one event queue a
    // single request.
    if (!view->judgeHint().isEmpty() || std::exchange(judgeHintAsked_, true))
        return;
    // Once the event is handled: the card at a flash's end is painted first, and alone.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first so that later changes can ask again. The test is repeated because the
            // card or the full-screen view may have gone since the request; when it holds, the
            // view is not null.
            judgeHintAsked_ = false;
            if (judgeHintWanted())
                fullScreenView()->setJudgeHint(true);
        },
        Qt::QueuedConnection);
}

void PictureBoxControls::follow(FramePresentation* presentation)
{
    if (!presentation)
        return;
    // Queued: the card goes out from the event loop, not from inside the compositor's events.
    connect(presentation, &FramePresentation::cardDue, layout_.countdown, &PreciseCountdown::expireNow,
            Qt::QueuedConnection);
    // One signal feeds the other, so listeners need not know which surface the flash was on.
    connect(presentation, &FramePresentation::flashPresented, this, &PictureBoxControls::flashPresented);
}

FramePresentation* PictureBoxControls::presentation() const
{
    if (FullScreenView* view = fullScreenView())
        return view->presentation();
    return presentation_.get();
}

void PictureBoxControls::setVisible(Element element, bool visible)
{
    // Leaving early when nothing changes also keeps boxShows_, so a needless call does not cost a
    // repaint later.
    if (isShown(element) == visible)
        return;
    if (overlapsPictureBox(this->element(element)))
        boxShows_ = nullptr;
    if (element == Element::PictureGroupBox) {
        if (fullScreenView())
            fullScreen_->setFrameShown(visible);
        // The keys go back to the focused element while the instructions are read.
        keys_->setEnabled(visible);
    }
    if (PictureLayer* picture = layer(element))
        picture->setShown(visible);
    else
        this->element(element)->setVisible(visible);
    // The picture flashed (or judged) shows alone.
    if (element == Element::MainImage && visible && fullScreenView())
        fullScreen_->clearScoreTaken();
    // Comes after the change, as the hint depends on the new flags of the card, the frame and the
    // button.
    showJudgeHint();
}

bool PictureBoxControls::overlapsPictureBox(QWidget* element) const
{
    // Full screen, nothing of the window lies over the layers; the frame still hides them.
    if (fullScreenView())
        return element == this->element(Element::PictureGroupBox) || element == main_ || element == card_ ||
            element == cover_;
    // Both rectangles are brought into the client area's coordinates, because positions under
    // different parents cannot be compared directly.
    const QRect box(main_->mapTo(layout_.client, QPoint()), main_->size());
    return QRect(element->mapTo(layout_.client, QPoint()), element->size()).intersects(box);
}

void PictureBoxControls::setCaption(Element button, const std::string& caption)
{
    static_cast<QPushButton*>(element(button))->setText(fromBytes(caption));
}

// Takes the three picture layers only: the result of layer() is used without a test, as in
// repaintNow().
void PictureBoxControls::setPicture(Element layer, std::shared_ptr<const glancework::Picture> picture)
{
    boxShows_ = nullptr;
    this->layer(layer)->setPicture(picture);
    showJudgeHint();
}

glancework::Painted PictureBoxControls::repaintNow(Element element)
{
    PictureLayer* target = layer(element);
    // A layer beneath the one on screen shows nothing of itself: the new picture under the
    // cover is not painted. And when nothing changed in the picture box since this layer was
    // painted there, painting it again would only delay the describe card at a flash's end.
    const PictureLayer* onScreen = layerOnScreen();
    if ((onScreen != nullptr && onScreen != target) || boxShows_ == target)
        return {};
    // With no picture on any shown layer this still paints, clearing the old one away, but the
    // empty result below reports no picture as painted.
    target->repaint();
    if (onScreen == nullptr || !target->isVisible())
        return {};
    boxShows_ = target;
    // repaint() paints before it returns, so the time is taken after the painting.
    glancework::Painted painted{true, PreciseCountdown::Clock::now(), false};
    // The presentation hears of each such paint, since lock() later ties the flash to the latest
    // one. It answers true only for a card that ends a locked flash.
    if (FramePresentation* frames = presentation())
        painted.presentationFollows = frames->painted(target == card_);
    return painted;
}

PictureLayer* PictureBoxControls::layerOnScreen() const
{
    // Runs from the top layer down. A shown layer without an image paints nothing, so the search
    // goes on beneath it.
    for (PictureLayer* candidate : {cover_, card_, main_}) {
        if (candidate->isShown() && !candidate->image().isNull())
            return candidate;
    }
    return nullptr;
}

void PictureBoxControls::setInstructionsText(const std::vector<std::string>& lines)
{
    QString text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += fromBytes(lines[i]);
    }
    auto* memo = static_cast<QTextEdit*>(element(Element::InstructionsMemo));
    memo->setPlainText(text);
    // Centring comes after setPlainText(), which replaces the blocks; merging changes their
    // alignment and leaves other block properties alone.
    QTextCursor everything(memo->document());
    everything.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    everything.mergeBlockFormat(centred);
}

void PictureBoxControls::startCountdown(int milliseconds)
{
    // The deadline is taken before anything else, so that the call to the presentation does not
    // lengthen the interval.
    layout_.countdown->start(milliseconds);
    if (FramePresentation* frames = presentation())
        frames->unlock();
}

void PictureBoxControls::stopCountdown()
{
    // A card signal already queued does no harm afterwards, as expireNow() ignores a stopped
    // countdown.
    layout_.countdown->stop();
    if (FramePresentation* frames = presentation())
        frames->unlock();
}

void PictureBoxControls::lockToFrames(int milliseconds)
{
    FramePresentation* frames = presentation();
    // If the lock is refused, the deadline stays as it was. If taken, a 100 ms countdown at a 16
    // ms period falls back to 148 ms, leaving cardDue to end it earlier. holdBack() needs the
    // countdown already running.
    if (frames && frames->lock(std::chrono::milliseconds(milliseconds)))
        layout_.countdown->holdBack(frames->period() * kFrameLockStandInFrames);
}

void PictureBoxControls::setCountdownLead(std::chrono::steady_clock::duration lead)
{
    layout_.countdown->setLead(lead);
}

double PictureBoxControls::screenScale() const
{
    return layout_.window->devicePixelRatioF();
}

glancework::DecodeBox PictureBoxControls::pictureBox() const
{
    // The layers' own size and scale: the window's picture box, or the full-screen view's.
    const qreal scale = main_->devicePixelRatioF();
    // Uses the same rounding as PictureLayer::setPicture(), so a picture decoded to exactly this
    // size is painted without scaling: 401 by 300 at scale 1.5 gives 602 by 450.
    return {qRound(main_->width() * scale), qRound(main_->height() * scale)};
}

void PictureBoxControls::selectSpan(glancework::Span span)
{
    // Relies on the list holding the spans in the order of their indexes.
    static_cast<QComboBox*>(element(Element::Timespan))->setCurrentIndex(span.index());
}

void PictureBoxControls::allowJudging(bool allowed)
{
    element(Element::JudgeResultsButton)->setEnabled(allowed);
    showJudgeHint();
}

void PictureBoxControls::setFullScreen(bool fullScreen)
{
    // The layers are about to change surface, so the last paint no longer counts.
    boxShows_ = nullptr;
    if (fullScreen) {
        if (!fullScreen_) {
            // Made once and reused; connecting its presentation here, and not at each entry, keeps
            // one flash from being reported several times.
            fullScreen_ = new FullScreenView(
                layout_.window, [this](glancework::TrainingKey key) { emit keyPressed(key); },
                [this] { emit escapePressed(); });
            follow(fullScreen_->presentation());
        }
        std::vector<QWidget*> layers = {main_, card_, cover_};
        layers.insert(layers.end(), layout_.overlays.begin(), layout_.overlays.end());
        fullScreen_->enter(layout_.window->screen(), layers);
        // Frame and status may have changed while the view was away, so it is brought up to date
        // on each entry.
        fullScreen_->setFrameShown(isShown(Element::PictureGroupBox));
        fullScreen_->setStatus(status_);
        showJudgeHint();
    } else if (fullScreen_ && fullScreen_->entered()) {
        fullScreen_->leave();
        layout_.window->activateWindow();
    }
}

PictureLayer* PictureBoxControls::layer(Element element) const
{
    switch (element) {
    case Element::MainImage:
        return main_;
    case Element::NowDescribeImage:
        return card_;
    case Element::BlankImage:
        return cover_;
    default:
        return nullptr;
    }
}
