/*
 * Keeps one image of the layer's own size: setPicture does the slow work once, and paintEvent only
 * draws the result.
 */
#include "picturelayer.h"

#include <QPainter>

PictureLayer::PictureLayer(QWidget* parent) : QWidget(parent) {}

void PictureLayer::setPicture(const std::shared_ptr<const glancework::Picture>& picture)
{
    if (!picture || picture->isEmpty()) {
        image_ = QImage();
    } else {
        // This image only borrows the picture's pixels. At equal sizes scaled() would return an
        // image still borrowing them, hence the deep copy, which outlives the picture.
        const QImage wrapped(reinterpret_cast<const uchar*>(picture->pixels.data()), picture->width, picture->height,
                             picture->width * 4, QImage::Format_RGB32);
        image_ = wrapped.size() == size() ? wrapped.copy()
                                          : wrapped.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // An opaque layer spares Qt painting what lies beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent, !image_.isNull());
}

void PictureLayer::paintEvent(QPaintEvent*)
{
    if (image_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
}
