#include "base/userdatafolder.h"

#include <cerrno>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glancework {
namespace {

bool isAbsolute(const char* path)
{
    return path != nullptr && path[0] == '/';
}

std::string homeFolder(const Environment& environment)
{
    if (const char* home = environment("HOME"); isAbsolute(home))
        return home;
    // A session without HOME (a service, a stripped environment) still has a home in passwd.
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && isAbsolute(user->pw_dir))
        return user->pw_dir;
    return {};
}

std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

std::string userDataFolder(const Environment& environment)
{
    if (const char* data = environment("XDG_DATA_HOME"); isAbsolute(data))
        return withoutTrailingSlashes(data) + "/glancework";
    const std::string home = homeFolder(environment);
    if (home.empty())
        return {};
    return withoutTrailingSlashes(home) + "/.local/share/glancework";
}

int makeFolders(const std::string& folder)
{
    if (folder.empty())
        return ENOENT;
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
