/*
 * Deals from the back of a shuffled list, refilled only when empty, so a round's last item may
 * also open the next.
 */
#include "scenes/deck.h"

#include <numeric>
#include <utility>

namespace glancework::scenes {

int Deck::draw(SeededRandom& random)
{
    if (order_.empty()) {
        order_.resize(static_cast<std::size_t>(size_));
        std::iota(order_.begin(), order_.end(), 0);
        // Fisher-Yates shuffle, from the last place down.
        for (int i = size_ - 1; i > 0; --i)
            std::swap(order_[static_cast<std::size_t>(i)], order_[static_cast<std::size_t>(random.between(0, i))]);
    }
    const int item = order_.back();
    order_.pop_back();
    return item;
}

} // namespace glancework::scenes
