// One scored picture, as the journal keeps it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace glancework {

// Which clock measured a flash's time on screen.
enum class ShownClock {
    // The program's: from the end of the picture's paint to the end of the card's.
    Program,
    // The compositor's presentation times: from the frame that first showed the picture to the
    // frame that first showed the card.
    Compositor,
};

struct JournalRecord {
    std::int64_t id = 0;     // the journal's own number for it; 0 until it is stored
    std::string time;        // local date and time with its UTC offset: 2026-06-17T14:03:22+02:00
    std::string library;     // the library's folder name, as bytes
    std::string picture;     // the picture's file name, as bytes
    int spanMs = 0;          // the span chosen; 0 for Full time
    int flashes = 0;         // how often the picture was flashed before it was judged
    std::optional<double> shownMs; // the last flash's time on screen, when it was measured
    int score = 0;           // 1 to 4
    ShownClock shownClock = ShownClock::Program; // what measured shownMs
    // The display frames the last flash was shown for and their period, where the compositor
    // counted them.
    std::optional<int> frames{};
    std::optional<double> frameMs{};
    // The practice session the score belongs to and its plan's name; empty outside a session.
    std::string session{};
    std::string plan{};
    // What the user wrote down of the picture (UTF-8), and the file name of their sketch in the
    // sketches folder; empty when there is none.
    std::string description{};
    std::string sketch{};

    bool operator==(const JournalRecord&) const = default;
};

// As the journal and its export write it: "program" or "compositor".
inline const char* shownClockName(ShownClock clock)
{
    return clock == ShownClock::Compositor ? "compositor" : "program";
}

} // namespace glancework
