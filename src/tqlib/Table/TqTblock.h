#pragma once
// One block of records of a table. The records live in one zero-filled,
// 2 MiB-aligned mapping (HugeMapping): first touches of fresh memory
// dominate the cost of loading a file.

#include "TableIndex.h"
#include "TqdRecord.h"

#include <cstddef>
#include <cstdint>

class TqTable;

class TqTblock
{
public:
    static constexpr int SIZE = 10240;

    TqTblock* Next = nullptr;
    TqdRecord* Records = nullptr;
    TqTable* Owner = nullptr;
    OriginalIndex First; // of the first record
    // A load counts each record here while another thread post-processes
    // the records before it, reading the members above through each record:
    // the counts have a cache line of their own.
    alignas(64) int32_t Count = 0; // records in use, from the start of the array
    int32_t Touched = 0;           // slots written at least once (the rest are still zero)

    // A new empty block on records from MapRecords (faulted in ahead by
    // another thread), or on a mapping of its own when mapped is null.
    // Throws std::bad_alloc when the memory cannot be had.
    static TqTblock* Create(TqTable* owner, OriginalIndex first, void* mapped = nullptr);
    static void Destroy(TqTblock* block);

    // The record mapping of one block, zero-filled and 2 MiB-aligned; null
    // when the system refuses it.
    static void* MapRecords();
    static void UnmapRecords(void* mapped);

    TqdRecord& operator[](int i) { return Records[i]; }
    bool Holds(OriginalIndex j) const { return j >= First && j < First + Count; }
    // The original index of the record at offset k of the block.
    OriginalIndex IndexAt(int k) const { return First + k; }

    // Bytes of the record mapping of one block.
    static size_t MappedBytes();

private:
    TqTblock() = default;
};

// Hands a growing table record mappings made ready before they are needed.
class TqBlockSource
{
public:
    virtual ~TqBlockSource() = default;
    // A mapping from TqTblock::MapRecords, or null: the table maps its own.
    virtual void* Take() = 0;
};
