#pragma once
// An intrusive doubly linked list. Entries of type T carry their own links
// (T* Next, T* Prev) and are owned by whoever allocated them; the list frees
// them only when told to (DeleteAll). DListBase holds entries that embed
// DListEnt at their start.

#include "tq.h"

#include <cstdint>
#include <cstdlib>

namespace Halvo
{

template <typename T> class DList
{
public:
    T* First = nullptr;
    T* Last = nullptr;
    uint32_t Count = 0;

    bool IsEmpty() const { return Count == 0; }

    // Appends entry after the last one.
    void Add(T* entry)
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
    void AddFirst(T* entry)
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
    void AddAfter(T* entry, T* added)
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

    // Links added directly before entry; a null entry appends.
    void AddBefore(T* entry, T* added)
    {
        if (!entry)
            Add(added);
        else
            AddAfter(entry->Prev, added);
    }

    // Unlinks entry, which must be in this list.
    void Remove(T* entry)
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

    // Deletes every entry, each allocated with new, and empties the list.
    void DeleteAll()
    {
        for (T* entry = First; entry;)
        {
            T* next = entry->Next;
            delete entry;
            entry = next;
        }
        First = Last = nullptr;
        Count = 0;
    }

    // Takes over every entry of other, which is left empty; this list must
    // be empty.
    void TakeAll(DList& other)
    {
        TQ_ASSERT(TQ::Sys, IsEmpty());
        First = other.First;
        Last = other.Last;
        Count = other.Count;
        other.First = other.Last = nullptr;
        other.Count = 0;
    }
};

struct DListEnt
{
    DListEnt* Next = nullptr;
    DListEnt* Prev = nullptr;
};

using DListBase = DList<DListEnt>;

} // namespace Halvo
