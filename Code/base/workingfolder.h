// The process's working folder, where the program finds its libraries.
#pragma once

#include <string>

namespace glancework {

// The working folder as the system reports it; empty when it cannot (it was removed, say).
std::string workingFolder();

// Makes folder the working folder. Returns 0 or the errno value that <cerrno> names.
int changeWorkingFolder(const std::string& folder);

} // namespace glancework
