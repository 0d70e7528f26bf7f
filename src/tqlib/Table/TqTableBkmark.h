#pragma once
// Bookmarks of a table and the ordered lists that hold them: the visible
// list (view indices) and the list of bookmarks of rows a filter hides
// (original indices).

#include "dlist.h"
#include "tq.h"

#include <cstddef>
#include <cstdint>

class TqTable;

class TqTableBkmark
{
public:
    TqTableBkmark* Next = nullptr;
    TqTableBkmark* Prev = nullptr;
    int32_t Index = 0;
    TqTable* Table = nullptr; // the table holding the record

    // A search marks millions of rows at once: bookmarks come from slabs
    // that are kept for reuse, so marking costs neither a malloc nor fresh
    // pages per bookmark once a table has held as many before.
    static void* operator new(size_t size);
    static void operator delete(void* entry, size_t size) noexcept;
};

// Ordered by index; owns its entries.
class TqTableBkmarks : public Halvo::DList<TqTableBkmark>
{
public:
    TqTableBkmarks() = default;
    TqTableBkmarks(const TqTableBkmarks&) = delete;
    TqTableBkmarks& operator=(const TqTableBkmarks&) = delete;
    // Frees every entry.
    ~TqTableBkmarks();

    int32_t Length() const { return static_cast<int32_t>(Count); }

    // atEnd appends; otherwise the entry goes before the first bookmark with
    // a larger index. An equal index is a fatal error of the caller.
    void Insert(TqTableBkmark* entry, bool atEnd);
    // Every index greater than i falls by one.
    void RecalcAfterDel(int i);
    // Frees every entry.
    void Clear() { DeleteAll(); }
};
