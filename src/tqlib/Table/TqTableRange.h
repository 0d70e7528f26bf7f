#pragma once
// Selection runs of a table: each range holds consecutive rows (view
// indices) of one kind. The ranges of a table form one list ordered by first
// row, never overlapping.

#include "dlist.h"

#include <cstdint>

class TqTableRange
{
public:
    TqTableRange* Next = nullptr;
    TqTableRange* Prev = nullptr;
    int32_t First = 0; // view index of the first row
    int32_t Count = 0;
    uint32_t Kind = 0; // opaque to the table, compared only for equality

    int32_t Last() const { return First + Count - 1; }
    bool Holds(int32_t i) const { return i >= First && i < First + Count; }
};

// The owning list of a table's ranges.
class TqTableRanges : public Halvo::DList<TqTableRange>
{
public:
    TqTableRanges() = default;
    TqTableRanges(const TqTableRanges&) = delete;
    TqTableRanges& operator=(const TqTableRanges&) = delete;
    ~TqTableRanges() { Clear(); }

    // A new range linked before next (appended when next is null).
    TqTableRange* InsertBefore(TqTableRange* next, int32_t first, int32_t count, uint32_t kind);
    // Unlinks and frees the range.
    void Delete(TqTableRange* range);
    // Frees every range (the rows' links are the caller's business).
    void Clear() { DeleteAll(); }
    // Takes over every range of other, which is left empty.
    void TakeFrom(TqTableRanges& other);

private:
    // Unlinking without freeing would leak the range: Delete does both.
    using Halvo::DList<TqTableRange>::Remove;
};
