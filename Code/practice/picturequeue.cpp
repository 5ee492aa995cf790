/*
 * Puts a library's pictures in the order of practice and reads their numbers from file names. The
 * constructor finds the latest scored day of each picture, sorts by it and shuffles within each
 * day; next() hands that order out and shuffles all of it anew when it is used up. One generator
 * serves all the shuffles, so the same seed and inputs give the same sequence.
 */
#include "practice/picturequeue.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <map>
#include <utility>

#include "base/paths.h"
#include "journal/journaltime.h"

namespace glancework {

PictureQueue::PictureQueue(std::vector<int> numbers, const std::string& library,
                           const std::vector<JournalRecord>& records, std::uint32_t seed)
    : generator_(seed)
{
    // The binary search below needs the numbers sorted, and a number given twice would be shown
    // twice in a round.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    // Never scored: before every day. A score without a readable date counts as long ago.
    constexpr int kNever = INT_MIN;
    constexpr int kLongAgo = INT_MIN + 1;
    std::map<int, int> lastDay;
    for (const JournalRecord& record : records) {
        const int number = pictureNumber(record.picture);
        if (record.library != library || !std::binary_search(numbers.begin(), numbers.end(), number))
            continue;
        const int day = dayNumber(record.time).value_or(kLongAgo);
        auto [entry, added] = lastDay.try_emplace(number, day);
        // The latest day wins, so the records may come in any order.
        if (!added)
            entry->second = std::max(entry->second, day);
    }
    const auto dayOf = [&](int number) {
        const auto found = lastDay.find(number);
        return found == lastDay.end() ? kNever : found->second;
    };
    // A stable sort leaves each day's pictures in increasing order, so the shuffle starts from the
    // same arrangement everywhere.
    std::stable_sort(numbers.begin(), numbers.end(), [&](int a, int b) { return dayOf(a) < dayOf(b); });
    for (auto first = numbers.begin(); first != numbers.end();) {
        // Each run of equal days is shuffled by itself: days 10, 10, 12 make a group of two and a
        // group of one.
        const auto last = std::find_if(first, numbers.end(), [&](int n) { return dayOf(n) != dayOf(*first); });
        shuffle(first, last);
        first = last;
    }
    order_ = std::move(numbers);
}

int PictureQueue::next()
{
    // 0 is no picture's number, so it can stand for an empty queue.
    if (order_.empty())
        return 0;
    if (position_ == order_.size()) {
        const int shown = order_.back();
        shuffle(order_.begin(), order_.end());
        // If 9 was shown last and the new round is 9, 3, 7, the swap makes it 7, 3, 9.
        if (order_.size() > 1 && order_.front() == shown)
            std::swap(order_.front(), order_.back());
        position_ = 0;
    }
    return order_[position_++];
}

void PictureQueue::shuffle(std::vector<int>::iterator first, std::vector<int>::iterator last)
{
    for (auto count = static_cast<std::uint64_t>(last - first); count > 1; --count) {
        // A number from 0 to count - 1, as the random draw maps one output to its range.
        const std::uint64_t pick = (count * static_cast<std::uint32_t>(generator_())) >> 32;
        // With count 5 and an output of 2^31, half the generator's range, pick is 2, so the fifth
        // and the third change places.
        std::iter_swap(first + static_cast<long>(count - 1), first + static_cast<long>(pick));
    }
}

std::vector<int> libraryPictures(const std::string& folder, std::int32_t count)
{
    std::vector<int> numbers;
    for (const std::string& name : visibleNames(folder)) {
        const int number = pictureNumber(name);
        if (number >= 1 && number <= count && isRegularFile(folder + "/" + name))
            numbers.push_back(number);
    }
    // Text order is not number order: "10.jpg" comes before "2.jpg".
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::string libraryName(const std::string& folder)
{
    std::string name = folder;
    // All trailing slashes go first, as otherwise the last part would be empty; "photos/birds//"
    // gives "birds".
    while (!name.empty() && name.back() == '/')
        name.pop_back();
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

int pictureNumber(const std::string& fileName)
{
    constexpr std::string_view kExtension = ".jpg";
    // A leading zero is refused so that each number has one file name: "012.jpg" is not picture
    // 12.
    if (fileName.size() <= kExtension.size() || !fileName.ends_with(kExtension) || fileName.front() == '0')
        return 0;
    int number = 0;
    const char* end = fileName.data() + fileName.size() - kExtension.size();
    const auto [stop, error] = std::from_chars(fileName.data(), end, number);
    // The whole stem must be read: "12a.jpg" stops early, a number too large for int sets the
    // error, and "-3.jpg" is not above 0; each gives 0.
    return error == std::errc() && stop == end && number > 0 ? number : 0;
}

} // namespace glancework
