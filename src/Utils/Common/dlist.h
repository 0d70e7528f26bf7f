#pragma once
// An intrusive doubly linked list. Entries embed DListEnt at their start and
// are owned by whoever allocated them; the list never frees.

#include "tq.h"

#include <cstdint>
#include <cstdlib>

namespace Halvo
{

struct DListEnt
{
    DListEnt* Next = nullptr;
    DListEnt* Prev = nullptr;
};

class DListBase
{
public:
    DListEnt* First = nullptr;
    DListEnt* Last = nullptr;
    uint32_t Count = 0;

    bool IsEmpty() const { return Count == 0; }

    // Appends entry after the last one.
    void Add(DListEnt* entry)
    {
        entry->Next = nullptr;
        entry->Prev = Last;
        if (Last)
            Last->Next = entry;
        else
            First = entry;
        Last = entry;
        ++Count;
    }

    // Puts entry before the first one.
    void AddFirst(DListEnt* entry)
    {
        entry->Prev = nullptr;
        entry->Next = First;
        if (First)
            First->Prev = entry;
        else
            Last = entry;
        First = entry;
        ++Count;
    }

    // Links added directly behind entry; behind the last entry (or into an
    // empty list) this appends, and a null entry puts added first.
    void AddAfter(DListEnt* entry, DListEnt* added)
    {
        if (IsEmpty() || entry == Last)
        {
            Add(added);
            return;
        }
        if (!entry)
        {
            AddFirst(added);
            return;
        }
        TQ_ASSERT(TQ::Sys, entry->Next);
        added->Prev = entry;
        added->Next = entry->Next;
        entry->Next->Prev = added;
        entry->Next = added;
        ++Count;
    }

    // Unlinks entry, which must be in this list.
    void Remove(DListEnt* entry)
    {
        TQ_ASSERT(TQ::Sys, !IsEmpty());
        if (entry->Prev)
            entry->Prev->Next = entry->Next;
        else
            First = entry->Next;
        if (entry->Next)
            entry->Next->Prev = entry->Prev;
        else
            Last = entry->Prev;
        entry->Next = nullptr;
        entry->Prev = nullptr;
        --Count;
    }
};

} // namespace Halvo
