// The filter: the view narrowed to an ascending array of original indices.
// Turning a filter on or off renumbers the selection ranges and the visible
// bookmarks between view and original indices in one pass each, and keeps
// the bookmarks of hidden rows aside.

#include "TqTable.h"

#include <algorithm>

// Binary search works because Filtered is ascending. With Filtered = {2, 5, 9}, original row 5 is
// view row 1, while row 6 lands on 9 and gives None.
ViewIndex TqTable::OriginalToView(OriginalIndex j) const
{
    if (!FilterOn) return j.get() >= 0 && j.get() < RecordCount ? UnfilteredView(j) : ViewIndex::None();
    auto it = std::lower_bound(Filtered.begin(), Filtered.end(), j.get());
    return it != Filtered.end() && *it == j.get() ? ViewIndex(static_cast<int32_t>(it - Filtered.begin()))
                                                  : ViewIndex::None();
}

// Drops the filter state only. Ranges, bookmarks and the current row must already hold original
// indices, because the array that translates them is gone afterwards.
void TqTable::FreeFilter()
{
    // Swapping with an empty vector also releases the capacity, which clear() would keep.
    std::vector<int32_t>().swap(Filtered);
    FilterOn = false;
    ManualPending = false;
    NumMannualFiltered = NumMannualFilteredAsked = 0;
    Size = RecordCount;
}

// Expects that the bookmarks of rows in view were already taken out into visible. What remains in
// Bkmarks belongs to hidden rows and keeps its original indices, ready for the merge in
// ClearFilter.
void TqTable::FilterBookmarkMoveToHidden(TqTableBkmarks& visible)
{
    TQ_ASSERT(Tq, BkmarksHiden.IsEmpty());
    BookmarksTouched();
    if (!Bkmarks.IsEmpty())
        Halvo::TQ::Print(Tq, TraceKey, 2, __func__, "Moved to hidden: %d bookmarks", Bkmarks.Length());
    BkmarksHiden.TakeAll(Bkmarks);
    Bkmarks.TakeAll(visible);
}

// Turns the prepared Filtered array into the view. Filtered must be ascending and the bookmarks
// must still hold original indices. Ranges are not handled here, so a caller with a selection
// renumbers them itself.
void TqTable::ApplyFilter(bool keepUnset)
{
    const int n = static_cast<int>(Filtered.size());
    TqTableBkmarks shown;
    size_t p = 0;
    for (TqTableBkmark* bk = Bkmarks.First; bk;)
    {
        // Next is read before the entry moves, since Remove and Add work on the same links.
        TqTableBkmark* next = bk->Next;
        while (p < Filtered.size() && Filtered[p] < bk->Index)
            ++p;
        // Both sequences ascend, so p never goes back. With Filtered = {2, 5, 9}, a bookmark on 5
        // gets index 1 and one on 7 stays behind as hidden.
        if (p < Filtered.size() && Filtered[p] == bk->Index)
        {
            Bkmarks.Remove(bk);
            bk->Index = static_cast<int32_t>(p);
            shown.Add(bk);
        }
        bk = next;
    }
    int& cur = Prefs.CurPossition;
    // A current row that the filter hides falls back to view row 0. An unset one also becomes 0,
    // unless keepUnset leaves it as it is.
    if (cur >= 0 || !keepUnset)
    {
        auto it = std::lower_bound(Filtered.begin(), Filtered.end(), cur);
        if (cur >= 0 && it != Filtered.end() && *it == cur)
            cur = static_cast<int>(it - Filtered.begin());
        else
            cur = n > 0 ? 0 : -1; // an empty view has no current row
    }
    FilterBookmarkMoveToHidden(shown);
    MarksMoved();
    FilterOn = true;
    ManualPending = false;
    Size = n;
}

// Rebuilds the ranges in view indices while they still hold original ones. Ranges of one kind
// merge when only hidden rows lay between them: 3..3 and 6..6 under Filtered = {3, 6, 8} become
// one range 0..1.
void TqTable::SelectionToFiltered()
{
    if (Ranges.IsEmpty()) return;
    TqTableRanges rebuilt;
    size_t p = 0;
    int selected = 0;
    for (TqTableRange* r = Ranges.First; r; r = r->Next)
        for (int j = r->First; j <= r->Last(); ++j)
        {
            TqdRecord& rec = GetRecordByOriginalIndex(OriginalIndex(j));
            while (p < Filtered.size() && Filtered[p] < j)
                ++p;
            if (p == Filtered.size() || Filtered[p] != j)
            {
                rec.Range = nullptr; // hidden rows cannot stay selected
                continue;
            }
            const int v = static_cast<int>(p);
            TqTableRange* last = rebuilt.Last;
            if (last && last->Kind == r->Kind && last->First + last->Count == v)
                ++last->Count;
            else
                last = rebuilt.InsertBefore(nullptr, v, 1, r->Kind);
            rec.Range = last;
            ++selected;
        }
    // By now each row links to a rebuilt range or to null, so the old ranges can be freed.
    Ranges.TakeFrom(rebuilt);
    NumSelected = selected;
}

