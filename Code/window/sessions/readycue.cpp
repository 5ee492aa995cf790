/*
 * Draws the cross and keeps it centred on the cover. setShown puts the widget up at the first mark
 * and from then on only switches whether paintEvent draws; withdraw hides it, so the next mark
 * raises it again. An event filter on the box re-centres it on each move or resize.
 */
#include "window/sessions/readycue.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr int kSize = 28;
constexpr int kStroke = 4;

} // namespace

ReadyCue::ReadyCue(QWidget* parent, QWidget* box) : QWidget(parent), box_(box)
{
    setObjectName(QStringLiteral("ReadyCue"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(kSize, kSize);
    box_->installEventFilter(this);
    centre();
    hide();
}

void ReadyCue::setShown(bool shown)
{
    if (shown && isHidden()) {
        raise();
        show();
    }
    if (shown_ == shown)
        return;
    shown_ = shown;
    update();
}

void ReadyCue::withdraw()
{
    shown_ = false;
    hide();
}

bool ReadyCue::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == box_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        centre();
    return QWidget::eventFilter(watched, event);
}

void ReadyCue::centre()
{
    move(box_->geometry().center() - rect().center());
}

void ReadyCue::paintEvent(QPaintEvent*)
{
    if (!shown_)
        return;
    // A dark cross with a light rim: it stands out on a light cover and on a dark one.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF middle = QRectF(rect()).center();
    // Leaves room for the round caps: arms of 14 - 4 = 10 reach from 4 to 24, and the rim, 7 wide,
    // adds 3.5 at each end, so it stays within the 28.
    const qreal arm = kSize / 2.0 - kStroke;
    for (const auto& [colour, width] : {std::pair(QColor(255, 255, 255, 200), kStroke + 3), std::pair(QColor(20, 20, 20), kStroke)}) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(middle - QPointF(arm, 0), middle + QPointF(arm, 0));
        painter.drawLine(middle - QPointF(0, arm), middle + QPointF(0, arm));
    }
}
