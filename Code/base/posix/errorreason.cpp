#include "base/errorreason.h"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace glancework {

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

} // namespace glancework
