// Composed scenes and what they hold: the truth must match the pixels, at every size, and the
// same seed must compose the same scene.
#include "scenes/scenecomposer.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jpegwriter.h"
#include "scenefolder.h"
#include "scenes/objectcolour.h"

using namespace glancework;
using namespace glancework::scenes;
using namespace glancework::testing;

namespace {

int chroma(QRgb pixel)
{
    return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) - std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
}

bool inside(const SceneBox& box, int x, int y, int border)
{
    return x >= box.left - border && x < box.left + box.width + border && y >= box.top - border
        && y < box.top + box.height + border;
}

class FlatScenes : public ::testing::Test {
protected:
    FlatScenes() { makeSceneFolder(folder.path()); }

    static SceneSettings settings(std::uint32_t seed, int width = 640, int height = 480)
    {
        SceneSettings settings;
        settings.width = width;
        settings.height = height;
        settings.minObjects = 2;
        settings.maxObjects = 4;
        settings.seed = seed;
        return settings;
    }

    TempFolder folder;
};

struct SizeCase {
    int width;
    int height;
};

TEST_F(FlatScenes, TheTruthMatchesThePixelsAtEverySize)
{
    // The window's box, the full-screen box of a 4K screen, and a wide one.
    const SizeCase sizes[] = {{640, 480}, {2880, 2160}, {1000, 500}};
    std::map<std::string, const char*> colourOf;
    for (const FlatCutOut& cutOut : flatCutOuts())
        colourOf[cutOut.file] = cutOut.colour;
    for (const SizeCase& size : sizes) {
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) + ", seed " + std::to_string(seed));
            SceneParts parts(folder.path());
            const ComposedScene scene = composeScene(parts, settings(seed, size.width, size.height));
            ASSERT_EQ(scene.picture.size(), QSize(size.width, size.height));
            EXPECT_EQ(scene.truth.width, size.width);
            EXPECT_EQ(scene.truth.height, size.height);
            EXPECT_EQ(scene.truth.background, "backgrounds/grey.png");
            ASSERT_GE(scene.truth.objects.size(), 2u);
            const QImage picture = scene.picture.convertToFormat(QImage::Format_RGB32);
            for (const SceneObject& object : scene.truth.objects) {
                SCOPED_TRACE(object.cutOut);
                ASSERT_TRUE(colourOf.count(object.cutOut));
                const char* painted = colourOf[object.cutOut];
                EXPECT_EQ(object.name, nameFromFile(object.cutOut.substr(object.cutOut.rfind('/') + 1)));
                EXPECT_EQ(object.kind, object.cutOut.substr(8, object.cutOut.rfind('/') - 8));
                EXPECT_EQ(object.colourName, painted);
                EXPECT_LT(colourDistance(object.colour, basicColour(painted)->swatch), 3.0);
                const SceneBox& box = object.box;
                ASSERT_GT(box.width, 0);
                EXPECT_GE(box.left, 0);
                EXPECT_GE(box.top, 0);
                EXPECT_LE(box.left + box.width, size.width);
                EXPECT_LE(box.top + box.height, size.height);
                // Its colour fills its box but where one in front of it overlaps (a fifth of
                // the smaller at most).
                int own = 0;
                for (int y = box.top; y < box.top + box.height; ++y)
                    for (int x = box.left; x < box.left + box.width; ++x)
                        own += colourDistance(Rgb{static_cast<std::uint8_t>(qRed(picture.pixel(x, y))),
                                                  static_cast<std::uint8_t>(qGreen(picture.pixel(x, y))),
                                                  static_cast<std::uint8_t>(qBlue(picture.pixel(x, y)))},
                                              basicColour(painted)->swatch)
                            < 3.0;
                EXPECT_GT(own, box.width * box.height * 7 / 10);
            }
            // Outside every box the grey ground shows, darkened at most by a shadow: no colour of
            // an object but the faint haze below the trimming's threshold at its edge.
            int coloured = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (std::none_of(scene.truth.objects.begin(), scene.truth.objects.end(),
                                     [&](const SceneObject& object) { return inside(object.box, x, y, 1); }))
                        coloured += chroma(picture.pixel(x, y)) > 24;
            EXPECT_EQ(coloured, 0);
        }
    }
}

