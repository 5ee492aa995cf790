// What follows a scene on screen: a mask with a natural picture's amplitude spectrum and a random
// phase, made from the scene itself, so that it holds every scale and orientation of the scene's
// structure and its colours without showing anything of it; then a plain field at the scene's
// mean grey.
#pragma once

#include <cstdint>

#include <QImage>
#include <QSize>

#include "glancetest/colours.h"

namespace glancework::scenes {

// The scene phase-scrambled: each colour channel keeps its amplitude spectrum, and the same
// random phase, from the seed, is added to the phase of all three, so that their relation, and
// with it the colours, stays. The mean and contrast of each channel are the scene's, but for
// what lies outside 0-255 and is clipped. RGB32, the scene's size.
//
// Made at `working` size (no larger than the scene; the scene's own when empty), or a few pixels
// more where a side has a large prime factor, and scaled to the scene's: smaller is quicker, and
// loses the finest detail of the spectrum.
QImage phaseScrambled(const QImage& scene, std::uint32_t seed, QSize working = {});

// The grey of the picture's mean luma (Rec. 601 weights on the sRGB values, as a picture's
// brightness is usually taken): the plain field after the mask keeps the screen as bright as the
// scene and its mask were.
Rgb meanGrey(const QImage& picture);

} // namespace glancework::scenes
