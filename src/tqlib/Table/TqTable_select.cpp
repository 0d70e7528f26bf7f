// Selections: runs of rows with a kind, kept merged and ordered. Every row's
// range link is kept, so a neighbour's range is found in one step; where the
// literal walk over the list would make selecting many rows quadratic, the
// nearest selected row is looked for instead, and merging or splitting a
// range relinks only the smaller part.

#include "TqTable.h"

#include "tqexcept.h"

#include <cstdio>
#include <utility>

// Logs and throws, so it does not return; the endless search loop in RangesAround relies on that.
void TqTable::SelectionInconsistency(int i) const
{
    char text[200];
    snprintf(text, sizeof text, "TqTable '%s', Record #%d: inconsistency in selection data", Title(), i);
    Halvo::TQ::Error(Tq, TraceKey, TQ_FILE_NAME, __LINE__, __func__, "%s", text);
    throw Halvo::TqExceptText("%s", text);
}

// Sets only the rows' links, both ends included; a null range unlinks them. First and Count of the
// range are the caller's to keep in step.
void TqTable::LinkRows(TqTableRange* range, int first, int last) const
{
    for (int k = first; k <= last; ++k)
        (*this)[k].Range = range;
}

// Finds the ranges directly below and above row i, null where there is none. Row i must not be
// selected. With ranges 2..4 and 20..22, i = 7 meets row 4 at d = 3, and that range's Next is the
// one above.
void TqTable::RangesAround(int i, TqTableRange*& before, TqTableRange*& after) const
{
    before = after = nullptr;
    if (Ranges.IsEmpty()) return;
    if (i > Ranges.Last->Last())
    {
        before = Ranges.Last;
        return;
    }
    if (i < Ranges.First->First)
    {
        after = Ranges.First;
        return;
    }
    // Ranges lie on both sides: the nearest selected row names one of them.
    // Looking outwards costs twice the distance to the nearer one.
    for (int d = 1;; ++d)
    {
        const int left = i - d, right = i + d;
        // Selected rows should exist on both sides, so running off both ends means that the rows'
        // links and the list disagree.
        if (left < 0 && right >= Size) SelectionInconsistency(i);
        if (left >= 0)
            if (TqTableRange* r = (*this)[left].Range)
            {
                // Row i was taken as unselected, so a range that covers it contradicts its link.
                if (r->Holds(i)) SelectionInconsistency(i);
                before = r;
                after = r->Next;
                return;
            }
        if (right < Size)
            if (TqTableRange* r = (*this)[right].Range)
            {
                if (r->Holds(i)) SelectionInconsistency(i);
                after = r;
                before = r->Prev;
                return;
            }
    }
}

// Adds one unselected row, joining it to touching ranges of the same kind so that they stay
// merged. Ranges of another kind stay separate even when they touch.
void TqTable::RecordSelectHelper(int i, TqdRecord& rec, unsigned kind)
{
    if (rec.Range) SelectionInconsistency(i);
    TqTableRange *before = nullptr, *after = nullptr;
    RangesAround(i, before, after);
    const bool joinsBefore = before && before->First + before->Count == i && before->Kind == kind;
    const bool joinsAfter = after && after->First == i + 1 && after->Kind == kind;
    TqTableRange* taker;
    if (joinsBefore && joinsAfter)
    {
        // The larger range absorbs the smaller one, whose rows are relinked.
        if (before->Count >= after->Count)
        {
            taker = before;
            LinkRows(taker, after->First, after->Last());
        }
        else
        {
            taker = after;
            // The rows are relinked before First and Count change. Selecting 5 between 2..4 and
            // 6..9 keeps the second range, which gets First 2 and Count 3 + 1 + 4 = 8.
            LinkRows(taker, before->First, before->Last());
            after->First = before->First;
        }
        taker->Count = before->Count + 1 + after->Count;
        TqTableRange* freed = taker == before ? after : before;
        Halvo::TQ::Print(Tq, TraceKey, 3, __func__, "SelRange %lX deleted",
                         static_cast<unsigned long>(reinterpret_cast<uintptr_t>(freed)));
        // No row links to the absorbed range any more, so it can be freed.
        Ranges.Delete(freed);
    }
    else if (joinsBefore)
    {
        taker = before;
        ++taker->Count;
    }
    else if (joinsAfter)
    {
        taker = after;
        taker->First = i;
        ++taker->Count;
    }
    else
        taker = Ranges.InsertBefore(after, i, 1, kind);
    rec.Range = taker;
    ++NumSelected;
    SelectionTouched();
    Halvo::TQ::Print(Tq, TraceKey, 3, __func__, "Rec #%d is selected: %X", i, kind);
}

