// The tool's two ways of making a library, each from start to finish.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "librarymaking/pictureio.h"

namespace glancework::librarytool {

struct CommonOptions {
    std::string library;     // the library folder to make, e.g. Categories/07-Holiday
    std::string description; // the text of its description file
    bool overwrite = false;
    bool cards = false;      // also the blank cover 00.jpg and the describe card 0.jpg
};

struct MakeOptions {
    CommonOptions common;
    std::string photos;
    librarymaking::Fit fit = librarymaking::Fit::Crop;
    librarymaking::PictureSize size = librarymaking::PictureSize::Standard;
};

struct SceneOptions {
    CommonOptions common;
    std::string objects;
    std::string backgrounds;
    int count = 300;
    std::uint32_t seed = 1;
    int minObjects = 2;
    int maxObjects = 6;
};

// Each reports progress on out and skipped files on warnings, and throws MakingError when it cannot
// make the library; nothing is left behind then.
void makeLibrary(const MakeOptions& options, std::ostream& out, std::ostream& warnings);
void makeScenes(const SceneOptions& options, std::ostream& out, std::ostream& warnings);

} // namespace glancework::librarytool
