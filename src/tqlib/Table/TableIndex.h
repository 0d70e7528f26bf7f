#pragma once
// The two numberings of a table's records, told apart by type. A view index
// counts the rows in view (a position in the filter while one is on); an
// original index counts every record of the table. Both are 32-bit integers,
// and mixing them up goes unnoticed while the table has no filter, so each
// has a type of its own: passing one where the other is asked for does not
// compile, and a plain number becomes either only by an explicit
// construction (where a script's, a widget's or a file's number comes in).
//
// At run time each is a bare int32_t: no heap, no virtual functions,
// trivially copyable, so a loop over millions of records pays nothing for
// it. A distance between two indices, or an offset added to one, is a plain
// int, as it is between two pointers.

#include <cstdint>
#include <type_traits>

template <class Numbering> class TableIndex
{
public:
    constexpr TableIndex() = default;
    constexpr explicit TableIndex(int32_t value) : Value(value) {}

    constexpr int32_t get() const { return Value; }
    // The "no row" that searches and lookups answer with (negative; some
    // callers give other negative values meanings of their own).
    static constexpr TableIndex None() { return TableIndex(-1); }
    constexpr bool IsNone() const { return Value < 0; }

    constexpr TableIndex& operator++()
    {
        ++Value;
        return *this;
    }
    constexpr TableIndex& operator--()
    {
        --Value;
        return *this;
    }
    constexpr TableIndex operator++(int)
    {
        TableIndex before = *this;
        ++Value;
        return before;
    }
    constexpr TableIndex operator--(int)
    {
        TableIndex before = *this;
        --Value;
        return before;
    }
    constexpr TableIndex& operator+=(int32_t offset)
    {
        Value += offset;
        return *this;
    }
    constexpr TableIndex& operator-=(int32_t offset)
    {
        Value -= offset;
        return *this;
    }

    friend constexpr TableIndex operator+(TableIndex i, int32_t offset)
    {
        return TableIndex(i.Value + offset);
    }
    friend constexpr TableIndex operator-(TableIndex i, int32_t offset)
    {
        return TableIndex(i.Value - offset);
    }
    friend constexpr int32_t operator-(TableIndex a, TableIndex b) { return a.Value - b.Value; }

    friend constexpr bool operator==(TableIndex a, TableIndex b) { return a.Value == b.Value; }
    friend constexpr bool operator!=(TableIndex a, TableIndex b) { return a.Value != b.Value; }
    friend constexpr bool operator<(TableIndex a, TableIndex b) { return a.Value < b.Value; }
    friend constexpr bool operator<=(TableIndex a, TableIndex b) { return a.Value <= b.Value; }
    friend constexpr bool operator>(TableIndex a, TableIndex b) { return a.Value > b.Value; }
    friend constexpr bool operator>=(TableIndex a, TableIndex b) { return a.Value >= b.Value; }

private:
    int32_t Value = 0;
};

struct ViewNumbering;
struct OriginalNumbering;

// A row in view: the index that operator[], the selections, the visible
// bookmarks, the searches and the views take.
using ViewIndex = TableIndex<ViewNumbering>;
// A record of the table whatever the filter shows: the index of the record
// blocks, the filter's entries and the hidden bookmarks.
using OriginalIndex = TableIndex<OriginalNumbering>;

static_assert(std::is_trivially_copyable<ViewIndex>::value && sizeof(ViewIndex) == sizeof(int32_t),
              "a view index must cost what an int32_t costs");
static_assert(std::is_trivially_copyable<OriginalIndex>::value && sizeof(OriginalIndex) == sizeof(int32_t),
              "an original index must cost what an int32_t costs");
