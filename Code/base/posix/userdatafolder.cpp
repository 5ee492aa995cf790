/*
 * Finds the account's home in the user database and creates folder paths level by level.
 */
#include "base/userdatafolder.h"

#include <cerrno>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glancework {

std::string accountHomeFolder()
{
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : std::string();
}

int makeFolders(const std::string& folder)
{
    if (folder.empty())
        return ENOENT;
    // Starting at 1 skips a leading slash: "/a/b" makes "/a", then "/a/b". EEXIST passes for a
    // file too, which the stat at the end catches.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
        if (end == std::string::npos)
            break;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

} // namespace glancework
