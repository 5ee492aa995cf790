// Where the scene parts are: in the installed data beside the program, as the packages put them,
// or in the working folder, as when the program runs from the repository's root.
#pragma once

#include <string>

namespace glancework::scenes {

inline constexpr char kSceneryFolderName[] = "Scenery";

// installedData/Scenery when that folder can be read, else workingFolder/Scenery when that one
// can; empty when neither.
std::string sceneryFolder(const std::string& installedData, const std::string& workingFolder);

// The same for this process: the installed data beside its executable, then its working folder.
std::string sceneryFolder();
// The installed data beside this process's executable, then the working folder given.
std::string sceneryFolderFor(const std::string& workingFolder);

} // namespace glancework::scenes
