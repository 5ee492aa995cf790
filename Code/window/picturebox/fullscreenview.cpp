#include "window/picturebox/fullscreenview.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "practice/session.h"
#include "window/picturebox/framepresentation.h"
#include "window/shared/trainingkeys.h"

namespace {

// Dark enough to vanish around the picture, not so black that a grey cover glares.
constexpr QColor kSurround(16, 16, 16);

// Letters a thirtieth of the box's height, as a line of large print at reading distance; as
// small as a sixtieth where a session's part would not fit the band beside the box otherwise.
constexpr int kLettersPerHeight = 30;
constexpr int kSmallestLettersPerHeight = 60;
constexpr int kSmallestLetters = 12;
// The plates over the box: a little larger, a tenth of the box's height above its foot, where
// the describe card has nothing written.
constexpr int kPlateLettersPerHeight = 28;
constexpr double kPlateMiddle = 0.9;
// Long enough to be read at a glance after the key, short enough to be gone before the next flash.
constexpr int kScoreShownMs = 1500;

const QString kStatusSeparator = QString::fromUtf8(glancework::kSessionLineSeparator);

} // namespace

// A line of text on a dark rounded plate over the picture. It stays a visible widget and paints
// nothing while it has no text: showing a child widget asks the X server where the pointer is,
// a round trip that must not come before a flash's picture is painted.
class FullScreenView::Badge : public QWidget {
public:
    Badge(QWidget* parent, const char* name) : QWidget(parent)
    {
        setObjectName(QString::fromLatin1(name));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setText(const QString& text)
    {
        if (text_ == text)
            return;
        text_ = text;
        update();
    }
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (text_.isEmpty())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFontMetrics metrics(font());
        const int width = std::min(this->width(), metrics.horizontalAdvance(text_) + 2 * metrics.height());
        const QRectF plate((this->width() - width) / 2.0, 0, width, height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(16, 16, 16, 215));
        painter.drawRoundedRect(plate, height() / 2.0, height() / 2.0);
        painter.setPen(QColor(245, 245, 245));
        painter.drawText(plate, Qt::AlignCenter, metrics.elidedText(text_, Qt::ElideRight, width - metrics.height()));
    }

private:
    QString text_;
};

