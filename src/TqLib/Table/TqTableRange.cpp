/*
 * Keeps ranges, each with a first index, a count and a kind, in a doubly linked list that owns
 * them. The caller picks the place of a new range; neither order nor overlap is checked.
 */
#include "TqTableRange.h"

// A null next appends the range.
TqTableRange* TqTableRanges::InsertBefore(TqTableRange* next, int32_t first, int32_t count, uint32_t kind)
{
    TqTableRange* r = new TqTableRange;
    r->First = first;
    r->Count = count;
    r->Kind = kind;
    r->Next = next;
    r->Prev = next ? next->Prev : Last;
    if (r->Prev)
        r->Prev->Next = r;
    else
        First = r;
    if (next)
        next->Prev = r;
    else
        Last = r;
    ++NumEntries;
    return r;
}

void TqTableRanges::Remove(TqTableRange* range)
{
    if (range->Prev)
        range->Prev->Next = range->Next;
    else
        First = range->Next;
    if (range->Next)
        range->Next->Prev = range->Prev;
    else
        Last = range->Prev;
    --NumEntries;
    delete range;
}

void TqTableRanges::Clear()
{
    for (TqTableRange* r = First; r;)
    {
        TqTableRange* next = r->Next;
        delete r;
        r = next;
    }
    First = Last = nullptr;
    NumEntries = 0;
}

void TqTableRanges::TakeFrom(TqTableRanges& other)
{
    // The ranges held so far are deleted; those of other change owner without being copied.
    Clear();
    First = other.First;
    Last = other.Last;
    NumEntries = other.NumEntries;
    other.First = other.Last = nullptr;
    other.NumEntries = 0;
}
