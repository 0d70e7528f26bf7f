/*
 * Wraps malloc, realloc and free, asks an optional hook before allocating, and keeps the bytes in
 * live blocks and their peak. Sizes come from malloc_usable_size, so the totals can exceed what
 * callers asked for.
 */
#include "GraphAlloc.h"

#include <cstdlib>
#include <malloc.h>
#include <utility>

namespace
{
GraphAllocFailHook& failHook()
{
    static GraphAllocFailHook hook;
    return hook;
}

// The graph is built and drawn on the interface thread only.
size_t held = 0;
size_t peak = 0;

bool refused()
{
    return failHook() && failHook()();
}

void count(size_t before, void* now)
{
    held -= before;
    held += now ? malloc_usable_size(now) : 0;
    if (held > peak) peak = held;
}
} // namespace

void SetGraphAllocFailHook(GraphAllocFailHook hook)
{
    failHook() = std::move(hook);
}

void* graphMalloc(size_t bytes)
{
    if (refused()) return nullptr;
    // A request for 0 bytes takes 1, because malloc(0) may return null, which callers would read
    // as a failure.
    void* block = malloc(bytes == 0 ? 1 : bytes);
    count(0, block);
    return block;
}

void* graphRealloc(void* block, size_t bytes)
{
    if (refused()) return nullptr;
    // Must be read before realloc, which may free the old block.
    const size_t before = block ? malloc_usable_size(block) : 0;
    void* grown = realloc(block, bytes == 0 ? 1 : bytes);
    if (grown) count(before, grown);
    return grown;
}

void graphFree(void* block)
{
    if (!block) return;
    count(malloc_usable_size(block), nullptr);
    free(block);
}

size_t GraphAllocHeld()
{
    return held;
}

size_t GraphAllocPeak()
{
    return peak;
}

void GraphAllocResetPeak()
{
    peak = held;
}
