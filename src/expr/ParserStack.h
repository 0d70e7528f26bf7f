#pragma once
// Running a deeply recursive call where the stack is sure to hold it: on the
// caller's own stack when enough of it is left, else on a private thread
// with a stack of the size asked for.

#include <cstddef>

// Bytes of stack left below the caller's frame on this thread; 0 when the
// thread's stack cannot be found.
size_t ParserStackLeft();

// Runs fn(arg) on a stack with at least `needed` bytes free. Returns false,
// without running fn, when neither the caller's stack is large enough nor a
// thread with such a stack can be started.
bool ParserStackRun(size_t needed, void (*fn)(void*), void* arg);
