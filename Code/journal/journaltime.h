// Dates and times as the journal writes them: local time with its offset from UTC.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace glancework {

// 2026-06-17T14:03:22+02:00
std::string localTimestamp(std::time_t time);

// 2026-06-17
std::string localDate(std::time_t time);

// Days since 1970-01-01 of the date a timestamp or date begins with; none when it does not
// begin with a valid YYYY-MM-DD.
std::optional<int> dayNumber(std::string_view date);

} // namespace glancework