TEST_F(FlatScenes, TheSameSeedComposesTheSameSceneAndTheSameObjectsAtAnotherSize)
{
    SceneParts parts(folder.path());
    SceneParts otherParts(folder.path());
    const ComposedScene first = composeScene(parts, settings(11));
    const ComposedScene again = composeScene(otherParts, settings(11));
    EXPECT_EQ(again.truth, first.truth);
    EXPECT_TRUE(again.picture == first.picture) << "the same seed painted other pixels";
    EXPECT_EQ(first.truth.composerVersion, kComposerVersion);
    EXPECT_EQ(first.truth.seed, 11u);

    const ComposedScene other = composeScene(parts, settings(12));
    EXPECT_FALSE(other.picture == first.picture);

    // Twice the size: the same objects, where they were, twice as large.
    const ComposedScene large = composeScene(parts, settings(11, 1280, 960));
    ASSERT_EQ(large.truth.objects.size(), first.truth.objects.size());
    for (std::size_t i = 0; i < first.truth.objects.size(); ++i) {
        const SceneObject& small = first.truth.objects[i];
        const SceneObject& big = large.truth.objects[i];
        EXPECT_EQ(big.cutOut, small.cutOut);
        EXPECT_NEAR(big.box.left, 2 * small.box.left, 3);
        EXPECT_NEAR(big.box.top, 2 * small.box.top, 3);
        EXPECT_NEAR(big.box.width, 2 * small.box.width, 4);
        EXPECT_NEAR(big.box.height, 2 * small.box.height, 4);
    }
}

TEST_F(FlatScenes, ASceneAskedForExactlySoManyObjectsHasThem)
{
    SceneParts parts(folder.path());
    for (int count = 1; count <= 4; ++count) {
        for (std::uint32_t seed = 1; seed <= 12; ++seed) {
            SceneSettings asked = settings(seed);
            asked.minObjects = asked.maxObjects = count;
            asked.exactCount = true;
            const ComposedScene scene = composeScene(parts, asked);
            EXPECT_EQ(scene.truth.objects.size(), static_cast<std::size_t>(count)) << "seed " << seed;
            std::vector<std::string> files;
            for (const SceneObject& object : scene.truth.objects)
                files.push_back(object.cutOut);
            std::sort(files.begin(), files.end());
            EXPECT_EQ(std::adjacent_find(files.begin(), files.end()), files.end()) << "an object twice, seed " << seed;
        }
    }
}

TEST_F(FlatScenes, OnlyTheKindsAskedForAndARefusalWhenNoneIsThere)
{
    SceneParts parts(folder.path());
    SceneSettings asked = settings(5);
    asked.kinds = {"balls"};
    asked.minObjects = asked.maxObjects = 2;
    const ComposedScene scene = composeScene(parts, asked);
    ASSERT_EQ(scene.truth.objects.size(), 2u);
    for (const SceneObject& object : scene.truth.objects)
        EXPECT_EQ(object.kind, "balls");
    asked.kinds = {"vehicles"};
    EXPECT_THROW(composeScene(parts, asked), std::invalid_argument);
}

struct ColourCase {
    const char* what;
    std::vector<std::pair<const char*, int>> pixels; // a basic colour's swatch, so many times
    const char* name;
};

TEST(ObjectColour, OneBasicColourNamesAnObjectWhenItCoversHalfOfIt)
{
    const ColourCase cases[] = {
        {"all red", {{"red", 10}}, "red"},
        {"half orange", {{"orange", 5}, {"white", 3}, {"black", 2}}, "orange"},
        {"red and blue, neither most", {{"red", 4}, {"blue", 4}, {"white", 2}}, ""},
        {"nothing", {}, ""},
    };
    for (const ColourCase& c : cases) {
        std::vector<Rgb> pixels;
        for (const auto& [name, times] : c.pixels)
            pixels.insert(pixels.end(), static_cast<std::size_t>(times), basicColour(name)->swatch);
        EXPECT_EQ(measureColour(pixels).name, c.name) << c.what;
    }
    // A colour near a swatch takes its name, and the object's colour is its own, not the swatch.
    const Rgb tomato{220, 50, 40};
    const ObjectColour measured = measureColour({tomato, tomato, Rgb{240, 240, 240}});
    EXPECT_EQ(measured.name, "red");
    EXPECT_EQ(measured.colour, tomato);
    EXPECT_NEAR(measured.share, 2.0 / 3.0, 1e-9);
}

} // namespace
