#include "userlibraries/shippedlibraries.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "base/paths.h"
#include "base/userdatafolder.h"

namespace glancework {
namespace {

bool isLink(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The target of a symbolic link as written, or nothing when path is no link.
std::string linkTarget(const std::string& path)
{
    std::string target(4096, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size())
        return {};
    target.resize(static_cast<std::size_t>(length));
    return target;
}

std::string problem(const std::string& what, int error)
{
    return "Cannot " + what + ": " + std::strerror(error) + ".";
}

std::string ownLinkTarget(const std::string& name)
{
    return std::string("../") + kShippedLink + "/" + name;
}

} // namespace

std::string dataFolderBeside(const std::string& executable, const std::string& relativeDataFolder)
{
    std::string folder = executable.substr(0, executable.rfind('/'));
    std::string rest = relativeDataFolder;
    while (rest.rfind("../", 0) == 0 && folder.find('/') != std::string::npos) {
        folder.erase(folder.rfind('/'));
        rest.erase(0, 3);
    }
    return folder + "/" + rest;
}

std::string ownExecutable()
{
    return linkTarget("/proc/self/exe");
}

std::string userLibrariesFolder()
{
    const std::string folder = userDataFolder();
    return folder.empty() ? folder : folder + "/Categories";
}

std::vector<std::string> linkShippedLibraries(const std::string& userFolder, const std::string& shippedFolder)
{
    std::vector<std::string> problems;
    const std::string categories = userFolder + "/Categories";
    if (const int error = makeFolders(categories); error != 0)
        return {problem("make the folder \"" + categories + "\"", error)};

    // One link names where the shipped libraries are, so a move of the installed tree changes
    // only it; a new link takes the old one's place in one step.
    const std::string shippedLink = userFolder + "/" + kShippedLink;
    if (pathExists(shippedLink) && !isLink(shippedLink))
        return {"\"" + shippedLink + "\" is not the program's link; the shipped libraries are not listed."};
    if (linkTarget(shippedLink) != shippedFolder) {
        const std::string fresh = shippedLink + ".new-" + std::to_string(::getpid());
        ::unlink(fresh.c_str());
        if (::symlink(shippedFolder.c_str(), fresh.c_str()) != 0 || ::rename(fresh.c_str(), shippedLink.c_str()) != 0) {
            const int error = errno;
            ::unlink(fresh.c_str());
            return {problem("link \"" + shippedLink + "\" to \"" + shippedFolder + "\"", error)};
        }
    }

    // A link to a library that is no longer shipped would be an entry that fails when chosen.
    for (const std::string& name : visibleNames(categories)) {
        const std::string path = categories + "/" + name;
        if (isLink(path) && linkTarget(path) == ownLinkTarget(name) && !pathExists(shippedFolder + "/" + name)) {
            if (::unlink(path.c_str()) != 0)
                problems.push_back(problem("remove the old link \"" + path + "\"", errno));
        }
    }
    // Whatever the user has under a shipped library's name wins.
    for (const std::string& name : visibleNames(shippedFolder)) {
        const std::string path = categories + "/" + name;
        if (!pathExists(path) && ::symlink(ownLinkTarget(name).c_str(), path.c_str()) != 0 && errno != EEXIST)
            problems.push_back(problem("link \"" + path + "\"", errno));
    }
    return problems;
}

} // namespace glancework
