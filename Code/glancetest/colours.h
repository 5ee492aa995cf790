// Basic colour names and how far apart colours look: a scene's objects are named by their colour,
// and the swatches of a colour question are chosen far apart in CIELAB so that only one fits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glancework {

// An sRGB colour, 8 bits a channel.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const Rgb&) const = default;
};

// CIELAB under D65.
struct Lab {
    double lightness = 0;
    double a = 0;
    double b = 0;
};

struct NamedColour {
    const char* name; // "red"
    Rgb swatch;       // how it is shown
};

Lab toLab(Rgb colour);
// CIE76: the straight distance in CIELAB. About 2.3 is a just noticeable difference.
double colourDistance(Lab one, Lab other);
double colourDistance(Rgb one, Rgb other);

// The basic colour names: black, white, grey, red, orange, yellow, green, blue, purple, pink,
// brown.
const std::vector<NamedColour>& basicColours();
// The basic colour of that name; none for another name.
std::optional<NamedColour> basicColour(const std::string& name);
// The basic colour nearest to this one in CIELAB.
const NamedColour& nearestBasicColour(Rgb colour);

} // namespace glancework
