#include "base/errorreason.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "base/paths.h"

namespace glancework {
namespace {

// Why this process may not write to path, as errno names it; 0 when it may. Unlike the file's
// mode, an immutable file and a read-only mount refuse root too.
int writeRefusal(const std::string& path)
{
    return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

} // namespace

std::string writingFailure(int error, const std::string& folder)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "the disk is full";
    case EACCES:
    case EPERM:
        return "Glancework may not write in " + folder;
    case EROFS:
        return "the disk that holds " + folder + " is read-only";
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
        return "the folder " + folder + " cannot be made";
    default: {
        std::string text = std::strerror(error);
        if (!text.empty())
            text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
        return text;
    }
    }
}

std::string replacingFailure(int error, const std::string& file)
{
    const std::string folder = folderOf(file);
    switch (error) {
    case EPERM:
        // An immutable (or append-only) file or folder, or a folder with the sticky bit where the
        // file is another user's: nothing that writing permissions would change.
        if (writeRefusal(folder) == EPERM)
            return "the folder " + folder + " cannot be changed";
        return "the file " + file + " cannot be changed";
    case EBUSY:
        // Something is mounted on the file itself, so it cannot be replaced by another.
        if (writeRefusal(file) == EROFS)
            return "the file " + file + " is on a read-only file system";
        return "the file " + file + " is mounted from elsewhere and cannot be replaced";
    default:
        return writingFailure(error, folder);
    }
}

} // namespace glancework
