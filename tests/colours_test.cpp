/*
 * Checks the conversion of colours to Lab against known values, then the naming built on colour
 * distance: each basic colour must be nearest to itself and well apart from the others, and shades
 * that are off the pure colours must still get the expected name.
 */
#include "glancetest/colours.h"

#include <gtest/gtest.h>

namespace glancework {
namespace {

TEST(Colours, LabOfKnownColours)
{
    struct Row {
        Rgb colour;
        double lightness, a, b;
    };
    // Reference values from the CIE formulas under D65.
    const Row rows[] = {
        {{255, 255, 255}, 100.0, 0.0, 0.0},
        {{0, 0, 0}, 0.0, 0.0, 0.0},
        {{255, 0, 0}, 53.24, 80.09, 67.20},
        {{0, 0, 255}, 32.30, 79.19, -107.86},
        {{128, 128, 128}, 53.59, 0.0, 0.0},
    };
    for (const Row& row : rows) {
        const Lab lab = toLab(row.colour);
        // The reference values carry two decimals, so the tolerance leaves room for their rounding
        // and for slightly different constants.
        EXPECT_NEAR(lab.lightness, row.lightness, 0.05);
        EXPECT_NEAR(lab.a, row.a, 0.05);
        EXPECT_NEAR(lab.b, row.b, 0.05);
    }
}

TEST(Colours, EachSwatchIsNamedByItselfAndTheyLieFarApart)
{
    for (const NamedColour& colour : basicColours()) {
        EXPECT_STREQ(nearestBasicColour(colour.swatch).name, colour.name);
        ASSERT_TRUE(basicColour(colour.name));
        // Each pair is measured in both directions. A colour is told from the others by its
        // address, which needs basicColours() to hand out the same objects on each call.
        for (const NamedColour& other : basicColours()) {
            if (&other == &colour)
                continue;
            EXPECT_GT(colourDistance(colour.swatch, other.swatch), 20.0) << colour.name << " " << other.name;
        }
    }
    // A name outside the list gives an empty result, not the nearest match.
    EXPECT_FALSE(basicColour("mauve"));
}

TEST(Colours, EverydayColoursGetTheirNames)
{
    EXPECT_STREQ(nearestBasicColour({180, 20, 20}).name, "red");
    EXPECT_STREQ(nearestBasicColour({90, 160, 60}).name, "green");
    EXPECT_STREQ(nearestBasicColour({100, 60, 30}).name, "brown");
    EXPECT_STREQ(nearestBasicColour({60, 100, 200}).name, "blue");
}

} // namespace
} // namespace glancework
