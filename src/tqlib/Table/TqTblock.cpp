/*
 * Pairs a block object from the heap with its separately mapped records, so that creation yields
 * both or throws holding neither, and destruction gives both back.
 */
#include "TqTblock.h"

#include "HugeMapping.h"
#include "tq.h"

#include <new>

size_t TqTblock::MappedBytes()
{
    return HugeMapping::RoundUp(sizeof(TqdRecord) * SIZE);
}

void* TqTblock::MapRecords()
{
    return HugeMapping::Map(MappedBytes());
}

void TqTblock::UnmapRecords(void* mapped)
{
    HugeMapping::Unmap(mapped, MappedBytes());
}

TqTblock* TqTblock::Create(TqTable* owner, OriginalIndex first, void* mapped)
{
    void* memory = mapped ? mapped : MapRecords();
    if (!memory) throw std::bad_alloc();
    TqTblock* block = new (std::nothrow) TqTblock;
    // A mapping passed in by the caller is released here too: Create owns it even when it throws.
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
