// Bookmarks: an ordered list of view indices, each bookmark linked from its
// record. A new bookmark finds its place from the nearest bookmarked row, so
// bookmarking rows in order costs one step each.

#include "TqTable.h"

// Finds the last bookmark below row i, or null when there is none, which is what AddAfter needs as
// its predecessor. Row i itself is not examined in the scan, since d starts at 1.
TqTableBkmark* TqTable::BookmarkBefore(int i) const
{
    if (Bkmarks.IsEmpty() || Bkmarks.First->Index > i) return nullptr;
    if (Bkmarks.Last->Index < i) return Bkmarks.Last;
    // Bookmarks lie on both sides here, so the nearer one ends the scan. With bookmarks on 10 and
    // 50, i = 45 meets row 50 at d = 5 and returns its Prev, the bookmark on 10.
    for (int d = 1;; ++d)
    {
        const int left = i - d, right = i + d;
        if (left < 0 && right >= Size) return nullptr;
        if (left >= 0)
            if (TqTableBkmark* bk = (*this)[left].Bkmark) return bk;
        if (right < Size)
            if (TqTableBkmark* bk = (*this)[right].Bkmark) return bk->Prev;
    }
}

void TqTable::BookmarkSetHelper(TqdRecord& rec, int i)
{
    TqTableBkmark* bk = new TqTableBkmark;
    bk->Index = i;
    bk->Table = this;
    TqTableBkmark* prev = BookmarkBefore(i);
    Bkmarks.AddAfter(prev, bk);
    rec.Bkmark = bk;
    BookmarksTouched();
    Halvo::TQ::Print(Tq, TraceKey, 2, __func__, "BookmarkGetHelper: i = %d, forward = %d, ret index = %d", i,
                     0, prev ? prev->Index : 0);
}

// A record without a bookmark is left alone. Indices of other bookmarks do not change here; a
// caller that deletes rows renumbers them itself.
void TqTable::RemoveBookmark(TqdRecord& rec)
{
    TqTableBkmark* bk = rec.Bkmark;
    if (!bk) return;
    Bkmarks.Remove(bk);
    delete bk;
    rec.Bkmark = nullptr;
    BookmarksTouched();
}

void TqTable::BookmarkSet(int i, bool on)
{
    Halvo::TQ::Print(Tq, TraceKey, 1, __func__, "BookmarkSet: i = %d, on = %d", i, on ? 1 : 0);
    TqdRecord& rec = (*this)[i];
    const bool cur_on = rec.Bkmark != nullptr;
    // The call must change something: setting a bookmark that exists or clearing one that doesn't
    // trips the assertion.
    TQ_ASSERT(Tq, on == !cur_on);
    if (on)
        BookmarkSetHelper(rec, i);
    else
        RemoveBookmark(rec);
}

// The search is strict, so a bookmark on row i is not returned. With bookmarks 3, 8 and 12 and i =
// 8, forward gives 12 and backward gives 3.
TqTableBkmark* TqTable::BookmarkGetHelper(int i, bool forward) const
{
    TqTableBkmark* found = nullptr;
    if (forward)
    {
        for (TqTableBkmark* bk = Bkmarks.Last; bk && bk->Index > i; bk = bk->Prev)
            found = bk;
    }
    else
    {
        for (TqTableBkmark* bk = Bkmarks.First; bk && bk->Index < i; bk = bk->Next)
            found = bk;
    }
    Halvo::TQ::Print(Tq, TraceKey, 2, __func__, "BookmarkGetHelper: i = %d, forward = %d, ret index = %d", i,
                     forward ? 1 : 0, found ? found->Index : 0);
    return found;
}

TqTableBkmark* TqTable::BookmarkFindNearest(int64_t time) const
{
    TqTableBkmark* best = nullptr;
    uint64_t bestDistance = 0;
    for (TqTableBkmark* bk = Bkmarks.First; bk; bk = bk->Next)
    {
        const int64_t t = static_cast<int64_t>((*this)[bk->Index].Time);
        // the distance of two 64-bit times needs all 64 bits, unsigned
        const uint64_t distance = t >= time ? static_cast<uint64_t>(t) - static_cast<uint64_t>(time)
                                            : static_cast<uint64_t>(time) - static_cast<uint64_t>(t);
        // The strict comparison keeps the earlier bookmark on a tie.
        if (!best || distance < bestDistance)
        {
            best = bk;
            bestDistance = distance;
        }
    }
    return best;
}

void TqTable::ClearBookmarks()
{
    Halvo::TQ::Print(Tq, TraceKey, 1, __func__, "ClearBookmarks");
    if (!Bkmarks.IsEmpty()) BookmarksTouched();
    // The rows are unlinked first because the bookmarks' indices are needed to find them, and
    // Clear frees those bookmarks.
    for (TqTableBkmark* bk = Bkmarks.First; bk; bk = bk->Next)
        (*this)[bk->Index].Bkmark = nullptr;
    Bkmarks.Clear();
}
