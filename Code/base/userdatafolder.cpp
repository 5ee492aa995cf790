/*
 * Works out a user's folders from environment variables, the user-dirs.dirs file and the password
 * database. Both public functions read variables through the Environment they are given and fall
 * back on homeFolder. userDirectory also sends the file's lines through userDirsEntry to
 * userDirsValue. A variable counts only when it holds an absolute path; otherwise the next source
 * is tried.
 */
#include "base/userdatafolder.h"

#include <fstream>
#include <optional>

#include "base/paths.h"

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
    // Stops at one character, so "/" stays the root instead of becoming empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The folder a value of user-dirs.dirs names: "$HOME/Pictures" or "/srv/pictures", quoted, with
// the shell's backslash escapes. None for anything else, as xdg-user-dirs writes nothing else.
std::optional<std::string> userDirsValue(const std::string& value, const std::string& home)
{
    if (value.size() < 2 || value.front() != '"')
        return std::nullopt;
    std::string path;
    std::size_t at = 1;
    for (; at < value.size() && value[at] != '"'; ++at) {
        if (value[at] == '\\' && at + 1 < value.size())
            ++at;
        path += value[at];
    }
    // The loop ran out without meeting a closing quote.
    if (at == value.size())
        return std::nullopt;
    static const std::string kHome = "$HOME";
    // The name must end there or at a slash: with home "/home/u", "$HOME/Pictures" gives
    // "/home/u/Pictures", while "$HOMES/x" does not match.
    if (path.compare(0, kHome.size(), kHome) == 0 && (path.size() == kHome.size() || path[kHome.size()] == '/'))
        return home + path.substr(kHome.size());
    if (path.front() == '/')
        return path;
    return std::nullopt;
}

// The folder user-dirs.dirs gives the variable; the last line that sets it counts, as when the
// shell reads the file.
std::optional<std::string> userDirsEntry(const std::string& file, const std::string& variable, const std::string& home)
{
    // A file that does not open yields no lines, so the result is empty and userDirectory turns to
    // the variable.
    std::ifstream in(file);
    std::optional<std::string> folder;
    for (std::string line; std::getline(in, line);) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, variable.size() + 1, variable + "=") != 0)
            continue;
        std::string value = line.substr(start + variable.size() + 1);
        // For a blank value find_last_not_of gives npos, and npos + 1 is 0, so the whole string is
        // erased and userDirsValue refuses it.
        value.erase(value.find_last_not_of(" \t\r") + 1);
        // A value that is refused leaves the folder of an earlier line standing.
        if (auto path = userDirsValue(value, home))
            folder = std::move(path);
    }
    return folder;
}

} // namespace

std::string userDirectory(const std::string& name, const Environment& environment)
{
    const std::string home = withoutTrailingSlashes(homeFolder(environment));
    if (home.empty())
        return {};
    const std::string variable = "XDG_" + name + "_DIR";
    const char* configHome = environment("XDG_CONFIG_HOME");
    const std::string config = isAbsolute(configHome) ? withoutTrailingSlashes(configHome) : home + "/.config";
    std::optional<std::string> folder = userDirsEntry(config + "/user-dirs.dirs", variable, home);
    if (!folder) {
        if (const char* given = environment(variable.c_str()); isAbsolute(given))
            folder = given;
    }
    // Checked last, so it covers a folder from either source.
    if (!folder || !isFolder(*folder))
        return home;
    return withoutTrailingSlashes(*folder);
}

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
