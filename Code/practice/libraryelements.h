// What the practice asks of the window's library controls: the list's folder, and the dialog
// that makes a library of the user's photos.
#pragma once

#include <string>

namespace glancework {

class LibraryElements {
public:
    virtual ~LibraryElements() = default;

    // The library list shows the description files of this folder.
    virtual void setListFolder(const std::string& folder) = 0;
    // The New library dialog, with the photos of this folder chosen (empty: none yet).
    virtual void showNewLibrary(const std::string& photosFolder) = 0;
    // The window is closing: a library being made is stopped and its half-made folder removed.
    virtual void stopMaking() = 0;
};

} // namespace glancework
