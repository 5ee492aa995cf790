// One trial of the glance test, as the journal keeps it: what was shown and for how long, the
// question asked of it, the answer, and the adaptive estimate after it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace glancework {

struct TrialRecord {
    std::int64_t id = 0;  // the journal's own number for it; 0 until it is stored
    std::string time;     // local date and time with its UTC offset, as the scores have it
    std::string run;      // the run it belongs to
    std::string question; // its kind: "objects", "colour", "place", "count" or "picture"
    // The scene: a composed one as its composer's version and seed (the same two compose it again),
    // or a library picture as its library's folder name and its file name (bytes). A composer
    // version of 0: a library picture.
    int composerVersion = 0;
    std::uint32_t seed = 0;
    std::string library{};
    std::string picture{};
    // The object a colour or place question named; empty for the other kinds.
    std::string subject{};
    int frames = 0;          // the display frames asked for
    double requestedMs = 0;  // their span
    // The scene's time on screen as measured (by the display where it reports presentation, else
    // by the program's clock), and its frames where the display counted them.
    std::optional<double> shownMs{};
    std::optional<int> shownFrames{};
    double refreshHz = 0;
    bool refreshRead = false; // false: the rate could not be read and was assumed
    std::string mask{};       // the mask's kind
    int maskMs = 0;
    bool catchTrial = false;  // a long look that checks the user is with the test
    std::array<std::string, 4> options{}; // as the question named them
    int correct = 0;                      // the right option, 1 to 4
    std::optional<int> answer{};          // 1 to 4; none when the run ended before it
    bool right = false;
    std::optional<double> responseMs{};   // from the question to the answer
    // The estimate of the threshold after the trial, with its 90 % interval.
    double thresholdMs = 0;
    double thresholdLowMs = 0;
    double thresholdHighMs = 0;

    bool operator==(const TrialRecord&) const = default;
};

} // namespace glancework
