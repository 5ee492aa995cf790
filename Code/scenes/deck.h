// Hands out 0 ... size-1 in shuffled rounds, so every item is used before any comes again.
#pragma once

#include <vector>

#include "scenes/seededrandom.h"

namespace glancework::scenes {

class Deck {
public:
    explicit Deck(int size) : size_(size) {}
    int draw(SeededRandom& random);

private:
    int size_;
    std::vector<int> order_;
};

} // namespace glancework::scenes
