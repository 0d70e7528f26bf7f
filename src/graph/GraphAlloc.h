#pragma once
// Every allocation of a graph's points goes through here, so that running
// out of memory is a result the building can act on, tests can make a
// chosen allocation fail, and the benchmark can see the peak it reaches.

#include <cstddef>
#include <functional>

// Called before each allocation; true makes that allocation fail.
using GraphAllocFailHook = std::function<bool()>;
void SetGraphAllocFailHook(GraphAllocFailHook hook);

// malloc and realloc that give null when the hook or the system refuses;
// what realloc was given stays valid then.
void* graphMalloc(size_t bytes);
void* graphRealloc(void* block, size_t bytes);
void graphFree(void* block);

// Bytes held through these calls now, and the most held since the last reset.
size_t GraphAllocHeld();
size_t GraphAllocPeak();
void GraphAllocResetPeak();
