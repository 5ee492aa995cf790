// The next scene of the glance test, with its truth and its mask, composed ahead on a worker
// thread of low priority while the user answers the question about the last one, so that
// showing it costs nothing but the paint.
#pragma once

#include <functional>
#include <optional>

#include <QImage>

#include "base/workahead.h"
#include "glancetest/colours.h"
#include "glancetest/scenetruth.h"
#include "scenes/scenecomposer.h"
#include "scenes/sceneparts.h"

namespace glancework::scenes {

struct PreparedScene {
    QImage picture; // the scene, at the box's size
    SceneTruth truth;
    QImage mask;    // the scene phase-scrambled, the same size
    Rgb field;      // the plain field after the mask
};

// The scene, its mask (from a seed of its own, drawn from the scene's) and its field.
PreparedScene prepareScene(SceneParts& parts, const SceneSettings& settings);

class SceneAhead {
public:
    using Compose = std::function<PreparedScene(const SceneSettings&)>;
    // Told on the worker once the scene asked for last is composed (or failed), so that take()
    // gives it at once.
    using Composed = std::function<void(const SceneSettings&)>;

    // `compose` runs on the worker, which starts with the first scene asked for.
    explicit SceneAhead(Compose compose, Composed composed = nullptr);
    // Composes with prepareScene from these parts, which must outlive it.
    explicit SceneAhead(SceneParts& parts);

    // The scene with these settings (its seed, its box) is the one to compose next, in place of
    // any asked for before. One under way is left to finish, and what it made is dropped.
    void prepare(const SceneSettings& settings) { ahead_.prepare(settings); }
    // While held, the worker starts nothing (a scene is on screen); one under way finishes.
    void hold(bool held) { ahead_.hold(held); }
    // The scene asked for, when it is exactly these settings and is composed: the scene, or the
    // failure its composing threw, thrown again; either way it is taken and not given again.
    // Nothing for other settings, and nothing yet while it is being composed: the request stays,
    // and waitUntilReady() waits for it.
    std::optional<PreparedScene> take(const SceneSettings& settings);
    // Blocks until the scene asked for last is composed and returns true; false at once when
    // none is asked for, and when the worker is held with nothing under way.
    bool waitUntilReady() const { return ahead_.waitUntilReady(); }

private:
    // A scene dropped is let go of on the worker, outside its lock: a full-screen scene and its
    // mask take a while to give back.
    WorkAhead<SceneSettings, PreparedScene> ahead_;
};

} // namespace glancework::scenes
