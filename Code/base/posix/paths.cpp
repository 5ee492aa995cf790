/*
 * Asks and changes the file system through POSIX calls, turning their results into kinds, lists or
 * errno values. The overloads without an error parameter pass a throwaway one to those that report
 * it. Removing a tree builds on the same checks: it looks at the path itself first, then walks a
 * folder from its deepest entries up.
 */
#include "base/paths.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glancework {
namespace {

int resultOf(int returned)
{
    // errno is read straight after the call whose result was passed in, before anything else can
    // change it.
    return returned == 0 ? 0 : errno;
}

} // namespace

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    // A slash at position 0 is kept as the root; a trailing slash counts as well, so "a/b/" gives
    // "a/b".
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool pathExists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

PathKind pathKind(const std::string& path, int& error)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = errno;
        return PathKind::Unreachable;
    }
    error = 0;
    if (S_ISDIR(info.st_mode))
        return PathKind::Folder;
    if (S_ISREG(info.st_mode))
        return PathKind::RegularFile;
    return PathKind::Other;
}

PathKind ownKind(const std::string& path)
{
    struct stat info {};
    // lstat does not follow links, so a link falls through to Other; removeTree relies on this to
    // avoid walking into one.
    if (::lstat(path.c_str(), &info) != 0)
        return PathKind::Unreachable;
    if (S_ISDIR(info.st_mode))
        return PathKind::Folder;
    if (S_ISREG(info.st_mode))
        return PathKind::RegularFile;
    return PathKind::Other;
}

PathKind pathKind(const std::string& path)
{
    int ignored = 0;
    return pathKind(path, ignored);
}

bool sameFolder(const std::string& one, const std::string& other)
{
    struct stat first {};
    struct stat second {};
    return ::stat(one.c_str(), &first) == 0 && ::stat(other.c_str(), &second) == 0 && S_ISDIR(first.st_mode)
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool canReadFolder(const std::string& folder)
{
    return ::access(folder.c_str(), R_OK | X_OK) == 0;
}

std::vector<std::string> allNames(const std::string& folder, int& error)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        error = errno;
        return names;
    }
    error = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

std::vector<std::string> visibleNames(const std::string& folder, int& error)
{
    std::vector<std::string> names = allNames(folder, error);
    std::erase_if(names, [](const std::string& name) { return name.front() == '.'; });
    return names;
}

std::vector<std::string> visibleNames(const std::string& folder)
{
    int ignored = 0;
    return visibleNames(folder, ignored);
}

bool isSymbolicLink(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string symbolicLinkTarget(const std::string& link)
{
    std::string target(4096, '\0');
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    // readlink cuts a long target without saying so, so a result that fills all 4096 bytes is
    // dropped as possibly cut; 4095 is the longest returned.
    if (length < 0 || static_cast<std::size_t>(length) >= target.size())
        return {};
    target.resize(static_cast<std::size_t>(length));
    return target;
}

int makeSymbolicLink(const std::string& target, const std::string& link)
{
    return resultOf(::symlink(target.c_str(), link.c_str()));
}

int renamePath(const std::string& from, const std::string& to)
{
    return resultOf(::rename(from.c_str(), to.c_str()));
}

int removeFile(const std::string& path)
{
    return resultOf(::unlink(path.c_str()));
}

int makeFolder(const std::string& path)
{
    return resultOf(::mkdir(path.c_str(), 0777));
}

int removeTree(const std::string& path)
{
    if (ownKind(path) != PathKind::Folder)
        return pathExists(path) ? removeFile(path) : 0;
    // Depth first, and physical: what is in a folder goes before it, and a link is removed itself.
    static thread_local int firstError;
    // nftw's callback takes no context, so the first error travels through this variable: one per
    // thread, and cleared on each call since it outlives them.
    firstError = 0;
    const auto removeOne = [](const char* entry, const struct stat*, int kind, FTW*) {
        const int result = kind == FTW_DP ? ::rmdir(entry) : ::unlink(entry);
        if (result != 0 && firstError == 0)
            firstError = errno;
        // Returning 0 keeps the walk going after a failure, so the rest can still be removed.
        return 0;
    };
    // An error of the walk itself is reported only when no removal failed before.
    if (::nftw(path.c_str(), removeOne, 16, FTW_DEPTH | FTW_PHYS) != 0 && firstError == 0)
        firstError = errno;
    return firstError;
}

} // namespace glancework
