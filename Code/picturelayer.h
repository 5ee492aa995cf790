// One of the three stacked picture layers: shows its picture stretched over its whole box.
#pragma once

#include <memory>

#include <QImage>
#include <QWidget>

#include "picture.h"

class PictureLayer : public QWidget {
public:
    explicit PictureLayer(QWidget* parent);

    // Converts and stretches the picture to the layer's size now, so that painting it during a
    // flash is a plain copy. An empty picture leaves the layer showing nothing.
    void setPicture(const std::shared_ptr<const glancework::Picture>& picture);
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};
