/*
 * Heap allocation for the graph, in which an installed hook can force a null result.
 */
#include "GraphAlloc.h"

#include <cstdlib>
#include <utility>

namespace
{
GraphAllocFailHook& failHook()
{
    static GraphAllocFailHook hook;
    return hook;
}
} // namespace

void SetGraphAllocFailHook(GraphAllocFailHook hook)
{
    failHook() = std::move(hook);
}

void* graphMalloc(size_t bytes)
{
    if (failHook() && failHook()()) return nullptr;
    return malloc(bytes == 0 ? 1 : bytes);
}

void* graphRealloc(void* block, size_t bytes)
{
    if (failHook() && failHook()()) return nullptr;
    // Zero becomes 1: realloc to 0 may free the block and return null.
    return realloc(block, bytes == 0 ? 1 : bytes);
}
