/*
 * Builds the fields directly as pixel buffers: plainField fills a box with one colour, and
 * readyField paints a rimmed cross over such a field. Every bar goes through fillRect, which clips
 * it to the picture, so a box smaller than the mark needs no case of its own.
 */
#include "practice/glancefields.h"

#include <algorithm>
#include <cmath>

namespace glancework {
namespace {

std::uint32_t pixelOf(Rgb colour)
{
    return 0xFF000000u | (std::uint32_t(colour.red) << 16) | (std::uint32_t(colour.green) << 8) | colour.blue;
}

void fillRect(Picture& picture, int left, int top, int width, int height, Rgb colour)
{
    // The far edges are worked out before left and top are clipped; the other way round, a bar
    // starting at -5 would reach 5 pixels too far.
    const int right = std::min(picture.width, left + width), bottom = std::min(picture.height, top + height);
    left = std::max(0, left);
    top = std::max(0, top);
    const std::uint32_t pixel = pixelOf(colour);
    for (int y = top; y < bottom; ++y)
        std::fill_n(picture.pixels.begin() + static_cast<long>(y) * picture.width + left, std::max(0, right - left), pixel);
}

// A cross of two bars centred on the box's middle pixel.
void cross(Picture& picture, int arm, int stroke, Rgb colour)
{
    const int x = picture.width / 2, y = picture.height / 2;
    fillRect(picture, x - arm, y - stroke / 2, 2 * arm + 1, stroke, colour);
    fillRect(picture, x - stroke / 2, y - arm, stroke, 2 * arm + 1, colour);
}

} // namespace

Picture plainField(DecodeBox box, Rgb colour)
{
    Picture picture;
    // A negative size becomes an empty picture; cast to size_t it would ask for an enormous
    // buffer.
    picture.width = std::max(0, box.width);
    picture.height = std::max(0, box.height);
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height),
                          pixelOf(colour));
    return picture;
}

Picture readyField(DecodeBox box, Rgb colour)
{
    Picture picture = plainField(box, colour);
    const double unit = picture.height / 360.0;
    // At a height of 720 the unit is 2, which gives an arm of 28, a stroke of 8 and a rim of 3.
    // The lower limits keep the mark visible in a small box.
    const int arm = std::max(3, static_cast<int>(std::lround(14 * unit)));
    const int stroke = std::max(2, static_cast<int>(std::lround(4 * unit)));
    const int rim = std::max(1, static_cast<int>(std::lround(1.5 * unit)));
    // The larger light cross goes first; the dark one painted over it leaves the rim showing.
    cross(picture, arm + rim, stroke + 2 * rim, kMarkRim);
    cross(picture, arm, stroke, kMarkColour);
    return picture;
}

} // namespace glancework
