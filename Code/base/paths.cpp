/*
 * Answers questions about paths straight from the file system, keeping no state between calls; a
 * failed lookup comes back as false or an empty list, without its reason.
 */
#include "base/paths.h"

#include <dirent.h>
#include <sys/stat.h>

namespace glancework {

bool pathExists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool isFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool sameFolder(const std::string& one, const std::string& other)
{
    struct stat first {};
    struct stat second {};
    // Device and inode together name one folder, so checking only the first for being a folder
    // covers both.
    return ::stat(one.c_str(), &first) == 0 && ::stat(other.c_str(), &second) == 0 && S_ISDIR(first.st_mode)
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::vector<std::string> visibleNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

} // namespace glancework
