#include "window/picturebox/picturelayer.h"

#include <QPainter>

PictureLayer::PictureLayer(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PictureLayer::setShown(bool shown)
{
    if (shown_ == shown)
        return;
    shown_ = shown;
    updateOpacity();
    update();
}

void PictureLayer::updateOpacity()
{
    // An opaque layer spares Qt painting what lies beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent, shown_ && !image_.isNull());
}

void PictureLayer::setPicture(const std::shared_ptr<const glancework::Picture>& picture)
{
    // The layer's box in device pixels: on a high-density screen the picture keeps its detail.
    const qreal scale = devicePixelRatioF();
    const QSize deviceSize(qRound(width() * scale), qRound(height() * scale));
    if (!picture || picture->isEmpty()) {
        image_ = QImage();
    } else if (QSize(picture->width, picture->height) == deviceSize) {
        // Already the layer's size (the decoder aims at it): paint straight from the decoded
        // pixels, which the image keeps alive.
        image_ = QImage(
            reinterpret_cast<const uchar*>(picture->pixels.data()), picture->width, picture->height,
            picture->width * 4, QImage::Format_RGB32,
            [](void* holder) { delete static_cast<std::shared_ptr<const glancework::Picture>*>(holder); },
            new std::shared_ptr<const glancework::Picture>(picture));
    } else {
        const QImage wrapped(reinterpret_cast<const uchar*>(picture->pixels.data()), picture->width, picture->height,
                             picture->width * 4, QImage::Format_RGB32);
        image_ = wrapped.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    image_.setDevicePixelRatio(scale);
    updateOpacity();
}

void PictureLayer::paintEvent(QPaintEvent*)
{
    if (!shown_ || image_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
}
