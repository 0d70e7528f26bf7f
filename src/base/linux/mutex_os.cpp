// pthread set-up of recursive mutexes.
#include "mutex_os.h"

#include "mutex.h"
#include "tq.h"

namespace Halvo
{

// Collects the attributes of a recursive pthread mutex, initialises mutex.Handle from them and
// turns a failure into an error record and a 0 result.
int MUTEX_OS::Initializer(MUTEX& mutex, bool priorityInherit, int mode)
{
    // Reports success with Handle untouched, so it must be initialised elsewhere before any lock.
    if (mode == 2) return 1;
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    if (priorityInherit) pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
    // Modes other than 0 and 2 all share, not just 1.
    if (mode != 0) pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    const int status = pthread_mutex_init(&mutex.Handle, &attributes);
    pthread_mutexattr_destroy(&attributes);
    if (status != 0)
    {
        TQ::Error(TQ::Sys, 0, "Lin/mutex_os.cpp", __LINE__, "Initializer",
                  "pthread_mutex_init for mutex '%s' failed, status = %d", mutex.Name ? mutex.Name : "",
                  status);
        return 0;
    }
    return 1;
}

} // namespace Halvo
