// A picture format of the tests' own whose reading waits until the test lets it go: a photo the
// making of a library stops at, so that a test acts while the making is surely under way, however
// fast or slow the machine. Qt's image readers know it by its content.
#pragma once

#include <string>

namespace glancework::testing {

// While one lives, every reading of a held picture waits; release() or its end lets them go on.
class PictureHold {
public:
    PictureHold();
    ~PictureHold();
    PictureHold(const PictureHold&) = delete;
    PictureHold& operator=(const PictureHold&) = delete;

    // What a held picture file holds: once let go, it reads as a small green picture.
    static std::string fileContents();
    void release();
};

} // namespace glancework::testing
