// Plain questions about paths, asked of the file system with the path's bytes as they are.
#pragma once

#include <string>
#include <vector>

namespace glancework {

// Whether anything is there, a link that leads nowhere included.
bool pathExists(const std::string& path);

// Whether the path leads to a folder, through links.
bool isFolder(const std::string& path);

// Whether two paths lead to the same existing folder, however each is written.
bool sameFolder(const std::string& one, const std::string& other);

// The names directly in a folder as the bytes the file system gives, unsorted, hidden ones (a
// leading ".") left out. A folder that cannot be read has none.
std::vector<std::string> visibleNames(const std::string& folder);

} // namespace glancework
