// The recalled sketch against the picture: the two side by side, and the picture under the
// sketch with a slider for how strongly it shows, an optional 3 x 3 grid over all of them and a
// switch that mirrors the sketch.
#pragma once

#include <QImage>
#include <QWidget>

class QCheckBox;
class QLabel;
class QSlider;

class ComparisonView : public QWidget {
    Q_OBJECT
public:
    explicit ComparisonView(QWidget* parent = nullptr);

    // The picture as judged (shown in the picture box's proportions) and the sketch; a null one
    // shows as missing, with a word why.
    void setPicture(const QImage& picture, const QString& missing = {});
    void setSketch(const QImage& sketch, const QString& missing = {});

    QSlider* opacitySlider() const { return opacity_; }
    QCheckBox* gridSwitch() const { return grid_; }
    QCheckBox* mirrorSwitch() const { return mirror_; }
    // What one of the three views shows, at its size on screen.
    QWidget* pictureView() const { return pictureView_; }
    QWidget* sketchView() const { return sketchView_; }
    QWidget* overlayView() const { return overlayView_; }

    const QImage& picture() const { return picture_; }
    const QImage& sketch() const { return sketch_; }
    const QString& pictureMissing() const { return pictureMissing_; }
    const QString& sketchMissing() const { return sketchMissing_; }

private:
    QImage picture_;
    QImage sketch_;
    QString pictureMissing_;
    QString sketchMissing_;
    QSlider* opacity_;
    QLabel* opacityValue_;
    QCheckBox* grid_;
    QCheckBox* mirror_;
    QWidget* pictureView_;
    QWidget* sketchView_;
    QWidget* overlayView_;
};
