#include "base/process.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <vector>

#include <unistd.h>

namespace glancework {

long processId()
{
    return static_cast<long>(::getpid());
}

bool processRunning(long id)
{
    if (id <= 0 || id > INT_MAX)
        return false;
    // Signal 0 asks only whether the process exists; EPERM means it does, but is not ours.
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

std::string programPath()
{
    std::vector<char> path(4096);
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return {};
    return std::string(path.data(), static_cast<std::size_t>(length));
}

} // namespace glancework
