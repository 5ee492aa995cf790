// Fitting decoded pictures to their box: averages when shrinking, interpolates when enlarging,
// and never shifts a colour by rounding.
#include "jpeg/picturescaling.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

using namespace glancework;

namespace {

// Takes the pixels row by row; there must be width * height of them.
Picture pictureOf(int width, int height, std::vector<std::uint32_t> pixels)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels = std::move(pixels);
    return picture;
}

Picture solid(int width, int height, std::uint32_t colour)
{
    return pictureOf(width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, colour));
}

// Opaque, with the level in all three colour bytes. It must be 0 to 255, or it would run into the
// next byte.
std::uint32_t grey(std::uint32_t level)
{
    return 0xFF000000u | level << 16 | level << 8 | level;
}

struct StretchCase {
    const char* name;
    Picture from;
    DecodeBox box;
    std::vector<std::uint32_t> expected; // empty: every pixel the colour of the first source pixel
};

// Three pixels to two: each result covers 1.5 of them, so (0 + 90 / 2) / 1.5 = 30 and (90 / 2 +
// 180) / 1.5 = 150. Two to four: the new centres fall at -0.25, 0.25, 0.75 and 1.25 between
// sources 0 and 1. The outer two take the edge pixel, the inner two 63.75 and 191.25, rounded to
// 64 and 191.
TEST(PictureScaling, ShrinkingAveragesAndEnlargingInterpolates)
{
    const StretchCase cases[] = {
        {"a colour stays itself, shrunk", solid(640, 480, 0xFFC8A020), {480, 360}, {}},
        {"a colour stays itself, enlarged", solid(8, 6, 0xFF2040A0), {1024, 768}, {}},
        {"a colour stays itself, by odd ratios", solid(7, 5, 0xFF0180FE), {3, 11}, {}},
        {"two pixels shrunk to one: their mean", pictureOf(2, 1, {grey(0), grey(255)}), {1, 1}, {grey(128)}},
        {"three shrunk to two: a pixel and a half each",
         pictureOf(3, 1, {grey(0), grey(90), grey(180)}), {2, 1}, {grey(30), grey(150)}},
        {"enlarged: between the centres of the nearest",
         pictureOf(2, 1, {grey(0), grey(255)}), {4, 1}, {grey(0), grey(64), grey(191), grey(255)}},
        {"down a column as along a row",
         pictureOf(1, 2, {grey(0), grey(255)}), {1, 4}, {grey(0), grey(64), grey(191), grey(255)}},
    };
    for (const StretchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture result = stretched(c.from, c.box);
        ASSERT_EQ(result.width, c.box.width);
        ASSERT_EQ(result.height, c.box.height);
        ASSERT_EQ(result.pixels.size(), static_cast<std::size_t>(c.box.width) * c.box.height);
        if (c.expected.empty())
            EXPECT_EQ(result.pixels, std::vector<std::uint32_t>(result.pixels.size(), c.from.pixels.front()));
        else
            EXPECT_EQ(result.pixels, c.expected);
    }
}

TEST(PictureScaling, WhatFitsAlreadyOrCannotBeFittedComesBackAsItIs)
{
    Picture damaged = pictureOf(2, 1, {grey(1), grey(2)});
    damaged.damaged = true;
    // The box has the picture's own size, so the pixels must come back unchanged and the damaged
    // mark with them.
    const Picture same = stretched(damaged, {2, 1});
    EXPECT_EQ(same.pixels, damaged.pixels);
    EXPECT_TRUE(same.damaged);
    EXPECT_TRUE(stretched(damaged, {4, 2}).damaged) << "what the decoder met stays known";
    // There is no pixel to average or interpolate from, so the box alone must not produce a
    // picture.
    EXPECT_TRUE(stretched(Picture{}, {480, 360}).isEmpty()) << "an empty file shows nothing, at any size";
    EXPECT_EQ(stretched(damaged, {0, 0}).width, 2) << "no box: as decoded";
}

} // namespace
