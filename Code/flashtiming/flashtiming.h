// What a flash locked to frames got on screen, as the compositor's presentations tell it.
#pragma once

#include <chrono>

namespace glancework {

struct FlashTiming {
    // From the frame that first showed the picture to the frame that first showed the card.
    std::chrono::nanoseconds shown{};
    // Frames the picture was shown for, and round(span / period) that the flash aimed at.
    int frames = 0;
    int framesWanted = 0;
    // The display's frame period they were counted in.
    std::chrono::nanoseconds period{};
};

} // namespace glancework
