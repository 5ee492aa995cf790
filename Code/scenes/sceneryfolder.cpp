/*
 * Tries the places given in order and stops at the first readable folder; the overloads without
 * installed data work that place out from the running executable.
 */
#include "scenes/sceneryfolder.h"

#include "base/paths.h"
#include "base/workingfolder.h"
#include "userlibraries/shippedlibraries.h"

namespace glancework::scenes {

std::string sceneryFolder(const std::string& installedData, const std::string& workingFolder)
{
    for (const std::string* place : {&installedData, &workingFolder}) {
        // An empty place would become "/Scenery", a folder at the root of the file system.
        if (place->empty())
            continue;
        const std::string folder = *place + "/" + kSceneryFolderName;
        if (canReadFolder(folder))
            return folder;
    }
    return {};
}

std::string sceneryFolder()
{
    return sceneryFolderFor(workingFolder());
}

std::string sceneryFolderFor(const std::string& workingFolder)
{
    const std::string executable = ownExecutable();
    return sceneryFolder(executable.empty() ? std::string() : dataFolderBeside(executable, GLANCEWORK_DATA_FROM_PROGRAMS),
                         workingFolder);
}

} // namespace glancework::scenes