FullScreenView::FullScreenView(QWidget* mainWindow, std::function<void(glancework::TrainingKey)> keyPressed,
                               std::function<void()> escape)
    : QWidget(mainWindow, Qt::Window), mainWindow_(mainWindow), escape_(std::move(escape))
{
    setObjectName(QStringLiteral("FullScreenView"));
    setWindowTitle(mainWindow->windowTitle());
    setWindowIcon(mainWindow->windowIcon());
    QPalette surround = palette();
    surround.setColor(QPalette::Window, kSurround);
    setPalette(surround);
    setAutoFillBackground(true);
    // Nothing here is clicked, and a pointer resting on the picture would hide part of it.
    setCursor(Qt::BlankCursor);
    setFocusPolicy(Qt::StrongFocus);
    box_ = new QWidget(this);
    box_->setObjectName(QStringLiteral("FullScreenBox"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("FullScreenStatus"));
    // Lines break where the view breaks them, between the line's parts.
    status_->setWordWrap(false);
    QPalette quiet = status_->palette();
    quiet.setColor(QPalette::WindowText, QColor(205, 205, 205));
    status_->setPalette(quiet);
    status_->hide();
    judgeHint_ = new Badge(box_, "FullScreenJudgeHint");
    scoreTaken_ = new Badge(box_, "FullScreenScoreTaken");
    scoreTakenShown_ = new QTimer(this);
    scoreTakenShown_->setSingleShot(true);
    scoreTakenShown_->setInterval(kScoreShownMs);
    connect(scoreTakenShown_, &QTimer::timeout, this, &FullScreenView::clearScoreTaken);
    keys_ = new TrainingKeys(this, std::move(keyPressed));
    presentation_ = FramePresentation::forWindow(this);
}

FullScreenView::~FullScreenView() = default;

QRect FullScreenView::largestBox(QSize screen)
{
    QSize box;
    if (static_cast<long long>(screen.width()) * 3 >= static_cast<long long>(screen.height()) * 4)
        box = QSize(std::min(screen.width(), static_cast<int>(std::lround(screen.height() * 4.0 / 3.0))),
                    screen.height());
    else
        box = QSize(screen.width(),
                    std::min(screen.height(), static_cast<int>(std::lround(screen.width() * 3.0 / 4.0))));
    return QRect(QPoint((screen.width() - box.width()) / 2, (screen.height() - box.height()) / 2), box);
}

void FullScreenView::enter(QScreen* screen, const std::vector<QWidget*>& layers)
{
    if (entered() || layers.empty())
        return;
    frame_ = layers.front()->parentWidget();
    // Each layer goes back beneath the first sibling above it that is not a layer.
    const QObjectList& siblings = frame_->children();
    const auto aboveOf = [&](QWidget* layer) -> QWidget* {
        for (auto at = siblings.indexOf(layer) + 1; at < siblings.size(); ++at) {
            auto* sibling = qobject_cast<QWidget*>(siblings.at(at));
            if (sibling && std::find(layers.begin(), layers.end(), sibling) == layers.end())
                return sibling;
        }
        return nullptr;
    };

    if (screen != nullptr) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    const QRect box = largestBox(size());
    box_->setGeometry(box);
    placeStatus();
    placeBadges();
    for (QWidget* layer : layers) {
        // An overlay such as the ready cue may be hidden until it is needed.
        const bool shown = !layer->isHidden();
        layers_.push_back({layer, layer->geometry(), aboveOf(layer)});
        layer->setParent(box_);
        layer->setGeometry(QRect(QPoint(), box.size()));
        layer->setVisible(shown);
    }
    judgeHint_->raise();
    scoreTaken_->raise();
    showFullScreen();
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void FullScreenView::leave()
{
    if (!entered())
        return;
    for (const Home& home : layers_) {
        // As it is now: an overlay may have come or gone while full screen.
        const bool shown = !home.layer->isHidden();
        home.layer->setParent(frame_);
        home.layer->setGeometry(home.geometry);
        if (home.above)
            home.layer->stackUnder(home.above);
        home.layer->setVisible(shown);
    }
    layers_.clear();
    setJudgeHint(false);
    clearScoreTaken();
    hide();
}

QRect FullScreenView::box() const
{
    return box_->geometry();
}

void FullScreenView::setStatus(const QString& status)
{
    statusText_ = status;
    placeStatus();
}

void FullScreenView::placeStatus()
{
    const QRect box = box_->geometry();
    const int largest = std::max(kSmallestLetters, box.height() / kLettersPerHeight);
    const int smallest = std::max(kSmallestLetters, box.height() / kSmallestLettersPerHeight);
    QFont font = status_->font();
    const auto metricsAt = [&font](int pixels) {
        font.setPixelSize(pixels);
        return QFontMetrics(font);
    };
    QString text;
    QRect room;
    // The band left of the box on a wide screen, each part of the line on a line of its own, in
    // the largest letters that fit it; else the band under the box on a tall one, the line whole.
    if (box.left() >= 8 * metricsAt(smallest).height()) {
        const QStringList parts = statusText_.split(kStatusSeparator);
        int pixels = largest;
        for (; pixels > smallest; --pixels) {
            const QFontMetrics metrics = metricsAt(pixels);
            const int width = box.left() - metrics.height();
            if (std::all_of(parts.begin(), parts.end(),
                            [&](const QString& part) { return metrics.horizontalAdvance(part) <= width; }))
                break;
        }
        const QFontMetrics metrics = metricsAt(pixels);
        const int margin = metrics.height() / 2;
        room = QRect(margin, margin, box.left() - 2 * margin, height() - 2 * margin);
        QStringList lines;
        for (const QString& part : parts)
            lines << metrics.elidedText(part, Qt::ElideMiddle, room.width());
        text = lines.join(QLatin1Char('\n'));
        status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    } else if (const int band = height() - box.bottom() - 1; band >= metricsAt(smallest).height()) {
        int pixels = std::min(largest, band * 3 / 5);
        while (pixels > smallest && metricsAt(pixels).height() > band)
            --pixels;
        const QFontMetrics metrics = metricsAt(pixels);
        const int margin = metrics.height() / 2;
        room = QRect(margin, box.bottom() + 1, width() - 2 * margin, band);
        text = metrics.elidedText(statusText_, Qt::ElideMiddle, room.width());
        status_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    }
    status_->setFont(font);
    status_->setText(text);
    status_->setGeometry(room);
    status_->setVisible(!statusText_.isEmpty() && room.isValid());
}

void FullScreenView::placeBadges()
{
    QFont font = judgeHint_->font();
    font.setPixelSize(std::max(kSmallestLetters, box_->height() / kPlateLettersPerHeight));
    const int plate = QFontMetrics(font).height() * 3 / 2;
    const QRect foot(0, static_cast<int>(box_->height() * kPlateMiddle) - plate / 2, box_->width(), plate);
    for (Badge* badge : {judgeHint_, scoreTaken_}) {
        badge->setFont(font);
        badge->setGeometry(foot);
    }
}

void FullScreenView::setJudgeHint(bool shown)
{
    judgeHint_->setText(shown ? QStringLiteral("Press J to judge your results") : QString());
}

void FullScreenView::showScoreTaken(const QString& sign)
{
    scoreTaken_->setText(sign);
    scoreTakenShown_->start();
}

void FullScreenView::clearScoreTaken()
{
    scoreTakenShown_->stop();
    scoreTaken_->setText({});
}

QString FullScreenView::judgeHint() const
{
    return judgeHint_->text();
}

QString FullScreenView::scoreTaken() const
{
    return scoreTaken_->text();
}

void FullScreenView::setFrameShown(bool shown)
{
    box_->setVisible(shown);
}

bool FullScreenView::event(QEvent* event)
{
    // Esc is the view's before any shortcut of the same key: it leaves full screen first.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void FullScreenView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        escape_();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FullScreenView::closeEvent(QCloseEvent* event)
{
    // The window manager's close (Alt+F4) closes the program's window, as it would have there.
    event->ignore();
    mainWindow_->close();
}

void FullScreenView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The pictures were decoded for the box's size: it keeps it, in the middle.
    box_->move((width() - box_->width()) / 2, (height() - box_->height()) / 2);
    placeStatus();
    placeBadges();
}

void FullScreenView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    activateWindow();
    if (presentation_)
        presentation_->prepare();
}
