// Fitting a decoded picture to the exact box it is shown in, without a GUI library: the window
// then paints the pixels as they are, and the work can be done on any thread.
#pragma once

#include "jpeg/jpegdecoder.h"
#include "jpeg/picture.h"

namespace glancework {

// The picture stretched to fill the box, its aspect ratio not kept. Shrinking averages the
// source pixels each new pixel covers; enlarging interpolates linearly between the nearest ones.
// An empty picture, an empty box or a picture of the box's size comes back as it is.
Picture stretched(Picture picture, DecodeBox box);

} // namespace glancework