// Takes one row out of its range, which shrinks at an end, splits in the middle or vanishes. An
// unselected row is left alone.
void TqTable::RecordDeselectHelper(int i, TqdRecord& rec)
{
    TqTableRange* r = rec.Range;
    if (!r) return;
    if (!r->Holds(i)) SelectionInconsistency(i);
    if (i == r->First)
    {
        ++r->First;
        --r->Count;
    }
    else if (i == r->Last())
        --r->Count;
    else
    {
        // Split: a new range takes the smaller side, whose rows are relinked.
        const int before = i - r->First, after = r->Last() - i;
        if (before <= after)
        {
            TqTableRange* left = Ranges.InsertBefore(r, r->First, before, r->Kind);
            LinkRows(left, left->First, left->Last());
            r->First = i + 1;
            r->Count = after;
        }
        else
        {
            TqTableRange* right = Ranges.InsertBefore(r->Next, i + 1, after, r->Kind);
            LinkRows(right, right->First, right->Last());
            r->Count = before;
        }
    }
    // A range of one row takes the first branch above and ends with Count 0; an empty range must
    // not stay in the list.
    if (r->Count == 0)
    {
        Halvo::TQ::Print(Tq, TraceKey, 3, __func__, "SelRange %lX deleted",
                         static_cast<unsigned long>(reinterpret_cast<uintptr_t>(r)));
        Ranges.Delete(r);
    }
    rec.Range = nullptr;
    --NumSelected;
    SelectionTouched();
    Halvo::TQ::Print(Tq, TraceKey, 2, __func__, "Rec #%d is deselected", i);
}

void TqTable::RecordSelectOrReselectHelper(int i, TqdRecord& rec, unsigned kind)
{
    // Without this check, reselecting a row with the same kind would split its range and merge it
    // again for nothing.
    if (rec.Range && rec.Range->Kind == kind) return;
    RecordDeselectHelper(i, rec);
    RecordSelectHelper(i, rec, kind);
}

// The ends may come in either order and are clipped to the view: -5..3 becomes 0..3. A span wholly
// outside leaves the loop with nothing to do.
void TqTable::SelRangeSet(int first, int last, bool on, unsigned kind)
{
    if (first > last) std::swap(first, last);
    // rows outside the view do not exist: nothing to select there
    if (first < 0) first = 0;
    if (last >= Size) last = Size - 1;
    for (int i = first; i <= last; ++i)
    {
        TqdRecord& rec = (*this)[i];
        if (on)
            RecordSelectOrReselectHelper(i, rec, kind);
        else
            RecordDeselectHelper(i, rec);
    }
    Halvo::TQ::Print(Tq, TraceKey, 3, __func__, "SelRangeSet: %s records %d..%d: NumSelected = %d",
                     on ? "Select" : "Deselect", first, last, NumSelected);
}

// Goes to the end of the current range, or from there to the start of the next one. With ranges
// 2..4 and 10..12, row 2 gives 4, rows 4 and 6 give 10, and row 12 gives the last row of the view.
// An invalid current row is returned unchanged.
int TqTable::SelRangeGetNextBoundary() const
{
    const int c = Prefs.CurPossition;
    if (c < 0 || c >= Size) return c;
    if (const TqTableRange* r = (*this)[c].Range)
    {
        if (c != r->Last()) return r->Last();
        return r->Next ? r->Next->First : Size - 1;
    }
    TqTableRange *before = nullptr, *after = nullptr;
    RangesAround(c, before, after);
    return after ? after->First : Size - 1;
}

// The mirror image: with the same ranges, row 12 gives 10, rows 10 and 6 give 4, and row 2 gives
// 0.
int TqTable::SelRangeGetPrevBoundary() const
{
    const int c = Prefs.CurPossition;
    if (c < 0 || c >= Size) return c;
    if (const TqTableRange* r = (*this)[c].Range)
    {
        if (c != r->First) return r->First;
        return r->Prev ? r->Prev->Last() : 0;
    }
    TqTableRange *before = nullptr, *after = nullptr;
    RangesAround(c, before, after);
    return before ? before->Last() : 0;
}

void TqTable::SelectAll(unsigned kind)
{
    Halvo::TQ::Print(Tq, TraceKey, 1, __func__, "SelectAll(%X)", kind);
    // Old ranges of whatever kind go first, so that one range can cover the whole view. An empty
    // view ends up with no range.
    ClearSelections();
    if (Size <= 0) return;
    TqTableRange* all = Ranges.InsertBefore(nullptr, 0, Size, kind);
    LinkRows(all, 0, Size - 1);
    NumSelected = Size;
    SelectionTouched();
}

void TqTable::ClearSelections()
{
    Halvo::TQ::Print(Tq, TraceKey, 1, __func__, "ClearSelections");
    if (!Ranges.IsEmpty()) SelectionTouched();
    // The ranges tell which rows to unlink, so this must happen before Clear frees them; otherwise
    // rows would keep links to freed ranges.
    for (TqTableRange* r = Ranges.First; r; r = r->Next)
        LinkRows(nullptr, r->First, r->Last());
    Ranges.Clear();
    NumSelected = 0;
}
