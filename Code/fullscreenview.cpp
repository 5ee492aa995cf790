#include "fullscreenview.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include "framepresentation.h"
#include "trainingkeys.h"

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
    // The sibling just above the top layer: the layers go back beneath it.
    above_ = nullptr;
    const QObjectList& siblings = frame_->children();
    for (auto at = siblings.indexOf(layers.back()) + 1; at < siblings.size() && !above_; ++at)
        above_ = qobject_cast<QWidget*>(siblings.at(at));

    if (screen != nullptr) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    const QRect box = largestBox(size());
    box_->setGeometry(box);
    for (QWidget* layer : layers) {
        layers_.push_back({layer, layer->geometry()});
        layer->setParent(box_);
        layer->setGeometry(QRect(QPoint(), box.size()));
        layer->show();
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
        home.layer->setParent(frame_);
        home.layer->setGeometry(home.geometry);
        if (above_)
            home.layer->stackUnder(above_);
        home.layer->show();
    }
    layers_.clear();
    hide();
}

QRect FullScreenView::box() const
{
    return box_->geometry();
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
}

void FullScreenView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    activateWindow();
    if (presentation_)
        presentation_->prepare();
}
