/*
 * Wraps getcwd and chdir, reporting failure as a return value.
 */
#include "base/workingfolder.h"

#include <cerrno>
#include <vector>

#include <unistd.h>

namespace glancework {

std::string workingFolder()
{
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // ERANGE means the path does not fit, so the buffer doubles, 4096 to 8192 and on.
        if (errno != ERANGE)
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

int changeWorkingFolder(const std::string& folder)
{
    return ::chdir(folder.c_str()) == 0 ? 0 : errno;
}

} // namespace glancework
