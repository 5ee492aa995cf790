// The glance test's next scene: composing it from the shipped parts and making its mask, at the
// window's box, a large full-screen box and a 4K screen's. Each must take well under a trial
// (about 2 s), since the next one is composed while the user answers.
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "scenes/sceneahead.h"
#include "scenes/scenecomposer.h"
#include "scenes/scenemask.h"
#include "scenes/sceneparts.h"

using namespace glancework::scenes;

namespace {

SceneParts& shippedParts()
{
    static SceneParts parts(std::string(GLANCEWORK_SOURCE_DIR) + "/Scenery");
    return parts;
}

SceneSettings settingsFor(const benchmark::State& state, std::uint32_t seed)
{
    SceneSettings settings;
    settings.width = static_cast<int>(state.range(0));
    settings.height = static_cast<int>(state.range(1));
    settings.minObjects = 1;
    settings.maxObjects = 4;
    settings.exactCount = true;
    settings.seed = seed;
    return settings;
}

void sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Args({640, 480})->Args({1920, 1440})->Args({2880, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();
}

// A new seed each time, with the parts kept from one scene to the next as the program keeps them.
void NextSceneAndMask(benchmark::State& state)
{
    std::uint32_t seed = 1;
    for (auto _ : state) {
        PreparedScene scene = prepareScene(shippedParts(), settingsFor(state, seed++));
        benchmark::DoNotOptimize(scene.mask.constBits());
    }
}
BENCHMARK(NextSceneAndMask)->Apply(sizes);

void ComposeOnly(benchmark::State& state)
{
    std::uint32_t seed = 1;
    for (auto _ : state) {
        ComposedScene scene = composeScene(shippedParts(), settingsFor(state, seed++));
        benchmark::DoNotOptimize(scene.picture.constBits());
    }
}
BENCHMARK(ComposeOnly)->Apply(sizes);

// The mask at the box's size (divisor 1) and made at a half and a third of it, then scaled up.
void Mask(benchmark::State& state)
{
    const QImage scene = composeScene(shippedParts(), settingsFor(state, 1)).picture;
    const int divisor = static_cast<int>(state.range(2));
    std::uint32_t seed = 1;
    for (auto _ : state) {
        QImage mask = phaseScrambled(scene, seed++, divisor == 1 ? QSize() : scene.size() / divisor);
        benchmark::DoNotOptimize(mask.constBits());
    }
}
BENCHMARK(Mask)
    ->ArgsProduct({{640}, {480}, {1, 2, 3}})
    ->ArgsProduct({{1920}, {1440}, {1, 2, 3}})
    ->ArgsProduct({{2880}, {2160}, {1, 2, 3}})
    ->Args({2879, 2159, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
