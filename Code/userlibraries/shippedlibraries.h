// The libraries the user sees when Glancework is installed: the user's own, in their data folder,
// beside the ones that come with the program, without copying or touching either.
//
// The user's data folder is the working folder of an installed Glancework. Its Categories/ holds
// the user's libraries, and for every shipped library (folder and description file) that the
// user has none of the same name, a link the program keeps: Categories/NAME points to
// ../shipped-libraries/NAME, and shipped-libraries is one link to the installed data. A link of
// exactly that form is the program's own; anything else in the folder is the user's and is
// never changed.
#pragma once

#include <string>
#include <vector>

namespace glancework {

// The link in the user's data folder that points at the installed libraries folder.
inline constexpr char kShippedLink[] = "shipped-libraries";

// The installed data folder for an executable: its folder, then the path that leads from the
// installed programs to the installed data (such as ../share/glancework). Lexical, so the
// installed tree can move as a whole.
std::string dataFolderBeside(const std::string& executable, const std::string& relativeDataFolder);

// This process's executable; empty when the system does not tell.
std::string ownExecutable();

// The folder where the user's own libraries live: the user's data folder + "/Categories".
// Empty when there is no home folder.
std::string userLibrariesFolder();

// Makes userFolder/Categories and brings the program's links up to date with the shipped
// libraries folder: a link for each shipped entry the user has nothing of that name for, and no
// link to an entry that is no longer shipped. Returns the problems met, as sentences for the
// terminal; the program starts all the same.
std::vector<std::string> linkShippedLibraries(const std::string& userFolder, const std::string& shippedFolder);

} // namespace glancework
