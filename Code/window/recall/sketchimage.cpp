/*
 * Paints sketches and converts between them, Qt images and the program's own pictures. The canvas
 * and the PNG export both go through paintSketch, so the saved file shows the same strokes and
 * photos as the screen, at the sketch's own size. An eraser stroke is simply a stroke in the
 * paper's colour, which is why steps have to be painted in order. A photo goes from readPhoto to
 * fittedPhoto, whose pixels paintSketch later draws in the middle of the paper.
 */
#include "window/recall/sketchimage.h"

#include <algorithm>

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

using glancework::Sketch;
using glancework::SketchStep;
using glancework::SketchStroke;
using glancework::SketchTool;

void paintStroke(QPainter& painter, const SketchStroke& stroke, std::size_t from)
{
    const QColor colour = stroke.tool == SketchTool::Pen ? QColor::fromRgb(kSketchInk) : QColor::fromRgb(kSketchPaper);
    QPen pen(colour, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const auto& points = stroke.points;
    // One point has no segment to draw; with the round cap, drawPoint gives a filled circle of the
    // stroke's width.
    if (points.size() == 1 && from == 0) {
        pen.setWidthF(Sketch::widthAt(stroke, points[0]));
        painter.setPen(pen);
        painter.drawPoint(QPointF(points[0].x, points[0].y));
        return;
    }
    // Each segment as wide as its ends on average, so that pressure changes the width along the
    // stroke; a run of segments of one width (a mouse's whole stroke) is one line, which the
    // painter strokes much faster than its segments one by one.
    QPolygonF run;
    qreal runWidth = 0;
    const auto paintRun = [&] {
        if (run.size() < 2)
            return;
        pen.setWidthF(runWidth);
        painter.setPen(pen);
        painter.drawPolyline(run);
    };
    // Segment i joins points i - 1 and i, so a `from` of 0 and a `from` of 1 both start with the
    // first segment.
    for (std::size_t i = std::max<std::size_t>(from, 1); i < points.size(); ++i) {
        const qreal width = (Sketch::widthAt(stroke, points[i - 1]) + Sketch::widthAt(stroke, points[i])) / 2;
        // A change of width draws the run so far and starts the next at the point they share,
        // leaving no gap. With segment widths 3, 3, 5, points 0 to 2 are one line of width 3 and
        // points 2 to 3 another of width 5.
        if (run.isEmpty() || width != runWidth) {
            paintRun();
            run = {QPointF(points[i - 1].x, points[i - 1].y)};
            runWidth = width;
        }
        run << QPointF(points[i].x, points[i].y);
    }
    // The last run has no change of width after it to draw it.
    paintRun();
}

void paintSketch(QPainter& painter, const Sketch& sketch)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const SketchStep* step : sketch.visibleSteps()) {
        if (step->kind == SketchStep::Kind::Photo && step->photo && !step->photo->isEmpty()) {
            const glancework::Picture& photo = *step->photo;
            // This image only borrows the photo's pixels, four bytes each and rows without
            // padding; it is used while the step still holds them.
            const QImage image(reinterpret_cast<const uchar*>(photo.pixels.data()), photo.width, photo.height,
                               photo.width * 4, QImage::Format_RGB32);
            painter.drawImage(QPointF((Sketch::kWidth - photo.width) / 2.0, (Sketch::kHeight - photo.height) / 2.0),
                              image);
        } else if (step->kind == SketchStep::Kind::Stroke) {
            paintStroke(painter, step->stroke);
        }
    }
    if (const SketchStroke* stroke = sketch.strokeInProgress())
        paintStroke(painter, *stroke);
}

QImage sketchImage(const Sketch& sketch)
{
    QImage image(Sketch::kWidth, Sketch::kHeight, QImage::Format_RGB32);
    image.fill(kSketchPaper);
    QPainter painter(&image);
    paintSketch(painter, sketch);
    return image;
}

// SketchSaver calls this on its writing thread, so everything below it must stay with QImage and
// not use QPixmap or widgets.
QByteArray sketchPng(const Sketch& sketch)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    sketchImage(sketch).save(&buffer, "PNG");
    return bytes;
}

QImage readPhoto(const QString& path, QString* reason)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage photo = reader.read();
    if (photo.isNull() && reason != nullptr) {
        *reason = reader.error() == QImageReader::FileNotFoundError
                      ? QStringLiteral("the file cannot be opened")
                      : QStringLiteral("it is no picture that Glancework can read");
    }
    return photo;
}

std::shared_ptr<const glancework::Picture> fittedPhoto(const QImage& photo)
{
    // A small photo is enlarged too, until it fills the sketch's width or height.
    const QImage fitted = photo.scaled(Sketch::kWidth, Sketch::kHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Transparent parts of a PNG lie on the paper.
    QImage opaque(fitted.size(), QImage::Format_RGB32);
    opaque.fill(kSketchPaper);
    // The painter is a temporary, finished at the end of this statement, before the pixels are
    // read below.
    QPainter(&opaque).drawImage(0, 0, fitted);
    auto picture = std::make_shared<glancework::Picture>();
    picture->width = opaque.width();
    picture->height = opaque.height();
    picture->pixels.resize(static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height));
    for (int y = 0; y < picture->height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(opaque.constScanLine(y));
        std::copy(row, row + picture->width, picture->pixels.begin() + static_cast<long>(y) * picture->width);
    }
    return picture;
}

QImage pictureImage(const glancework::Picture& picture)
{
    if (picture.isEmpty())
        return {};
    // Without the copy the image would point into the picture's pixels and could not outlive them.
    return QImage(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width, picture.height,
                  picture.width * 4, QImage::Format_RGB32)
        .copy();
}
