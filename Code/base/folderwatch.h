// Telling when the entries of a folder change, so that a list of them can be read again.
#pragma once

#include <string>

namespace glancework {

// Watches one folder for entries that come, go or are renamed in it; not for what changes inside
// them. The system tells through a descriptor that becomes readable, which an event loop waits on.
// Where the system cannot watch the folder (it is not there, or there are too many watches),
// there is no descriptor and nothing is told.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Readable once something changed; -1 when the folder is not watched.
    int descriptor() const { return descriptor_; }
    // Takes all the system told since the last call, without waiting: true when an entry came,
    // went or was renamed, or the folder itself went.
    bool takeChanges();

private:
    int descriptor_ = -1;
};

} // namespace glancework
