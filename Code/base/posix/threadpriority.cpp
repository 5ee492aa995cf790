#include "base/threadpriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace glancework {

void lowerThisThreadsPriority()
{
#if defined(__linux__)
    // Linux keeps a nice value for each thread, so this leaves the rest of the process as it is;
    // POSIX would lower the whole process.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
#endif
}

} // namespace glancework
