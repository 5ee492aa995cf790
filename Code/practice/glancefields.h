// The plain fields a glance test trial shows around its scene: the grey that follows the mask,
// and the same grey with a fixation mark in its middle while the next scene is made ready, so
// that the eye is where the scene will come.
#pragma once

#include "glancetest/colours.h"
#include "jpeg/jpegdecoder.h"
#include "jpeg/picture.h"

namespace glancework {

// The grey before the first scene of a run: its field follows each later one.
inline constexpr Rgb kFirstFieldGrey{128, 128, 128};
// The mark's colours: a dark cross with a light rim, which stands out on any grey.
inline constexpr Rgb kMarkColour{20, 20, 20};
inline constexpr Rgb kMarkRim{235, 235, 235};

// The box filled with the colour.
Picture plainField(DecodeBox box, Rgb colour);
// The same with the fixation mark in the middle, sized to the box's height: at 360 pixels an arm
// of 14 and a stroke of 4, the ready cue's.
Picture readyField(DecodeBox box, Rgb colour);

} // namespace glancework
