// Scenes: a few photographed objects, cut out, on a photographed background, composed at the
// size of the box they are shown in, with what they hold. The same version, seed, size and
// settings compose the same scene again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

#include "glancetest/scenetruth.h"
#include "scenes/deck.h"
#include "scenes/sceneparts.h"
#include "scenes/sceneshape.h"
#include "scenes/seededrandom.h"

namespace glancework::scenes {

// Changes whenever the same seed and settings would compose another scene.
inline constexpr int kComposerVersion = 1;

struct SceneSettings {
    // The box the scene is shown in, in device pixels; any shape, up to 2880 x 2160 and more.
    int width = 640;
    int height = 480;
    // How many objects a scene has: a number from min to max, both included. No more than the
    // cut-outs there are: each is in a scene once.
    int minObjects = 2;
    int maxObjects = 6;
    // Every object drawn is placed: one that finds no room has the scene's objects drawn and
    // placed again. Without it, such an object is left out and the scene has one fewer.
    bool exactCount = false;
    // Only cut-outs of these kinds; every kind when empty.
    std::vector<std::string> kinds;
    std::uint32_t seed = 1;

    bool operator==(const SceneSettings&) const = default;
};

struct ComposedScene {
    QImage picture; // RGB32, width x height
    SceneTruth truth;
};

class SceneComposer {
public:
    // Throws std::invalid_argument when the parts have no usable background, or no usable
    // cut-out of the kinds asked for.
    SceneComposer(SceneParts& parts, SceneSettings settings);
    // The next scene of the run that the seed begins: its objects and backgrounds are each used
    // before any is used again.
    ComposedScene next();

private:
    struct Picked {
        std::size_t index;
        QImage image;
    };
    struct Placed;
    QImage background(std::string& file);
    std::vector<Picked> pickObjects(int count);
    std::vector<Placed> place(const std::vector<Picked>& objects);
    void paint(QImage& scene, std::vector<Placed>& placed, SceneTruth& truth) const;

    SceneParts& parts_;
    SceneSettings settings_;
    SceneShape shape_;
    SeededRandom random_;
    std::vector<std::string> kinds_;
    std::vector<std::vector<std::size_t>> objectsOfKind_;
    Deck kindDeck_;
    std::vector<Deck> objectDecks_;
    std::vector<std::size_t> backgrounds_;
    Deck backgroundDeck_;
};

// The first scene of the run with these settings: a scene of its own for each seed.
ComposedScene composeScene(SceneParts& parts, const SceneSettings& settings);

} // namespace glancework::scenes
