// Plain questions about paths and the few changes the program makes to them, asked of the file
// system with the path's bytes as they are. Failures come back as the errno value that <cerrno>
// names (0: none), so that a caller tells them apart the same way on every system.
#pragma once

#include <string>
#include <vector>

namespace glancework {

// The folder a path names its file in, from the path's bytes alone: "a/b" is in "a", "/b" in "/",
// and "b" in ".".
std::string folderOf(const std::string& path);

// Whether anything is there, a link that leads nowhere included.
bool pathExists(const std::string& path);

// What a path leads to, through links.
enum class PathKind {
    Unreachable, // nothing there, a link that leads nowhere, or a folder on the way that may not be entered
    Folder,
    RegularFile,
    Other, // a FIFO, a socket, a device
};
PathKind pathKind(const std::string& path);
// The same, with why nothing could be reached (ENOENT: nothing is there); error is 0 otherwise.
PathKind pathKind(const std::string& path, int& error);

// What the path itself is, a link not followed: a link, whatever it leads to, is Other.
PathKind ownKind(const std::string& path);

inline bool isFolder(const std::string& path)
{
    return pathKind(path) == PathKind::Folder;
}

inline bool isRegularFile(const std::string& path)
{
    return pathKind(path) == PathKind::RegularFile;
}

// Whether two paths lead to the same existing folder, however each is written.
bool sameFolder(const std::string& one, const std::string& other);

// Whether this process may list the folder and reach what is in it.
bool canReadFolder(const std::string& folder);

// The names directly in a folder as the bytes the file system gives, unsorted, hidden ones (a
// leading ".") left out. A folder that cannot be read has none.
std::vector<std::string> visibleNames(const std::string& folder);
// The same, with why the folder could not be read; error is 0 when it was.
std::vector<std::string> visibleNames(const std::string& folder, int& error);

// Every name directly in a folder, hidden ones too, unsorted; with why the folder could not be
// read (error 0 when it was).
std::vector<std::string> allNames(const std::string& folder, int& error);

// Whether the path itself is a symbolic link, wherever it leads.
bool isSymbolicLink(const std::string& path);

// The target of a symbolic link as written in it; empty when the path is no link.
std::string symbolicLinkTarget(const std::string& link);

// Makes a symbolic link at `link` that leads to `target`, written as given. Returns 0 or the errno
// (EEXIST: something is there already).
int makeSymbolicLink(const std::string& target, const std::string& link);

// Gives a file, folder or link a new path in one step, replacing a file or link already there.
// Returns 0 or the errno.
int renamePath(const std::string& from, const std::string& to);

// Removes a file or a link (never what the link leads to, never a folder). Returns 0 or the errno.
int removeFile(const std::string& path);

// Makes one folder in a folder that exists. Returns 0 or the errno (EEXIST: something is there).
int makeFolder(const std::string& path);

// Removes a file, a link or a folder with everything in it, never following a link out of it.
// Returns 0 (also when nothing was there) or the errno of the first removal that failed.
int removeTree(const std::string& path);

} // namespace glancework
