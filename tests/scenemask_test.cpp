// The mask after a scene: the scene's amplitude spectrum, colours, mean and contrast, and nothing
// of its phase; and the plain field at its mean grey.
#include "scenes/scenemask.h"

#include <array>
#include <utility>
#include <cmath>
#include <complex>
#include <vector>

#include <fftw3.h>
#include <gtest/gtest.h>

#include "scenes/scenecomposer.h"
#include "scenes/sceneparts.h"

using namespace glancework;
using namespace glancework::scenes;

namespace {

std::vector<double> channel(const QImage& picture, int shift)
{
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(picture.width()) * picture.height());
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            values.push_back((line[x] >> shift) & 0xFF);
    }
    return values;
}

// How each pixel differs from its left neighbour: the picture's edges.
std::vector<double> across(const std::vector<double>& values, int width)
{
    std::vector<double> edges;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i % static_cast<std::size_t>(width) != 0)
            edges.push_back(values[i] - values[i - 1]);
    }
    return edges;
}

double mean(const std::vector<double>& values)
{
    double sum = 0;
    for (const double value : values)
        sum += value;
    return sum / values.size();
}

double deviation(const std::vector<double>& values)
{
    const double centre = mean(values);
    double sum = 0;
    for (const double value : values)
        sum += (value - centre) * (value - centre);
    return std::sqrt(sum / values.size());
}

double correlation(const std::vector<double>& one, const std::vector<double>& other)
{
    const double a = mean(one), b = mean(other);
    double product = 0;
    for (std::size_t i = 0; i < one.size(); ++i)
        product += (one[i] - a) * (other[i] - b);
    return product / one.size() / (deviation(one) * deviation(other));
}

// The amplitude spectrum summed over rings an octave wide, from the lowest frequency up; the
// mean (frequency 0) left out.
std::vector<double> octaveBands(const std::vector<double>& values, int width, int height)
{
    std::vector<double> in(values);
    const int half = width / 2 + 1;
    std::vector<std::complex<double>> out(static_cast<std::size_t>(height) * half);
    const fftw_plan plan = fftw_plan_dft_r2c_2d(height, width, in.data(), reinterpret_cast<fftw_complex*>(out.data()),
                                                FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    std::vector<double> bands(12, 0.0);
    for (int v = 0; v < height; ++v) {
        const int fy = v <= height / 2 ? v : height - v;
        for (int u = 0; u < half; ++u) {
            const double radius = std::hypot(u, fy);
            if (radius < 1)
                continue;
            // Frequencies in the half FFTW leaves out count through their mirror image.
            const double weight = (u == 0 || u == width / 2) ? 1.0 : 2.0;
            bands[static_cast<std::size_t>(std::log2(radius))] += weight * std::abs(out[static_cast<std::size_t>(v) * half + u]);
        }
    }
    return bands;
}

class SceneMask : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A real scene, from the parts the program ships.
        SceneParts parts(std::string(GLANCEWORK_SOURCE_DIR) + "/Scenery");
        SceneSettings settings;
        settings.minObjects = settings.maxObjects = 3;
        settings.seed = 4;
        scene_ = new QImage(composeScene(parts, settings).picture);
    }
    static void TearDownTestSuite() { delete scene_; }

    static inline QImage* scene_ = nullptr;
};

TEST_F(SceneMask, KeepsTheScenesAmplitudeSpectrumMeanAndContrastButNotItsPhase)
{
    const QImage mask = phaseScrambled(*scene_, 17);
    ASSERT_EQ(mask.size(), scene_->size());
    for (const int shift : {16, 8, 0}) {
        SCOPED_TRACE("channel at bit " + std::to_string(shift));
        const std::vector<double> scene = channel(*scene_, shift);
        const std::vector<double> masked = channel(mask, shift);
        EXPECT_NEAR(mean(masked), mean(scene), 1.5);
        EXPECT_NEAR(deviation(masked), deviation(scene), 0.05 * deviation(scene));
        // Nothing of the scene's layout: its edges are not the mask's. (The pixels themselves
        // are ruled by a few of the lowest frequencies, whose random turns leave one mask's
        // correlation with the scene anywhere within about 0.3 of 0; their edges weigh every
        // frequency more evenly.)
        EXPECT_LT(std::abs(correlation(across(scene, scene_->width()), across(masked, mask.width()))), 0.05);
        const std::vector<double> sceneBands = octaveBands(scene, scene_->width(), scene_->height());
        const std::vector<double> maskBands = octaveBands(masked, mask.width(), mask.height());
        for (std::size_t band = 0; band < sceneBands.size(); ++band) {
            if (sceneBands[band] > 0) {
                EXPECT_NEAR(maskBands[band] / sceneBands[band], 1.0, 0.08) << "octave " << band;
            }
        }
    }
    // The same random phase in every channel keeps how the channels go together, and with it the
    // scene's colours (a phase of its own in each would leave them uncorrelated, in a rainbow).
    for (const auto& [one, other] : {std::pair{16, 8}, std::pair{8, 0}})
        EXPECT_NEAR(correlation(channel(mask, one), channel(mask, other)),
                    correlation(channel(*scene_, one), channel(*scene_, other)), 0.05);
}

TEST_F(SceneMask, TheSameSeedMakesTheSameMaskAndSeedsCorrelateWithTheSceneNotAtAll)
{
    const QImage mask = phaseScrambled(*scene_, 17);
    EXPECT_TRUE(phaseScrambled(*scene_, 17) == mask);
    EXPECT_FALSE(phaseScrambled(*scene_, 18) == mask);
    const std::vector<double> scene = channel(*scene_, 8);
    double sum = 0;
    constexpr int kSeeds = 32;
    for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
        const double r = correlation(scene, channel(phaseScrambled(*scene_, seed), 8));
        EXPECT_LT(std::abs(r), 0.5) << "seed " << seed;
        sum += r;
    }
    EXPECT_LT(std::abs(sum / kSeeds), 0.08);
}

TEST_F(SceneMask, MadeSmallerOrOfPrimeSidesItIsScaledToTheScenesSize)
{
    // Prime sides, which FFTW is slow at: made a few pixels larger.
    const QImage awkward = scene_->copy(0, 0, 331, 239);
    const QImage awkwardMask = phaseScrambled(awkward, 17);
    ASSERT_EQ(awkwardMask.size(), awkward.size());
    EXPECT_NEAR(mean(channel(awkwardMask, 8)), mean(channel(awkward, 8)), 3.0);

    const QImage mask = phaseScrambled(*scene_, 17, scene_->size() / 2);
    ASSERT_EQ(mask.size(), scene_->size());
    EXPECT_NEAR(mean(channel(mask, 8)), mean(channel(*scene_, 8)), 3.0);
    EXPECT_NEAR(deviation(channel(mask, 8)), deviation(channel(*scene_, 8)), 0.15 * deviation(channel(*scene_, 8)));
}

TEST(PlainField, IsTheGreyOfThePicturesMeanLuma)
{
    QImage halves(40, 20, QImage::Format_RGB32);
    halves.fill(Qt::black);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            halves.setPixel(x, y, qRgb(255, 255, 255));
    EXPECT_EQ(meanGrey(halves), (Rgb{128, 128, 128}));
    QImage orange(8, 8, QImage::Format_RGB32);
    orange.fill(qRgb(200, 100, 50));
    EXPECT_EQ(meanGrey(orange), (Rgb{124, 124, 124})); // 0.299 * 200 + 0.587 * 100 + 0.114 * 50
}

} // namespace
