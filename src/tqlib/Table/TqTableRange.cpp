/*
 * Creates, links and frees the ranges of a selection list, leaving the rows' own links to a range
 * for the caller to update.
 */
#include "TqTableRange.h"

TqTableRange* TqTableRanges::InsertBefore(TqTableRange* next, int32_t first, int32_t count, uint32_t kind)
{
    TqTableRange* r = new TqTableRange;
    r->First = first;
    r->Count = count;
    r->Kind = kind;
    AddBefore(next, r);
    return r;
}

void TqTableRanges::Delete(TqTableRange* range)
{
    Remove(range);
    delete range;
}

void TqTableRanges::TakeFrom(TqTableRanges& other)
{
    Clear();
    TakeAll(other);
}
