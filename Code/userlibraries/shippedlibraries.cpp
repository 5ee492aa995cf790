#include "userlibraries/shippedlibraries.h"

#include <cerrno>
#include <cstring>

#include "base/paths.h"
#include "base/process.h"
#include "base/userdatafolder.h"

namespace glancework {
namespace {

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
    return programPath();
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
    if (pathExists(shippedLink) && !isSymbolicLink(shippedLink))
        return {"\"" + shippedLink + "\" is not the program's link; the shipped libraries are not listed."};
    if (symbolicLinkTarget(shippedLink) != shippedFolder) {
        const std::string fresh = shippedLink + ".new-" + std::to_string(processId());
        removeFile(fresh);
        int error = makeSymbolicLink(shippedFolder, fresh);
        if (error == 0)
            error = renamePath(fresh, shippedLink);
        if (error != 0) {
            removeFile(fresh);
            return {problem("link \"" + shippedLink + "\" to \"" + shippedFolder + "\"", error)};
        }
    }

    // A link to a library that is no longer shipped would be an entry that fails when chosen.
    for (const std::string& name : visibleNames(categories)) {
        const std::string path = categories + "/" + name;
        if (isSymbolicLink(path) && symbolicLinkTarget(path) == ownLinkTarget(name)
            && !pathExists(shippedFolder + "/" + name)) {
            if (const int error = removeFile(path); error != 0)
                problems.push_back(problem("remove the old link \"" + path + "\"", error));
        }
    }
    // Whatever the user has under a shipped library's name wins.
    for (const std::string& name : visibleNames(shippedFolder)) {
        const std::string path = categories + "/" + name;
        if (pathExists(path))
            continue;
        if (const int error = makeSymbolicLink(ownLinkTarget(name), path); error != 0 && error != EEXIST)
            problems.push_back(problem("link \"" + path + "\"", error));
    }
    return problems;
}

} // namespace glancework
