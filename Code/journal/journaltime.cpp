/*
 * Writes a moment as local time with its offset from UTC, and turns the date at the front of such
 * a text into a day count that can be compared and subtracted. Both directions rely on one fixed
 * layout, in which the date is the first ten characters.
 */
#include "journal/journaltime.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "base/clock.h"

namespace glancework {
namespace {

int number(std::string_view digits)
{
    int value = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() ? value : -1;
}

} // namespace

std::string localTimestamp(std::time_t time)
{
    const auto [local, utcOffsetSeconds] = localTime(time);
    // In whole minutes, with the sign printed apart: an offset of -30 minutes would lose it in the
    // hours, since 30 / 60 is 0, and so comes out as "-00:30".
    const long offset = utcOffsetSeconds / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, offset < 0 ? '-' : '+',
                  std::labs(offset) / 60, std::labs(offset) % 60);
    return text;
}

std::string localDate(std::time_t time)
{
    return localTimestamp(time).substr(0, 10);
}

std::optional<int> dayNumber(std::string_view date)
{
    if (date.size() < 10 || date[4] != '-' || date[7] != '-')
        return std::nullopt;
    const int year = number(date.substr(0, 4));
    const int month = number(date.substr(5, 2));
    const int day = number(date.substr(8, 2));
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    // Days from the civil date (the proleptic Gregorian calendar), after H. Hinnant's algorithm.
    const int y = month <= 2 ? year - 1 : year;
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    // Months count from March, so that a leap day ends the year: 1 March gives 0, 1 January 306.
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 1970-01-01 has era 4 and dayOfEra 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

} // namespace glancework
