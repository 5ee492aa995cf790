#include "base/threadpriority.h"

#include <pthread.h>
#include <sched.h>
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

void idleThisThread()
{
#if defined(__linux__)
    const sched_param idle{};
    if (::pthread_setschedparam(::pthread_self(), SCHED_IDLE, &idle) == 0)
        return;
#endif
    lowerThisThreadsPriority();
}

} // namespace glancework
