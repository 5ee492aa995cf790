// One of the three stacked picture layers: shows its picture stretched over its whole box.
//
// A layer's visible flag is its own, not Qt's: showing a child widget makes Qt ask the X server
// where the mouse pointer is (a round trip of up to half a millisecond on a busy server), and
// the flash shows and hides layers on its critical path. A hidden layer stays a Qt-visible
// widget that paints nothing and lets the layers beneath show through.
#pragma once

#include <memory>

#include <QImage>
#include <QWidget>

#include "jpeg/picture.h"

class PictureLayer : public QWidget {
public:
    explicit PictureLayer(QWidget* parent);

    // Converts and stretches the picture to the layer's size in device pixels now, so that
    // painting it during a flash is a plain copy. An empty picture leaves the layer showing
    // nothing.
    void setPicture(const std::shared_ptr<const glancework::Picture>& picture);
    const QImage& image() const { return image_; }

    void setShown(bool shown);
    bool isShown() const { return shown_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateOpacity();

    QImage image_;
    bool shown_ = true;
};
