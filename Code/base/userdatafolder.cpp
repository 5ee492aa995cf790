#include "base/userdatafolder.h"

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
    if (std::string home = accountHomeFolder(); isAbsolute(home.c_str()))
        return home;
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

} // namespace glancework
