// The colour of an object in a scene, from its pixels as painted: which basic colour its pixels
// are nearest to, and whether one of them covers most of it.
#pragma once

#include <string>
#include <vector>

#include "glancetest/colours.h"

namespace glancework::scenes {

// The share of an object's pixels that one basic colour must cover for the object to be called
// by it. A photographed object is never one flat colour: shading and highlights pull a part of a
// plainly red apple towards brown, pink or black, and across the shipped cut-outs those asides
// take up to about a third. Above half, the name is the colour of most of the object, never of
// a part as large as another; below it, a two-coloured object (a magpie, a zebra) gets none.
inline constexpr double kNamedShare = 0.5;

struct ObjectColour {
    Rgb colour;         // the mean of the pixels nearest to the most common basic colour
    std::string name;   // that basic colour when it covers kNamedShare or more; else empty
    double share = 0;   // how much of the object it covers
};

ObjectColour measureColour(const std::vector<Rgb>& pixels);

} // namespace glancework::scenes
