#include "HugeMapping.h"

#include <cstdint>
#include <sys/mman.h>

namespace HugeMapping
{

size_t RoundUp(size_t bytes)
{
    return (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
}

void* Map(size_t bytes)
{
    bytes = RoundUp(bytes);
    // one huge page more, and the unaligned ends given back
    const size_t span = bytes + HUGE_PAGE;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = RoundUp(start);
    if (aligned > start) munmap(raw, aligned - start);
    const uintptr_t end = start + span;
    if (end > aligned + bytes) munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
    // Not inherited by a child: the program forks only to start another
    // program (the compare program, the help viewer), and a fork copies the
    // page tables of every mapping it inherits, a tenth of a second for two
    // million records in 4 KiB pages.
    madvise(reinterpret_cast<void*>(aligned), bytes, MADV_DONTFORK);
    return reinterpret_cast<void*>(aligned);
}

void Unmap(void* memory, size_t bytes)
{
    if (memory) munmap(memory, RoundUp(bytes));
}

} // namespace HugeMapping
