/*
 * Builds a scene with the mask and plain field that follow it, and passes the work to a WorkAhead,
 * which runs it before the result is asked for. take() then collects what is finished.
 */
#include "scenes/sceneahead.h"

#include <utility>

#include "scenes/scenemask.h"

namespace glancework::scenes {

PreparedScene prepareScene(SceneParts& parts, const SceneSettings& settings)
{
    ComposedScene composed = composeScene(parts, settings);
    // A stream of its own, so that the noise is not the scene's draws again.
    QImage mask = phaseScrambled(composed.picture, settings.seed ^ 0x9E3779B9u);
    // Like the mask, the field is worked out from the picture, so both must come before the
    // picture is moved away below.
    const Rgb field = meanGrey(composed.picture);
    return {std::move(composed.picture), std::move(composed.truth), std::move(mask), field};
}

SceneAhead::SceneAhead(Compose compose, Composed composed) : ahead_(std::move(compose), nullptr, std::move(composed))
{
}

SceneAhead::SceneAhead(SceneParts& parts)
    : ahead_([&parts](const SceneSettings& settings) { return prepareScene(parts, settings); })
{
}

std::optional<PreparedScene> SceneAhead::take(const SceneSettings& settings)
{
    using Ahead = WorkAhead<SceneSettings, PreparedScene>;
    return ahead_.take(settings, Ahead::Unfinished::Keep);
}

} // namespace glancework::scenes
