// How long a flash's picture was really shown, and by which clock that is known.
#pragma once

#include <chrono>

namespace glancework {

struct FlashTiming {
    enum class Clock {
        // The compositor's presentation times: when the picture and the card reached the screen.
        Presentation,
        // The program's own: from the end of the picture's paint to the end of the card's.
        Program,
    };

    std::chrono::nanoseconds shown{};
    Clock clock = Clock::Program;
    // Frames the picture was shown for, and round(span / period) that the flash aimed at; zero
    // where frames are not known.
    int frames = 0;
    int framesWanted = 0;
    // The display's frame period the frames were counted in; zero where not known.
    std::chrono::nanoseconds period{};
};

} // namespace glancework
