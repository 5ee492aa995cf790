/*
 * Sorts pixels into groups by nearest basic colour, compared in Lab, and describes the object by
 * its largest group.
 */
#include "scenes/objectcolour.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace glancework::scenes {

ObjectColour measureColour(const std::vector<Rgb>& pixels)
{
    const std::vector<NamedColour>& basics = basicColours();
    // The swatches, sums and basics share one order, so an index found in one serves for the
    // others.
    std::vector<Lab> swatches;
    for (const NamedColour& basic : basics)
        swatches.push_back(toLab(basic.swatch));
    struct Sum {
        std::size_t count = 0;
        double red = 0, green = 0, blue = 0;
    };
    std::vector<Sum> sums(basics.size());
    for (const Rgb& pixel : pixels) {
        const Lab lab = toLab(pixel);
        std::size_t nearest = 0;
        for (std::size_t i = 1; i < swatches.size(); ++i) {
            // On a tie the earlier basic colour wins, as it does in max_element below.
            if (colourDistance(lab, swatches[i]) < colourDistance(lab, swatches[nearest]))
                nearest = i;
        }
        Sum& sum = sums[nearest];
        ++sum.count;
        sum.red += pixel.red;
        sum.green += pixel.green;
        sum.blue += pixel.blue;
    }
    const auto most = std::max_element(sums.begin(), sums.end(), [](const Sum& a, const Sum& b) { return a.count < b.count; });
    ObjectColour result;
    // Without pixels the result stays unnamed with a share of 0, and nothing is divided by zero.
    if (pixels.empty() || most->count == 0)
        return result;
    const auto mean = [&](double total) { return static_cast<std::uint8_t>(std::lround(total / most->count)); };
    result.colour = {mean(most->red), mean(most->green), mean(most->blue)};
    result.share = static_cast<double>(most->count) / pixels.size();
    // 60 of 100 pixels give 0.6 and a name; 40 give colour and share only.
    if (result.share >= kNamedShare)
        result.name = basics[static_cast<std::size_t>(most - sums.begin())].name;
    return result;
}

} // namespace glancework::scenes
