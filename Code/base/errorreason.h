// Why writing in a folder failed, as a plain reason a sentence can end with: "the disk is full".
#pragma once

#include <string>

namespace glancework {

// error: an errno value that <cerrno> names, from writing in folder (the folder's bytes are
// quoted as they are).
std::string writingFailure(int error, const std::string& folder);

} // namespace glancework
