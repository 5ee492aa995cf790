// Scenes for the default library: a few photographed objects, cut out, on a photographed
// background, different in every picture and the same again for the same seed.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <QImage>

namespace glancework::librarytool {

// A photographed object with a transparent surround, trimmed to what is not transparent.
struct CutOut {
    std::string path;
    std::string kind; // objects of different kinds go into a scene first
    QImage image;     // ARGB32 premultiplied
};

// Numbers from a seed that come out the same on every machine: std::mt19937 is fixed by the
// standard, the standard distributions are not.
class SeededRandom {
public:
    explicit SeededRandom(std::uint32_t seed) : generator_(seed) {}
    // A whole number from low to high, both included.
    int between(int low, int high);
    // A number from 0 up to, not including, 1.
    double unit();
    bool chance(double probability) { return unit() < probability; }

private:
    std::mt19937 generator_;
};

// Hands out 0 ... size-1 in shuffled rounds, so every item is used before any comes again.
class Deck {
public:
    explicit Deck(int size) : size_(size) {}
    int draw(SeededRandom& random);

private:
    int size_;
    std::vector<int> order_;
};

struct SceneSettings {
    int minObjects = 2;
    int maxObjects = 6;
    std::uint32_t seed = 1;
};

class SceneComposer {
public:
    // Backgrounds are photos of any size, RGB32; at least one of each is needed.
    SceneComposer(std::vector<CutOut> objects, std::vector<QImage> backgrounds, SceneSettings settings);
    // The next scene, kFrameWidth x kFrameHeight.
    QImage next();

private:
    struct Placed;
    QImage background();
    std::vector<const CutOut*> pickObjects(int count);
    std::vector<Placed> place(const std::vector<const CutOut*>& objects);

    std::vector<CutOut> objects_;
    std::vector<QImage> backgrounds_;
    SceneSettings settings_;
    SeededRandom random_;
    std::vector<std::string> kinds_;
    std::vector<std::vector<int>> objectsOfKind_;
    Deck kindDeck_;
    std::vector<Deck> objectDecks_;
    Deck backgroundDeck_;
};

// The cut-out trimmed to its pixels that are not (almost) transparent; null when none is left.
QImage trimTransparentSurround(const QImage& image);

} // namespace glancework::librarytool
