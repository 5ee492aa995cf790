// What a composed scene holds, as the glance test asks about it: every object placed, with its
// kind, its name, where it lies and how large it is, and a name for its colour. Plain data, so
// that questions are made from it alone and a table of scenes can test them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "glancetest/colours.h"

namespace glancework {

// A rectangle in the scene's own pixels, from its top left corner.
struct SceneBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const SceneBox&) const = default;
};

struct SceneObject {
    std::string kind;   // the cut-outs' group, "birds"
    std::string name;   // the cut-out as words, "blackbird"
    std::string cutOut; // its file, relative to the scene parts' folder: where its thumbnail comes from
    SceneBox box;       // what the object covers in the scene
    Rgb colour;         // its main colour, as painted
    std::string colourName; // that colour's basic name; empty when no one colour covers most of it

    bool operator==(const SceneObject&) const = default;
};

struct SceneTruth {
    // What made the scene: the same version and seed compose the same scene again.
    int composerVersion = 0;
    std::uint32_t seed = 0;
    int width = 0;
    int height = 0;
    std::string background; // its file, relative to the scene parts' folder
    std::vector<SceneObject> objects;

    bool operator==(const SceneTruth&) const = default;
};

} // namespace glancework