// Returns the number of rows in the view, -5 when a filter is already on, or -4 when nothing is
// selected.
int TqTable::Selected2Filter()
{
    if (FilterOn) return -5;
    if (NumSelected == 0) return -4;
    TQ_ASSERT(Tq, !ManualPending);
    Filtered.clear();
    Filtered.reserve(static_cast<size_t>(NumSelected));
    for (TqTableRange* r = Ranges.First; r; r = r->Next)
    {
        // Every selected row stays visible, so a range keeps its Count and its rows' links, and
        // only First changes. Ranges 3..4 and 8..10 get First 0 and 2. The old First is saved
        // because the loop below still needs it.
        const int first = r->First;
        r->First = static_cast<int32_t>(Filtered.size());
        for (int j = first; j < first + r->Count; ++j)
            Filtered.push_back(j);
    }
    const int n = static_cast<int>(Filtered.size());
    TQ_ASSERT(Tq, n == NumSelected);
    ApplyFilter(false);
    Halvo::TQ::Print(Tq, TraceKey, 1, __func__, "Selected2Filter: return %d", n);
    return n;
}

// Returns the view size, -5 when a filter is on, or -3 when rows are selected, so no ranges need
// renumbering. The rows must be strictly ascending original indices; an empty list gives an empty
// view.
int TqTable::FilterOnRows(const std::vector<OriginalIndex>& rows)
{
    if (FilterOn) return -5;
    if (NumSelected > 0) return -3;
    TQ_ASSERT(Tq, !ManualPending);
    Filtered.resize(rows.size());
    for (size_t k = 0; k < rows.size(); ++k)
        Filtered[k] = rows[k].get();
    for (size_t k = 0; k < Filtered.size(); ++k)
        TQ_ASSERT(Tq,
                  Filtered[k] >= 0 && Filtered[k] < RecordCount && (k == 0 || Filtered[k - 1] < Filtered[k]));
    // the current row stays unset when it was
    ApplyFilter(true);
    return Size;
}

// First step of a manual filter: rows are then added in ascending order, and ManualFilter applies
// them. Until then FilterOn stays false and the view is unchanged.
void TqTable::ManualFilterPrepare(int n, bool addSelected)
{
    Halvo::TQ::Funcs(Tq, TraceKey, 2, __func__, "ManualFilterPrepare(%d, %d)", n, addSelected ? 1 : 0);
    TQ_ASSERT(Tq, !FilterOn);
    TQ_ASSERT(Tq, !ManualPending);
    // The sum is taken in 64 bits, as a large n plus the selected rows could overflow an int. A
    // negative n counts as 0.
    const int64_t capacity = static_cast<int64_t>(std::max(n, 0)) + (addSelected ? NumSelected : 0);
    // never more rows than the table holds
    NumMannualFilteredAsked = static_cast<int32_t>(std::min<int64_t>(capacity, RecordCount));
    NumMannualFiltered = 0;
    Filtered.clear();
    Filtered.reserve(static_cast<size_t>(NumMannualFilteredAsked));
    ManualPending = true;
    Halvo::TQ::Funce(Tq, TraceKey, 2, __func__);
}

bool TqTable::ManualFilterAdd(OriginalIndex record)
{
    const int32_t j = record.get();
    const bool fits = ManualPending && NumMannualFiltered < NumMannualFilteredAsked;
    // Refusing equal or smaller indices keeps Filtered strictly ascending, which the binary
    // searches and one-pass merges depend on. After row 5, neither 5 nor 3 is accepted.
    if (!fits || j < 0 || j >= RecordCount || (!Filtered.empty() && j <= Filtered.back()))
    {
        Halvo::TQ::Warning(Tq, TraceKey, TQ_FILE_NAME, __LINE__, __func__,
                           "Manual filter: row %d refused (%d of %d rows added)", j, NumMannualFiltered,
                           NumMannualFilteredAsked);
        return false;
    }
    Filtered.push_back(j);
    ++NumMannualFiltered;
    return true;
}

