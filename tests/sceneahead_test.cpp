// The next scene composed ahead: a scene asked for before is never given for a newer request.
#include "scenes/sceneahead.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "jpegwriter.h"
#include "scenefolder.h"
#include "scenes/scenemask.h"

using namespace glancework;
using namespace glancework::scenes;
using namespace glancework::testing;

namespace {

SceneSettings seeded(std::uint32_t seed)
{
    SceneSettings settings;
    settings.seed = seed;
    return settings;
}

// Composes a scene that says its seed in its truth; the first seed's waits until let go.
class GatedComposer {
public:
    PreparedScene operator()(const SceneSettings& settings)
    {
        std::unique_lock lock(mutex_);
        started_.push_back(settings.seed);
        changed_.notify_all();
        if (started_.size() == 1)
            changed_.wait(lock, [this] { return open_; });
        if (settings.seed == kFailing)
            throw std::runtime_error("no parts");
        PreparedScene scene;
        scene.truth.seed = settings.seed;
        scene.truth.width = settings.width;
        return scene;
    }

    void waitForStart(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        ASSERT_TRUE(changed_.wait_for(lock, std::chrono::minutes(1), [&] { return started_.size() >= count; }));
    }

    void open()
    {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

    static constexpr std::uint32_t kFailing = 13;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::uint32_t> started_;
    bool open_ = false;
};

TEST(SceneAhead, AStaleSceneIsNeverTakenForANewerRequest)
{
    GatedComposer composer;
    SceneAhead ahead([&composer](const SceneSettings& settings) { return composer(settings); });
    ahead.prepare(seeded(1));
    composer.waitForStart(1);
    // Asked for another while the first is being composed.
    ahead.prepare(seeded(2));
    EXPECT_FALSE(ahead.take(seeded(2))) << "taken before it was composed";
    composer.open();
    ASSERT_TRUE(ahead.waitUntilReady());
    EXPECT_FALSE(ahead.take(seeded(1))) << "the stale request was given";
    SceneSettings larger = seeded(2);
    larger.width = 1280;
    larger.height = 960;
    EXPECT_FALSE(ahead.take(larger)) << "the same seed for another box";
    const std::optional<PreparedScene> scene = ahead.take(seeded(2));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->truth.seed, 2u);
    EXPECT_FALSE(ahead.take(seeded(2))) << "taken twice";
    EXPECT_FALSE(ahead.waitUntilReady()) << "nothing is asked for";
}

TEST(SceneAhead, AFailedCompositionIsThrownToWhoTakesIt)
{
    GatedComposer composer;
    composer.open();
    SceneAhead ahead([&composer](const SceneSettings& settings) { return composer(settings); });
    ahead.prepare(seeded(GatedComposer::kFailing));
    ASSERT_TRUE(ahead.waitUntilReady());
    EXPECT_THROW(ahead.take(seeded(GatedComposer::kFailing)), std::runtime_error);
    EXPECT_FALSE(ahead.take(seeded(GatedComposer::kFailing)));
}

TEST(SceneAhead, HeldItStartsNothingUntilLetGo)
{
    GatedComposer composer;
    composer.open();
    SceneAhead ahead([&composer](const SceneSettings& settings) { return composer(settings); });
    ahead.hold(true);
    ahead.prepare(seeded(3));
    EXPECT_FALSE(ahead.waitUntilReady());
    ahead.hold(false);
    ASSERT_TRUE(ahead.waitUntilReady());
    EXPECT_EQ(ahead.take(seeded(3))->truth.seed, 3u);
}

TEST(SceneAhead, PreparesTheSceneItsMaskAndItsFieldFromTheParts)
{
    TempFolder folder;
    makeSceneFolder(folder.path());
    SceneParts parts(folder.path());
    SceneSettings settings = seeded(8);
    settings.width = 320;
    settings.height = 240;
    SceneAhead ahead(parts);
    ahead.prepare(settings);
    ASSERT_TRUE(ahead.waitUntilReady());
    const std::optional<PreparedScene> scene = ahead.take(settings);
    ASSERT_TRUE(scene);
    const PreparedScene direct = prepareScene(parts, settings);
    EXPECT_EQ(scene->truth, direct.truth);
    EXPECT_TRUE(scene->picture == direct.picture);
    EXPECT_TRUE(scene->mask == direct.mask) << "the same seed made another mask";
    EXPECT_EQ(scene->mask.size(), QSize(320, 240));
    EXPECT_FALSE(scene->mask == scene->picture);
    EXPECT_EQ(scene->field, meanGrey(scene->picture));
}

} // namespace
