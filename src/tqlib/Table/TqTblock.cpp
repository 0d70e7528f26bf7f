#include "TqTblock.h"

#include "tq.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace
{
constexpr size_t HUGE_PAGE = size_t(2) << 20;

size_t roundUp(size_t n, size_t to)
{
    return (n + to - 1) / to * to;
}

// Maps bytes (a multiple of 2 MiB) at a 2 MiB boundary: the mapping is made
// one huge page larger and the unaligned ends are given back.
void* mapAligned(size_t bytes)
{
    const size_t span = bytes + HUGE_PAGE;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = roundUp(start, HUGE_PAGE);
    if (aligned > start) munmap(raw, aligned - start);
    const uintptr_t end = start + span;
    if (end > aligned + bytes) munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
    void* memory = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(memory, bytes, MADV_HUGEPAGE);
#endif
    return memory;
}
} // namespace

size_t TqTblock::MappedBytes()
{
    return roundUp(sizeof(TqdRecord) * SIZE, HUGE_PAGE);
}

void* TqTblock::MapRecords()
{
    return mapAligned(MappedBytes());
}

void TqTblock::UnmapRecords(void* mapped)
{
    if (mapped) munmap(mapped, MappedBytes());
}

TqTblock* TqTblock::Create(TqTable* owner, OriginalIndex first, void* mapped)
{
    void* memory = mapped ? mapped : MapRecords();
    if (!memory) throw std::bad_alloc();
    TqTblock* block = new (std::nothrow) TqTblock;
    if (!block)
    {
        UnmapRecords(memory);
        throw std::bad_alloc();
    }
    block->Records = static_cast<TqdRecord*>(memory);
    block->Owner = owner;
    block->First = first;
    return block;
}

void TqTblock::Destroy(TqTblock* block)
{
    if (!block) return;
    UnmapRecords(block->Records);
    delete block;
}
