/*
 * Turns 8-bit sRGB into CIELAB, where straight distance stands for visible difference, and finds
 * the closest entry of a fixed table by that distance. Each channel is made linear, the three are
 * mixed into XYZ, and labPart bends those into the Lab axes. Both the Rgb distance and the
 * nearest-colour search go through toLab.
 */
#include "glancetest/colours.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace glancework {
namespace {

double linear(std::uint8_t channel)
{
    const double value = channel / 255.0;
    // Channel 10 is 0.0392 and takes the straight piece, giving about 0.00304; channel 11 is
    // 0.0431 and takes the power curve.
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double labPart(double ratio)
{
    constexpr double kEpsilon = 216.0 / 24389.0;
    constexpr double kKappa = 24389.0 / 27.0;
    // The pieces meet at kEpsilon, where both give 6/29. A ratio of 0 gives 16/116, which toLab
    // turns into lightness 0.
    return ratio > kEpsilon ? std::cbrt(ratio) : (kKappa * ratio + 16.0) / 116.0;
}

} // namespace

Lab toLab(Rgb colour)
{
    const double r = linear(colour.red);
    const double g = linear(colour.green);
    const double b = linear(colour.blue);
    // sRGB to XYZ, then relative to the D65 white point.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const double fx = labPart(x);
    const double fy = labPart(y);
    const double fz = labPart(z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double colourDistance(Lab one, Lab other)
{
    return std::hypot(one.lightness - other.lightness, one.a - other.a, one.b - other.b);
}

double colourDistance(Rgb one, Rgb other)
{
    return colourDistance(toLab(one), toLab(other));
}

const std::vector<NamedColour>& basicColours()
{
    // Berlin and Kay's eleven basic terms, each shown as a clear, typical swatch.
    static const std::vector<NamedColour> colours = {
        {"black", {20, 20, 20}},     {"white", {245, 245, 245}}, {"grey", {128, 128, 128}},
        {"red", {205, 30, 35}},      {"orange", {245, 130, 20}}, {"yellow", {250, 215, 30}},
        {"green", {40, 150, 50}},    {"blue", {30, 80, 200}},    {"purple", {125, 45, 160}},
        {"pink", {245, 150, 190}},   {"brown", {120, 72, 35}},
    };
    return colours;
}

std::optional<NamedColour> basicColour(const std::string& name)
{
    for (const NamedColour& colour : basicColours()) {
        if (name == colour.name)
            return colour;
    }
    return std::nullopt;
}

const NamedColour& nearestBasicColour(Rgb colour)
{
    const Lab lab = toLab(colour);
    const std::vector<NamedColour>& colours = basicColours();
    // The dereference relies on the table not being empty. On a tie the earlier entry wins, and
    // the reference stays valid because the table is static.
    return *std::min_element(colours.begin(), colours.end(), [&](const NamedColour& one, const NamedColour& other) {
        return colourDistance(lab, toLab(one.swatch)) < colourDistance(lab, toLab(other.swatch));
    });
}

} // namespace glancework
