#include "ParserStack.h"

#include <pthread.h>

#include <cstdint>

namespace
{

struct ThreadCall
{
    void (*Fn)(void*);
    void* Arg;
};

void* threadMain(void* arg)
{
    ThreadCall* call = static_cast<ThreadCall*>(arg);
    call->Fn(call->Arg);
    return nullptr;
}

// The lowest address of this thread's stack, found once per thread: asking
// the system reads /proc for the main thread, too slow for every parse.
uintptr_t stackLow()
{
    thread_local uintptr_t low = 0;
    thread_local bool known = false;
    if (known) return low;
    known = true;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return low;
    void* base = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &base, &size) == 0) low = reinterpret_cast<uintptr_t>(base);
    pthread_attr_destroy(&attr);
    return low;
}

bool runOnThread(size_t needed, void (*fn)(void*), void* arg)
{
    ThreadCall call{fn, arg};
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_t thread;
    const bool started = pthread_attr_setstacksize(&attr, needed) == 0 &&
                         pthread_create(&thread, &attr, threadMain, &call) == 0;
    pthread_attr_destroy(&attr);
    if (started) pthread_join(thread, nullptr);
    return started;
}

} // namespace

size_t ParserStackLeft()
{
    // The frame address, not a local's: a sanitizer may keep locals on a
    // heap-allocated fake stack.
    const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    const uintptr_t low = stackLow();
    return low && here > low ? here - low : 0;
}

bool ParserStackRun(size_t needed, void (*fn)(void*), void* arg)
{
    // A thread costs more than most parses (its stack is mapped, faulted in
    // and unmapped each time), so it is taken only for deep texts.
    if (ParserStackLeft() >= needed)
    {
        fn(arg);
        return true;
    }
    return runOnThread(needed, fn, arg);
}
