// Why writing in a folder or replacing a file failed, as a plain reason a sentence can end with:
// "the disk is full".
#pragma once

#include <string>

namespace glancework {

// error: an errno value that <cerrno> names, from writing in folder (the folder's bytes are
// quoted as they are).
std::string writingFailure(int error, const std::string& folder);

// error: an errno value from putting a file at `file` in place of the one there (written beside
// it, then renamed over it) or from moving that file. The errno alone does not tell whether the
// folder or the file itself refused, so the file system is asked which did.
std::string replacingFailure(int error, const std::string& file);

} // namespace glancework
