/*
 * Turns mouse, pen tablet and dropped files into changes of one sketch, and keeps an image of that
 * sketch ready for the screen. A press begins a stroke, moves extend it and a release ends it;
 * each new piece is painted straight onto the image, and listeners hear of the stroke only at its
 * end. Undo, redo, Clear and a photo repaint the whole image instead. Points are stored in the
 * sketch's own coordinates, so a resize changes only where the paper lies and how large it is
 * drawn.
 */
#include "window/recall/sketchcanvas.h"

#include <algorithm>
#include <cmath>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTabletEvent>

#include "window/recall/sketchimage.h"

using glancework::Sketch;
using glancework::SketchPoint;
using glancework::SketchTool;

namespace {

// Pens report their pressure; a mouse presses as hard as a medium stroke.
float pressureOf(const QTabletEvent* event)
{
    // Keeps the reading between 0 and 1, so 1.2 counts as 1.
    return static_cast<float>(std::clamp(event->pressure(), 0.0, 1.0));
}

} // namespace

SketchCanvas::SketchCanvas(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SketchCanvas"));
    // Qt then clears nothing before a repaint, so paintEvent has to cover the margins as well as
    // the paper.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Drawing leaves the keyboard where it was: the description goes on being typed.
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
    setCursor(Qt::CrossCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void SketchCanvas::reset()
{
    // Unlike clear(), this sends no changed().
    sketch_ = Sketch{};
    renderAll();
}

void SketchCanvas::setEditable(bool editable)
{
    // A stroke under way is ended first, because tabletEvent drops the pen's release once the
    // canvas is not editable and the stroke would stay open.
    if (!editable && sketch_.drawing())
        release();
    editable_ = editable;
    setCursor(editable ? Qt::CrossCursor : Qt::ArrowCursor);
}

void SketchCanvas::setPenWidth(int index)
{
    // press() uses this as an array index without checking it, so it is kept in range here: -1
    // becomes 0.
    penWidth_ = std::clamp(index, 0, static_cast<int>(Sketch::kPenWidths.size()) - 1);
    eraser_ = false;
}

void SketchCanvas::setEraser(bool eraser)
{
    eraser_ = eraser;
}

void SketchCanvas::undo()
{
    if (sketch_.undo())
        changedAll();
}

void SketchCanvas::redo()
{
    if (sketch_.redo())
        changedAll();
}

void SketchCanvas::clear()
{
    // Clearing an empty canvas sends no changed(), but a stroke just begun counts as something to
    // clear.
    if (sketch_.visibleSteps().empty() && !sketch_.drawing())
        return;
    sketch_.clear();
    changedAll();
}

void SketchCanvas::usePhoto(const QImage& photo)
{
    sketch_.usePhoto(fittedPhoto(photo));
    changedAll();
}

void SketchCanvas::changedAll()
{
    renderAll();
    emit changed();
}

QPointF SketchCanvas::toSketch(QPointF widgetPoint) const
{
    // The paper has no width before the first resize; the scale of 1 avoids dividing by zero.
    const double scale = paper_.width() > 0 ? static_cast<double>(Sketch::kWidth) / paper_.width() : 1.0;
    return (widgetPoint - QPointF(paper_.topLeft())) * scale;
}

QPointF SketchCanvas::toWidget(QPointF sketchPoint) const
{
    return QPointF(paper_.topLeft()) + sketchPoint * (static_cast<double>(paper_.width()) / Sketch::kWidth);
}

void SketchCanvas::resizeEvent(QResizeEvent*)
{
    // Full width is tried first, then full height if that is too tall. At 4:3, a widget of 480 x
    // 300 would need a height of 360, so the paper becomes 400 x 300 with 40 left on either side.
    int w = width(), h = w * Sketch::kHeight / Sketch::kWidth;
    if (h > height()) {
        h = height();
        w = h * Sketch::kWidth / Sketch::kHeight;
    }
    // Centred across, at the top: the room left over stays below, out of the way.
    paper_ = QRect((width() - w) / 2, 0, w, h);
    renderAll();
}

void SketchCanvas::renderAll()
{
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels to stay sharp on a scaled screen: paper of 400 x 300 at a ratio of
    // 1.5 gives 600 x 450. It is at least 1 x 1, because a painter cannot open on an empty image.
    paperImage_ = QImage((QSizeF(paper_.size()) * ratio).toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    paperImage_.setDevicePixelRatio(ratio);
    paperImage_.fill(kSketchPaper);
    QPainter painter(&paperImage_);
    const double scale = static_cast<double>(paper_.width()) / Sketch::kWidth;
    painter.scale(scale, scale);
    paintSketch(painter, sketch_);
    update();
}

void SketchCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Only the part that changed: a stroke's new segment is a small square.
    const QRegion margins = QRegion(rect()) - paper_;
    for (const QRect& part : event->region() & margins)
        painter.fillRect(part, palette().window());
    painter.drawImage(paper_.topLeft(), paperImage_);
    // The pale veil goes on the screen only, never into paperImage_, so it is gone at the next
    // full repaint once the canvas is editable again.
    if (!editable_)
        painter.fillRect(paper_, QColor(255, 255, 255, 110));
}

void SketchCanvas::press(QPointF at, float pressure, bool eraserEnd)
{
    const QPointF point = toSketch(at);
    const bool erasing = eraserEnd || eraser_;
    sketch_.begin(erasing ? SketchTool::Eraser : SketchTool::Pen,
                  erasing ? Sketch::kEraserWidth : Sketch::kPenWidths[static_cast<std::size_t>(penWidth_)],
                  {static_cast<float>(point.x()), static_cast<float>(point.y()), pressure});
    // Shows a dot at once, before the pointer has moved.
    paintNew(0);
}

void SketchCanvas::move(QPointF at, float pressure)
{
    const QPointF point = toSketch(at);
    // Only a point that the sketch took is painted. Its index is the last one: after a third point
    // paintNew(2) draws the segment from point 1 to point 2.
    if (sketch_.extend({static_cast<float>(point.x()), static_cast<float>(point.y()), pressure}))
        paintNew(sketch_.strokeInProgress()->points.size() - 1);
}

// Needs a stroke in progress, since the pointer is used unchecked; press() and move() call it only
// after begin() or a successful extend().
void SketchCanvas::paintNew(std::size_t from)
{
    // Onto the paper's image, and onto the screen only the square the new part covers.
    const glancework::SketchStroke& stroke = *sketch_.strokeInProgress();
    const double scale = static_cast<double>(paper_.width()) / Sketch::kWidth;
    QPainter painter(&paperImage_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    paintStroke(painter, stroke, from);
    const SketchPoint& a = stroke.points[from > 0 ? from - 1 : 0];
    const SketchPoint& b = stroke.points.back();
    // Half the wider end, plus 2 for the soft edge: a dot 6 wide reaches 5 each way, a square of
    // 10. Too small a reach would leave parts of the stroke off the screen until a later repaint.
    const double reach = std::max(Sketch::widthAt(stroke, a), Sketch::widthAt(stroke, b)) / 2 + 2;
    const QRectF covered =
        QRectF(QPointF(a.x, a.y), QPointF(b.x, b.y)).normalized().adjusted(-reach, -reach, reach, reach);
    update(QRectF(toWidget(covered.topLeft()), toWidget(covered.bottomRight())).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void SketchCanvas::release()
{
    // A button or pen may be released with no stroke open; nothing is sent then.
    if (!sketch_.drawing())
        return;
    sketch_.end();
    emit changed();
}

void SketchCanvas::mousePressEvent(QMouseEvent* event)
{
    if (!editable_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    press(event->position(), Sketch::kMousePressure, false);
}

void SketchCanvas::mouseMoveEvent(QMouseEvent* event)
{
    // A move event names no single button, so the buttons held down are asked for.
    if (event->buttons() & Qt::LeftButton)
        move(event->position(), Sketch::kMousePressure);
}

void SketchCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        release();
}

void SketchCanvas::tabletEvent(QTabletEvent* event)
{
    // Accepted, so that Qt makes no mouse events of it too.
    event->accept();
    if (!editable_)
        return;
    switch (event->type()) {
    case QEvent::TabletPress:
        press(event->position(), pressureOf(event), event->pointerType() == QPointingDevice::PointerType::Eraser);
        break;
    case QEvent::TabletMove:
        move(event->position(), pressureOf(event));
        break;
    case QEvent::TabletRelease:
        release();
        break;
    default:
        break;
    }
}

void SketchCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    // dropEvent takes the first URL without checking, and relies on this test for there being one.
    // The file's contents are not looked at until the drop.
    if (editable_ && data->hasUrls() && data->urls().size() == 1 && data->urls().front().isLocalFile())
        event->acceptProposedAction();
}

void SketchCanvas::dropEvent(QDropEvent* event)
{
    const QString path = event->mimeData()->urls().front().toLocalFile();
    QString reason;
    const QImage photo = readPhoto(path, &reason);
    if (photo.isNull()) {
        emit refused(QStringLiteral("\"%1\" was not used as your sketch: %2.").arg(QFileInfo(path).fileName(), reason));
        return;
    }
    event->acceptProposedAction();
    usePhoto(photo);
}
