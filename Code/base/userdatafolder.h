// Where Glancework keeps what belongs to one user: their own picture libraries and their
// practice journal. Never the source tree, never the installed data. And where the user keeps
// their own pictures and documents, for the file choosers to start in.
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

// One of the user's folders the way xdg-user-dir finds it, by its name there ("PICTURES",
// "DOCUMENTS"): the XDG_<NAME>_DIR line of $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/...), else
// the variable XDG_<NAME>_DIR, else the home folder; also the home folder when the folder named
// is not there. Empty when there is no home folder either.
std::string userDirectory(const std::string& name, const Environment& environment = ::getenv);

// Makes the folder and any missing parents, new ones readable by the user alone as the XDG rules
// ask. Returns 0, or the errno of the step that failed.
int makeFolders(const std::string& folder);

} // namespace glancework
