// One scored picture, as the journal keeps it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace glancework {

struct JournalRecord {
    std::int64_t id = 0;     // the journal's own number for it; 0 until it is stored
    std::string time;        // local date and time with its UTC offset: 2026-06-17T14:03:22+02:00
    std::string library;     // the library's folder name, as bytes
    std::string picture;     // the picture's file name, as bytes
    int spanMs = 0;          // the span chosen; 0 for Full time
    int flashes = 0;         // how often the picture was flashed before it was judged
    std::optional<double> shownMs; // the last flash's time on screen as the program measured it
    int score = 0;           // 1 to 4

    bool operator==(const JournalRecord&) const = default;
};

} // namespace glancework
