#include "base/paths.h"

#include <cerrno>
#include <cstdio>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glancework {
namespace {

int resultOf(int returned)
{
    return returned == 0 ? 0 : errno;
}

} // namespace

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

std::vector<std::string> visibleNames(const std::string& folder, int& error)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        error = errno;
        return names;
    }
    error = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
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

} // namespace glancework
