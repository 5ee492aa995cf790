// The order in which a session shows the pictures of one library: those never scored first, then
// the least recently scored, by the day of their latest score, each day's in shuffled order; and
// no picture twice before every picture of the library was shown.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "journal/journalrecord.h"

namespace glancework {

class PictureQueue {
public:
    // numbers: the library's pictures (see libraryPictures). library: its folder name, as the
    // journal names it; the journal's scores of other libraries and of pictures the library no
    // longer has count for nothing. seed: the shuffle's, from the clock as the random draw's is.
    PictureQueue(std::vector<int> numbers, const std::string& library, const std::vector<JournalRecord>& records,
                 std::uint32_t seed);

    bool empty() const { return order_.empty(); }
    // The next picture's number. After the last one a new round begins, shuffled afresh, and
    // never with the picture just shown when there is another.
    int next();

private:
    // Fisher-Yates with the generator's 32-bit outputs, the same order on every system.
    void shuffle(std::vector<int>::iterator first, std::vector<int>::iterator last);

    std::vector<int> order_;
    std::size_t position_ = 0;
    std::mt19937 generator_;
};

// The pictures of a library folder: the numbers from 1 to count whose file (N.jpg) is there, in
// increasing order. Files the count leaves out are not pictures of the library.
std::vector<int> libraryPictures(const std::string& folder, std::int32_t count);

// The library's name as the journal keeps it: the folder's last part, without the "/" that the
// default library's folder ends in.
std::string libraryName(const std::string& folder);

// The number of a picture file name, "12.jpg": 12; 0 for any other name.
int pictureNumber(const std::string& fileName);

} // namespace glancework
