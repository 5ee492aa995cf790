#include "window/picturebox/fullscreenview.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QWindow>

#include "window/picturebox/framepresentation.h"
#include "window/shared/trainingkeys.h"

namespace {

// Dark enough to vanish around the picture, not so black that a grey cover glares.
constexpr QColor kSurround(16, 16, 16);

} // namespace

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
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette quiet = status_->palette();
    quiet.setColor(QPalette::WindowText, QColor(170, 170, 170));
    status_->setPalette(quiet);
    status_->hide();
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
    for (QWidget* layer : layers) {
        // An overlay such as the ready cue may be hidden until it is needed.
        const bool shown = !layer->isHidden();
        layers_.push_back({layer, layer->geometry(), aboveOf(layer)});
        layer->setParent(box_);
        layer->setGeometry(QRect(QPoint(), box.size()));
        layer->setVisible(shown);
    }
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
    hide();
}

QRect FullScreenView::box() const
{
    return box_->geometry();
}

void FullScreenView::setStatus(const QString& status)
{
    status_->setText(status);
    placeStatus();
}

void FullScreenView::placeStatus()
{
    const QRect box = box_->geometry();
    const int margin = status_->fontMetrics().height() / 2;
    const int line = status_->fontMetrics().height();
    QRect room;
    // The band left of the box on a wide screen, else the band under it on a tall one.
    if (box.left() >= 8 * line)
        room = QRect(margin, margin, box.left() - 2 * margin, height() - 2 * margin);
    else if (height() - box.bottom() - 1 >= line + margin)
        room = QRect(margin, box.bottom() + 1, width() - 2 * margin, height() - box.bottom() - 1);
    status_->setGeometry(room);
    status_->setVisible(!status_->text().isEmpty() && room.isValid());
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
}

void FullScreenView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    activateWindow();
    if (presentation_)
        presentation_->prepare();
}
