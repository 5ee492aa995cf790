// Where Glancework keeps what belongs to one user: their own picture libraries and their
// practice journal. Never the source tree, never the installed data.
#pragma once

#include <functional>
#include <string>

namespace glancework {

// Reads an environment variable; null when it is not set.
using Environment = std::function<const char*(const char*)>;

// $XDG_DATA_HOME/glancework, or $HOME/.local/share/glancework when the variable is unset, empty
// or not an absolute path (the XDG base directory rules). Bytes as the environment gives them.
// Empty when neither variable gives an absolute folder and the password database has no home.
std::string userDataFolder(const Environment& environment = ::getenv);

// The home folder that the system's user database gives the user running the program; empty
// when it gives none.
std::string accountHomeFolder();

// Makes the folder and any missing parents, new ones readable by the user alone as the XDG rules
// ask. Returns 0, or the errno of the step that failed.
int makeFolders(const std::string& folder);

} // namespace glancework
