#pragma once
// A named recursive mutex. The program's mutexes are static objects with a
// static name text.

#include "mutex_os.h"

#include <pthread.h>

namespace Halvo
{

class MUTEX
{
public:
    pthread_mutex_t Handle;
    const char* Name;
    bool Initialized = false;

    explicit MUTEX(const char* name, bool priorityInherit = false, int mode = 0) : Handle(), Name(name)
    {
        Initialized = MUTEX_OS::Initializer(*this, priorityInherit, mode) == 1 && mode != 2;
    }
    ~MUTEX()
    {
        if (Initialized) pthread_mutex_destroy(&Handle);
    }
    MUTEX(const MUTEX&) = delete;
    MUTEX& operator=(const MUTEX&) = delete;

    void Lock() { pthread_mutex_lock(&Handle); }
    void Unlock() { pthread_mutex_unlock(&Handle); }

    // Holds the mutex for the lifetime of a scope.
    class Guard
    {
    public:
        explicit Guard(MUTEX& mutex) : Mutex(mutex) { Mutex.Lock(); }
        ~Guard() { Mutex.Unlock(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        MUTEX& Mutex;
    };
};

} // namespace Halvo
