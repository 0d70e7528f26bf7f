/*
 * Keeps bookmarks in a doubly linked list in ascending order of index and owns them: Clear deletes
 * what is still linked. Insert finds the place and InsertAfter links the entry there; Unlink does
 * not delete, so the caller then owns the entry.
 */
#include "TqTableBkmark.h"

#include "TqTable.h"

TqTableBkmarks::~TqTableBkmarks()
{
    Halvo::TQ::Print(TqTable::Tq, 0, 3, "~TqTableBkmarks", "TqTableBkmarks::~TqTableBkmarks");
    Clear();
}

void TqTableBkmarks::InsertAfter(TqTableBkmark* prev, TqTableBkmark* entry)
{
    entry->Prev = prev;
    entry->Next = prev ? prev->Next : First;
    if (entry->Next)
        entry->Next->Prev = entry;
    else
        Last = entry;
    if (prev)
        prev->Next = entry;
    else
        First = entry;
    ++NumEntries;
}

void TqTableBkmarks::Insert(TqTableBkmark* entry, bool atEnd)
{
    // The caller vouches that the index lies above that of Last; it is not checked.
    if (atEnd)
    {
        InsertAfter(Last, entry);
        return;
    }
    // Entries arrive mostly in ascending order: look for the place from the end.
    TqTableBkmark* bk = Last;
    // With bookmarks at 3, 7 and 9, an entry for 8 passes 9 and goes in behind 7.
    while (bk && bk->Index > entry->Index)
        bk = bk->Prev;
    TQ_ASSERT(TqTable::Tq, !bk || entry->Index != bk->Index);
    InsertAfter(bk, entry);
}

void TqTableBkmarks::Unlink(TqTableBkmark* entry)
{
    if (entry->Prev)
        entry->Prev->Next = entry->Next;
    else
        First = entry->Next;
    if (entry->Next)
        entry->Next->Prev = entry->Prev;
    else
        Last = entry->Prev;
    entry->Next = entry->Prev = nullptr;
    --NumEntries;
}

void TqTableBkmarks::MoveAll(TqTableBkmarks& dest)
{
    TQ_ASSERT(TqTable::Tq, dest.IsEmpty());
    TQ_ASSERT(TqTable::Tq, !dest.NumEntries);
    dest.First = First;
    dest.Last = Last;
    dest.NumEntries = NumEntries;
    First = Last = nullptr;
    NumEntries = 0;
}

// Deleting 5 turns 3, 6 and 9 into 3, 5 and 8. A bookmark on 5 itself stays, so it must be
// unlinked first or two would share that index.
void TqTableBkmarks::RecalcAfterDel(int i)
{
    // ordered by index: only the tail moves
    for (TqTableBkmark* bk = Last; bk && bk->Index > i; bk = bk->Prev)
        --bk->Index;
}

void TqTableBkmarks::Clear()
{
    for (TqTableBkmark* bk = First; bk;)
    {
        TqTableBkmark* next = bk->Next;
        delete bk;
        bk = next;
    }
    First = Last = nullptr;
    NumEntries = 0;
}
