// Making a picture library from a folder of photos, one photo at a time, so that whoever drives it
// (the library tool, a worker thread of the window) can report progress and stop between photos.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "librarymaking/librarywriter.h"
#include "librarymaking/pictureio.h"

namespace glancework::librarymaking {

enum class Entry { File, Folder };

// Throws MakingError (NoFolder) unless the path is a folder.
void requireFolder(const std::string& path);

// The paths of the files or the folders directly in a folder, sorted, hidden ones left out.
// Throws MakingError (NoFolder) when there is no such folder.
std::vector<std::string> listFolder(const std::string& folder, Entry wanted);

// The picture formats a photo can have, for messages: "JPEG, PNG, …".
std::string readableFormats();

class LibraryMaker {
public:
    struct Request {
        std::string photos;  // the folder of photos
        std::string library; // the library folder to make, its description file beside it
        Fit fit = Fit::Crop;
        bool overwrite = false;
        PictureSize size = PictureSize::Standard;
    };
    struct Skipped {
        std::string path;
        std::string reason;
        bool damaged = false; // a picture, but only part of it could be read
    };

    // Lists the photos and checks the destination. Throws MakingError: NoFolder, LibraryExists, or
    // Other for a name the program would not list.
    explicit LibraryMaker(const Request& request);

    std::size_t photoCount() const { return photos_.size(); }
    std::size_t photosDone() const { return next_; }
    // Makes the library picture of the next photo; false when none is left. A file that is no
    // picture, or a damaged one, is skipped and recorded.
    bool makeNext();
    const std::vector<Skipped>& skipped() const { return skipped_; }
    LibraryWriter& writer() { return writer_; }
    const LibraryWriter& writer() const { return writer_; }

    // Puts the library in place. Throws MakingError: NoPictures when no photo was a picture,
    // NoRoom when the disk is full. Without it, nothing of the library is left when the maker ends.
    void commit(const std::string& description);

private:
    std::string photosFolder_;
    std::vector<std::string> photos_;
    Fit fit_;
    PictureSize size_;
    LibraryWriter writer_;
    std::size_t next_ = 0;
    std::vector<Skipped> skipped_;
};

} // namespace glancework::librarymaking
