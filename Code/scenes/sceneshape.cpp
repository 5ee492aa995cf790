/*
 * Reduces a box to a whole-number ratio and a scale, from which lengths and rectangles are worked
 * out.
 */
#include "scenes/sceneshape.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace glancework::scenes {

SceneShape::SceneShape(QSize box)
{
    const int width = std::max(1, box.width());
    const int height = std::max(1, box.height());
    // For 1920 by 1080 the divisor is 120, so the ratio is 16:9, the scale 2.25 and the layout 853
    // units wide.
    const int common = std::gcd(width, height);
    across_ = width / common;
    down_ = height / common;
    scale_ = static_cast<double>(height) / kLayoutHeight;
    layoutWidth_ = std::max(1, static_cast<int>(std::lround(width / scale_)));
}

QRect SceneShape::toDevice(const QRect& layout) const
{
    const auto device = [this](int units) { return static_cast<int>(std::lround(units * scale_)); };
    const int left = device(layout.left());
    const int top = device(layout.top());
    return QRect(left, top, device(layout.left() + layout.width()) - left, device(layout.top() + layout.height()) - top);
}

} // namespace glancework::scenes
