#include "scenes/sceneahead.h"

#include <utility>

#include "base/threadpriority.h"
#include "scenes/scenemask.h"

namespace glancework::scenes {

PreparedScene prepareScene(SceneParts& parts, const SceneSettings& settings)
{
    ComposedScene composed = composeScene(parts, settings);
    // A stream of its own, so that the noise is not the scene's draws again.
    QImage mask = phaseScrambled(composed.picture, settings.seed ^ 0x9E3779B9u);
    const Rgb field = meanGrey(composed.picture);
    return {std::move(composed.picture), std::move(composed.truth), std::move(mask), field};
}

SceneAhead::SceneAhead(Compose compose) : compose_(std::move(compose)) {}

SceneAhead::SceneAhead(SceneParts& parts)
    : compose_([&parts](const SceneSettings& settings) { return prepareScene(parts, settings); })
{
}

SceneAhead::~SceneAhead()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void SceneAhead::prepare(const SceneSettings& settings)
{
    {
        const std::lock_guard lock(mutex_);
        wanted_ = Request{settings, ++requests_};
        started_ = done_ = false;
        scene_.reset();
        failure_ = nullptr;
        if (!worker_.joinable())
            worker_ = std::thread([this] { work(); });
    }
    changed_.notify_all();
}

void SceneAhead::hold(bool held)
{
    {
        const std::lock_guard lock(mutex_);
        if (held_ == held)
            return;
        held_ = held;
    }
    changed_.notify_all();
}

std::optional<PreparedScene> SceneAhead::take(const SceneSettings& settings)
{
    std::optional<PreparedScene> scene;
    std::exception_ptr failure;
    {
        const std::lock_guard lock(mutex_);
        if (!wanted_ || !done_ || !(wanted_->settings == settings))
            return std::nullopt;
        scene = std::move(scene_);
        failure = failure_;
        wanted_.reset();
        started_ = done_ = false;
        scene_.reset();
        failure_ = nullptr;
    }
    changed_.notify_all();
    if (failure)
        std::rethrow_exception(failure);
    return scene;
}

bool SceneAhead::waitUntilReady() const
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !wanted_ || done_ || (held_ && !started_); });
    return wanted_ && done_;
}

void SceneAhead::work()
{
    lowerThisThreadsPriority();
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || (wanted_ && !started_ && !held_); });
        if (stopping_)
            return;
        const Request request = *wanted_;
        started_ = true;
        lock.unlock();
        std::optional<PreparedScene> scene;
        std::exception_ptr failure;
        try {
            scene = compose_(request.settings);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (wanted_ && wanted_->number == request.number) {
            scene_ = std::move(scene);
            failure_ = failure;
            done_ = true;
            changed_.notify_all();
        } else {
            // Asked for another meanwhile: what was made is dropped, outside the lock, since
            // letting go of a full-screen scene and its mask takes a while.
            lock.unlock();
            scene.reset();
            lock.lock();
        }
    }
}

} // namespace glancework::scenes
