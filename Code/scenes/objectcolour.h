// The colour of an object in a scene, from its pixels as painted: which basic colour its pixels
// are nearest to, and whether one of them covers most of it.
#pragma once

#include <string>
#include <vector>

#include "glancetest/colours.h"

namespace glancework::scenes {

// The share of an object's pixels that one basic colour must cover for the object to be called
// by it: half, so that the name's colour covers more of the object than all others together and
// no second colour can claim as much. A photographed object is never one flat colour: shading and
// highlights pull part of it to a neighbouring name. Across the shipped cut-outs the most common
// basic colour covers a median 58 % of an object, and 72 % of them reach half; those below are
// mostly of two or more colours (a fire engine, a traffic cone, a zebra), where a lower share
// (40 % names 87 %) would name one of two colours a user may equally have seen.
inline constexpr double kNamedShare = 0.5;

struct ObjectColour {
    Rgb colour;         // the mean of the pixels nearest to the most common basic colour
    std::string name;   // that basic colour when it covers kNamedShare or more; else empty
    double share = 0;   // how much of the object it covers
};

ObjectColour measureColour(const std::vector<Rgb>& pixels);

} // namespace glancework::scenes
