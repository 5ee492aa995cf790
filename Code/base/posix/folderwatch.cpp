/*
 * Turns inotify events into a yes or no: the constructor sets up one watch on the folder, and
 * takeChanges empties the queue without looking at what each event says.
 */
#include "base/folderwatch.h"

#include <cerrno>
#include <cstdint>

#include <unistd.h>

#if defined(__linux__)
#include <sys/inotify.h>
#endif

namespace glancework {

FolderWatch::FolderWatch(const std::string& folder)
{
#if defined(__linux__)
    // Without IN_NONBLOCK the loop in takeChanges would wait for a further event instead of ending
    // once the queue is empty.
    descriptor_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor_ < 0)
        return;
    // IN_ONLYDIR makes the watch fail on anything but a folder.
    constexpr std::uint32_t kEntries =
        IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    if (::inotify_add_watch(descriptor_, folder.c_str(), kEntries) < 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
#else
    (void)folder;
#endif
}

FolderWatch::~FolderWatch()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

bool FolderWatch::takeChanges()
{
    if (descriptor_ < 0)
        return false;
    bool changed = false;
    // Whole events only come out of an inotify descriptor, the longest name included.
    alignas(8) char events[16 * 1024];
    while (true) {
        const ssize_t got = ::read(descriptor_, events, sizeof events);
        if (got > 0) {
            changed = true;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return changed;
    }
}

} // namespace glancework