// Adds the rows from the start of a selection range up to last, which may lie before the range's
// end. Room for all of them is checked beforehand, and later rows only ascend, so a refusal can
// come only at the first row and leaves nothing half added.
bool TqTable::ManualFilterUpdateSelRange(int first, int last)
{
    const TqTableRange* r = first >= 0 && first < RecordCount ? (*this)[first].Range : nullptr;
    if (!r || r->First != first || last < first || last > r->Last() ||
        last - first + 1 > NumMannualFilteredAsked - NumMannualFiltered)
    {
        Halvo::TQ::Warning(Tq, TraceKey, TQ_FILE_NAME, __LINE__, __func__,
                           "Manual filter: selection %d..%d refused", first, last);
        return false;
    }
    for (ViewIndex v(first); v.get() <= last; ++v)
        if (!ManualFilterAdd(ViewToOriginal(v))) return false;
    return true;
}

int TqTable::ManualFilter()
{
    Halvo::TQ::Funcs(Tq, TraceKey, 2, __func__, "ManualFilter");
    TQ_ASSERT(Tq, !FilterOn && ManualPending);
    if (NumMannualFiltered == 0)
    {
        // nothing was added: no filter rather than an empty one
        Halvo::TQ::Warning(Tq, TraceKey, TQ_FILE_NAME, __LINE__, __func__, "Manual filter without rows");
        // This also resets ManualPending, so that a new ManualFilterPrepare can follow.
        FreeFilter();
        Halvo::TQ::Funce(Tq, TraceKey, 2, __func__);
        return 0;
    }
    // ApplyFilter leaves the ranges alone, so they are renumbered here.
    SelectionToFiltered();
    ApplyFilter(false);
    Halvo::TQ::Funce(Tq, TraceKey, 2, __func__);
    return Size;
}

// Translates ranges, current row and bookmarks back through Filtered, so FreeFilter has to come
// after all of them.
void TqTable::ClearFilter()
{
    TQ_ASSERT(Tq, FilterOn);
    Halvo::TQ::Print(Tq, TraceKey, 1, __func__, "ClearFilter");
    if (NumSelected > 0)
    {
        Halvo::TQ::Print(Tq, TraceKey, 1, __func__, "Transfer %d selected records to the main table",
                         NumSelected);
        // In original order the rows of the ranges stay ascending, so the new
        // ranges are built by appending, merged where they touch.
        TqTableRanges rebuilt;
        for (TqTableRange* r = Ranges.First; r; r = r->Next)
            for (int v = r->First; v <= r->Last(); ++v)
            {
                // Neighbours in the view may be apart in the table: view rows 0..2 under Filtered
                // = {3, 4, 8} become the ranges 3..4 and 8..8.
                const int j = Filtered[static_cast<size_t>(v)];
                TqTableRange* last = rebuilt.Last;
                if (last && last->Kind == r->Kind && last->First + last->Count == j)
                    ++last->Count;
                else
                    last = rebuilt.InsertBefore(nullptr, j, 1, r->Kind);
                GetRecordByOriginalIndex(OriginalIndex(j)).Range = last;
            }
        Ranges.TakeFrom(rebuilt);
    }
    int& cur = Prefs.CurPossition;
    // An empty view has no row to translate, so the current row becomes 0 if the table has rows.
    // In a view with rows, an unset current row stays unset.
    if (RecordCount == 0)
        cur = -1;
    else if (Size == 0)
        cur = 0;
    else if (cur >= 0)
        cur = Filtered[static_cast<size_t>(std::min(cur, Size - 1))];
    if (!Bkmarks.IsEmpty())
    {
        Halvo::TQ::Print(Tq, TraceKey, 1, __func__, "Transfering %d bookmarked records to the main table",
                         Bkmarks.Length());
        for (TqTableBkmark* bk = Bkmarks.First; bk; bk = bk->Next)
            bk->Index = Filtered[static_cast<size_t>(bk->Index)];
    }
    // Both lists are ascending: one merge puts the hidden ones back in place.
    TqTableBkmarks merged;
    while (!Bkmarks.IsEmpty() || !BkmarksHiden.IsEmpty())
    {
        TqTableBkmark* a = Bkmarks.First;
        TqTableBkmark* b = BkmarksHiden.First;
        // The smaller index goes first: visible 3 and 8 with hidden 5 give 3, 5, 8. When one list
        // runs out, the other supplies the rest.
        TqTableBkmark* take = !b || (a && a->Index < b->Index) ? a : b;
        TQ_ASSERT(Tq, !(a && b) || a->Index != b->Index);
        (take == a ? Bkmarks : BkmarksHiden).Remove(take);
        merged.Add(take);
    }
    Bkmarks.TakeAll(merged);
    FreeFilter();
    MarksMoved();
}
