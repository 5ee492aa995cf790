/*
 * Resamples a picture to exactly the size of a box, width first and then height, without keeping
 * its proportions. Each pass asks tapsFor() for the source pixels and weights behind every target
 * position, sums the colour channels with them and lets pixelOf() round the sums back to 8 bits.
 * Shrinking averages over the area a target pixel covers, while enlarging blends the two nearest
 * source pixels. The two axes are independent, so one may shrink while the other grows.
 */
#include "jpeg/picturescaling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace glancework {
namespace {

// With 14 bits a full sum is at most 255 * 16384 = 4177920, which leaves ample room in 32 bits.
constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;

// For each target pixel along one axis: which source pixels it takes and how much of each, in
// fixed point summing to kWeightOne.
struct Taps {
    std::vector<int> first; // per target pixel
    std::vector<int> count; // per target pixel
    std::vector<int> offset; // per target pixel, into weights
    std::vector<std::int32_t> weights;
};

// Both sizes must be at least 1. Shrinking 3 pixels to 2 gives a ratio of 1.5: target 0 covers [0,
// 1.5), takes source 0 whole and half of source 1, and gets the weights 10923 and 5461.
Taps tapsFor(int source, int target)
{
    Taps taps;
    taps.first.resize(static_cast<std::size_t>(target));
    taps.count.resize(static_cast<std::size_t>(target));
    taps.offset.resize(static_cast<std::size_t>(target));
    const double ratio = static_cast<double>(source) / target;
    std::vector<double> exact;
    for (int t = 0; t < target; ++t) {
        exact.clear();
        int first = 0;
        if (target <= source) {
            // The source span [begin, end) the target pixel covers, each source pixel weighed by
            // how much of it lies inside.
            const double begin = t * ratio, end = (t + 1) * ratio;
            first = static_cast<int>(std::floor(begin));
            // The end is exclusive, so a span ending exactly on a pixel border leaves out the
            // pixel after it. The min() keeps a product rounded slightly upwards from reaching
            // past the last source pixel.
            const int last = std::min(source - 1, static_cast<int>(std::ceil(end)) - 1);
            for (int s = first; s <= last; ++s)
                exact.push_back(std::min<double>(end, s + 1) - std::max<double>(begin, s));
        } else {
            // Pixel centres: the target pixel's centre lies between two source centres.
            const double at = std::clamp((t + 0.5) * ratio - 0.5, 0.0, source - 1.0);
            first = std::min(static_cast<int>(std::floor(at)), source - 1);
            const double toNext = at - first;
            exact.push_back(1.0 - toNext);
            // On the last source pixel there is no neighbour to read, and the clamp has made its
            // share 0.
            if (first + 1 < source)
                exact.push_back(toNext);
        }
        double total = 0;
        for (double weight : exact)
            total += weight;
        const auto t_ = static_cast<std::size_t>(t);
        taps.first[t_] = first;
        taps.count[t_] = static_cast<int>(exact.size());
        taps.offset[t_] = static_cast<int>(taps.weights.size());
        // The heaviest weight takes the rounding error, as it changes least in proportion. Three
        // equal weights round to 5461 each, 16383 together, and the first of them gets the missing
        // 1.
        int sum = 0, heaviest = 0;
        for (std::size_t i = 0; i < exact.size(); ++i) {
            const auto weight = static_cast<std::int32_t>(std::lround(exact[i] / total * kWeightOne));
            taps.weights.push_back(weight);
            sum += weight;
            if (weight > taps.weights[static_cast<std::size_t>(taps.offset[t_] + heaviest)])
                heaviest = static_cast<int>(i);
        }
        // Rounding must not brighten or darken: the weights sum to exactly one.
        taps.weights[static_cast<std::size_t>(taps.offset[t_] + heaviest)] += kWeightOne - sum;
    }
    return taps;
}

std::uint32_t pixelOf(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    const auto channel = [](std::uint32_t sum) {
        // Adding half of kWeightOne before the shift rounds to the nearest value instead of down.
        return std::min<std::uint32_t>(255, (sum + kWeightOne / 2) >> kWeightBits);
    };
    return 0xFF000000u | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

// Along each row: width changes, height stays.
Picture stretchRows(const Picture& from, int width)
{
    const Taps taps = tapsFor(from.width, width);
    Picture to;
    to.width = width;
    to.height = from.height;
    to.damaged = from.damaged;
    to.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(from.height));
    for (int y = 0; y < from.height; ++y) {
        const std::uint32_t* row = from.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(from.width);
        std::uint32_t* out = to.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            const auto x_ = static_cast<std::size_t>(x);
            const std::int32_t* weight = taps.weights.data() + taps.offset[x_];
            const std::uint32_t* source = row + taps.first[x_];
            std::uint32_t red = 0, green = 0, blue = 0;
            for (int i = 0; i < taps.count[x_]; ++i) {
                const std::uint32_t pixel = source[i];
                const auto w = static_cast<std::uint32_t>(weight[i]);
                red += (pixel >> 16 & 0xFF) * w;
                green += (pixel >> 8 & 0xFF) * w;
                blue += (pixel & 0xFF) * w;
            }
            out[x] = pixelOf(red, green, blue);
        }
    }
    return to;
}

// Down each column: height changes, width stays. Row by row, so that the source is read in order.
Picture stretchColumns(const Picture& from, int height)
{
    const Taps taps = tapsFor(from.height, height);
    Picture to;
    to.width = from.width;
    to.height = height;
    to.damaged = from.damaged;
    const auto width = static_cast<std::size_t>(from.width);
    to.pixels.resize(width * static_cast<std::size_t>(height));
    // Three running sums per column, for red, green and blue, cleared before each target row.
    std::vector<std::uint32_t> sums(width * 3);
    for (int y = 0; y < height; ++y) {
        const auto y_ = static_cast<std::size_t>(y);
        std::fill(sums.begin(), sums.end(), 0u);
        for (int i = 0; i < taps.count[y_]; ++i) {
            const auto w = static_cast<std::uint32_t>(taps.weights[static_cast<std::size_t>(taps.offset[y_] + i)]);
            const std::uint32_t* row = from.pixels.data() + static_cast<std::size_t>(taps.first[y_] + i) * width;
            for (std::size_t x = 0; x < width; ++x) {
                const std::uint32_t pixel = row[x];
                sums[3 * x] += (pixel >> 16 & 0xFF) * w;
                sums[3 * x + 1] += (pixel >> 8 & 0xFF) * w;
                sums[3 * x + 2] += (pixel & 0xFF) * w;
            }
        }
        std::uint32_t* out = to.pixels.data() + y_ * width;
        for (std::size_t x = 0; x < width; ++x)
            out[x] = pixelOf(sums[3 * x], sums[3 * x + 1], sums[3 * x + 2]);
    }
    return to;
}

} // namespace

// Works on its own copy, which comes back unchanged when the picture or the box is empty; that
// also keeps tapsFor() from dividing by a target of 0.
Picture stretched(Picture picture, DecodeBox box)
{
    if (picture.isEmpty() || box.width <= 0 || box.height <= 0)
        return picture;
    // An axis that already fits is skipped. From 640 x 480 to 480 x 360 the first pass gives 480 x
    // 480, and the second works on that narrower picture.
    if (picture.width != box.width)
        picture = stretchRows(picture, box.width);
    if (picture.height != box.height)
        picture = stretchColumns(picture, box.height);
    return picture;
}

} // namespace glancework
