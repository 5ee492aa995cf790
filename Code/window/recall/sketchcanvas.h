// The recall pad's drawing surface: the sketch on white paper in the picture's proportions,
// drawn with the mouse or a pen tablet (pressure sets the width, the pen's eraser end erases),
// three pen widths and an eraser, undo, redo and Clear, and a photo of a paper sketch dropped on
// it or chosen. The sketch itself is data (glancework::Sketch); this widget paints it.
#pragma once

#include <QImage>
#include <QWidget>

#include "practice/sketch.h"

class SketchCanvas : public QWidget {
    Q_OBJECT
public:
    explicit SketchCanvas(QWidget* parent = nullptr);

    const glancework::Sketch& sketch() const { return sketch_; }
    // A new, empty sketch without undo history.
    void reset();
    // While not editable the canvas shows its sketch and takes no input.
    void setEditable(bool editable);
    bool editable() const { return editable_; }

    // The pen: 0, 1 or 2 for its three widths; or the eraser.
    void setPenWidth(int index);
    void setEraser(bool eraser);
    int penWidth() const { return penWidth_; }
    bool eraser() const { return eraser_; }

    void undo();
    void redo();
    void clear();
    // The photo, fitted into the canvas, becomes the sketch.
    void usePhoto(const QImage& photo);

    // Where the paper lies in the widget: the largest 4:3 area, centred across, at the top.
    QRect paper() const { return paper_; }
    QPointF toSketch(QPointF widgetPoint) const;
    QPointF toWidget(QPointF sketchPoint) const;

    QSize sizeHint() const override { return {480, 360}; }
    QSize minimumSizeHint() const override { return {240, 180}; }

signals:
    // After every finished change: a stroke ended, undo, redo, Clear, a photo.
    void changed();
    // A picture file that could not be used, as a sentence.
    void refused(const QString& message);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void press(QPointF at, float pressure, bool eraserEnd);
    void move(QPointF at, float pressure);
    void release();
    // Paints the stroke in progress from its point `from` on.
    void paintNew(std::size_t from);
    // The whole sketch painted again onto the paper's image, after a change other than a stroke.
    void renderAll();
    void changedAll();

    glancework::Sketch sketch_;
    bool editable_ = true;
    int penWidth_ = 1;
    bool eraser_ = false;
    // The paper in device pixels, strokes painted onto it as they come.
    QImage paperImage_;
    QRect paper_;
};
