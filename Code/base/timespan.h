// The spans a flash can last, as the time span list offers them: one type carries a span from
// the list to the countdown, the stopwatch and the journal, and every conversion between its
// list position, its milliseconds and its caption happens here.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

namespace glancework {

class Span {
public:
    // The list's items in their order, longest first.
    static constexpr int kCount = 10;

    // The list's item at this position; none outside the list (-1: nothing chosen).
    static constexpr std::optional<Span> atIndex(int index)
    {
        if (index < 0 || index >= kCount)
            return std::nullopt;
        return Span(index);
    }
    // The item of this many milliseconds, 0 being Full time; none for a span the list lacks.
    static constexpr std::optional<Span> ofMilliseconds(int milliseconds)
    {
        for (int index = 0; index < kCount; ++index) {
            if (kItems[static_cast<std::size_t>(index)].milliseconds == milliseconds)
                return Span(index);
        }
        return std::nullopt;
    }
    // Every item, longest first.
    static constexpr std::array<Span, kCount> all() { return allOf(std::make_index_sequence<kCount>()); }
    // "Full time": the picture stays shown, nothing counts down.
    static constexpr Span fullTime() { return Span(0); }
    // The span of the countdown before any item was chosen.
    static constexpr Span atStart() { return Span(6); }
    // The longest and the shortest span that flash: Full time is no flash.
    static constexpr Span longestFlash() { return Span(1); }
    static constexpr Span shortestFlash() { return Span(kCount - 1); }

    constexpr int index() const { return index_; }
    constexpr bool isFullTime() const { return index_ == 0; }
    // 0 for Full time.
    constexpr int milliseconds() const { return kItems[static_cast<std::size_t>(index_)].milliseconds; }
    // As the list shows it: "1/2 second".
    constexpr const char* caption() const { return kItems[static_cast<std::size_t>(index_)].caption; }

    // The neighbour one item down the list (shorter) or up (longer); none past either end.
    constexpr std::optional<Span> shorter() const { return atIndex(index_ + 1); }
    constexpr std::optional<Span> longer() const { return atIndex(index_ - 1); }

    constexpr bool operator==(const Span&) const = default;

private:
    struct Item {
        const char* caption;
        int milliseconds;
    };
    static constexpr std::array<Item, kCount> kItems = {{
        {"Full time", 0},
        {"1 minute", 60000},
        {"30 seconds", 30000},
        {"15 seconds", 15000},
        {"10 seconds", 10000},
        {"5 seconds", 5000},
        {"1 second", 1000},
        {"1/2 second", 500},
        {"1/4 second", 250},
        {"1/10 second", 100},
    }};

    explicit constexpr Span(int index) : index_(index) {}
    template <std::size_t... Index>
    static constexpr std::array<Span, kCount> allOf(std::index_sequence<Index...>)
    {
        return {Span(static_cast<int>(Index))...};
    }
    int index_;
};

} // namespace glancework
