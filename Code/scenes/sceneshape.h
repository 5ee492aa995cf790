// The box a scene is composed for, and the units it is laid out in: a box kLayoutHeight units
// high, as wide as the box's shape makes it, so that the same seed puts the same objects in the
// same places at every size.
#pragma once

#include <QRect>
#include <QSize>

namespace glancework::scenes {

inline constexpr int kLayoutHeight = 480;
// The closest crop of a background is this fraction of its largest crop of the scene's shape.
inline constexpr double kClosestCrop = 0.65;

class SceneShape {
public:
    explicit SceneShape(QSize box);

    // The other side of a rectangle of the box's shape. The shape is kept as its smallest whole
    // ratio (4:3), so that each is one multiplication and one division, as the shipped libraries'
    // scenes were computed.
    double widthFor(double height) const { return height * across_ / down_; }
    double heightFor(double width) const { return width * down_ / across_; }

    // Device pixels per layout unit.
    double scale() const { return scale_; }
    int layoutWidth() const { return layoutWidth_; }
    // A rectangle in layout units in device pixels: each edge rounded, so that neighbours meet.
    QRect toDevice(const QRect& layout) const;

private:
    int across_;
    int down_;
    double scale_;
    int layoutWidth_;
};

} // namespace glancework::scenes
