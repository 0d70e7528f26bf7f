// Deleting the selected rows at once: the selection is taken as a snapshot
// of rows, every bookmark and filter entry is renumbered in one pass, and
// each block is compacted once, so that deleting many scattered rows costs
// one pass over the table instead of one per row.

#include "TqTable.h"

#include <algorithm>
#include <cstring>

void TqTable::DelRecords()
{
    if (NumSelected > 0)
        DeleteRowsOfSelection();
    else if (Prefs.CurPossition >= 0 && Prefs.CurPossition < Size)
        DelRecord(Prefs.CurPossition);
    AuxTreeRebuild();
}

namespace
{
// Renumbers ascending indices: each falls by the deleted indices below it.
void renumber(TqTableBkmarks& list, const std::vector<int32_t>& deleted)
{
    size_t below = 0;
    for (TqTableBkmark* bk = list.First; bk; bk = bk->Next)
    {
        while (below < deleted.size() && deleted[below] < bk->Index)
            ++below;
        bk->Index -= static_cast<int32_t>(below);
    }
}
} // namespace

void TqTable::DeleteRowsOfSelection()
{
    std::vector<int32_t> views;
    views.reserve(static_cast<size_t>(NumSelected));
    for (const TqTableRange* r = Ranges.First; r; r = r->Next)
    {
        TQ_ASSERT(Tq, r->Last() >= r->First);
        for (int v = r->First; v <= r->Last(); ++v)
            views.push_back(v);
    }
    Halvo::TQ::Print(Tq, TraceKey, 2, __func__, "DelRecords: %d records", static_cast<int>(views.size()));
    ClearSelections();
    std::vector<int32_t> originals;
    originals.reserve(views.size());
    for (int v : views)
    {
        originals.push_back(ViewToOriginal(ViewIndex(v)).get());
        RemoveBookmark((*this)[v]);
    }
    Changed = true;
    MarksMoved();
    renumber(Bkmarks, views);
    if (FilterOn)
    {
        renumber(BkmarksHiden, originals);
        size_t kept = 0, gone = 0, below = 0;
        for (size_t k = 0; k < Filtered.size(); ++k)
        {
            if (gone < views.size() && views[gone] == static_cast<int32_t>(k))
            {
                ++gone;
                continue;
            }
            while (below < originals.size() && originals[below] < Filtered[k])
                ++below;
            Filtered[kept++] = Filtered[k] - static_cast<int32_t>(below);
        }
        Filtered.resize(kept);
    }

    // Each block is compacted once: the runs between deleted rows move down.
    size_t d = 0;
    for (TqTblock* b : Blocks)
    {
        const int first = b->First.get();
        const int end = first + b->Count;
        b->First = OriginalIndex(first - static_cast<int32_t>(d));
        int write = 0, k = 0;
        while (k < b->Count)
        {
            if (d < originals.size() && originals[d] == first + k)
            {
                ++d;
                ++k;
                continue;
            }
            const int runEnd = d < originals.size() && originals[d] < end ? originals[d] - first : b->Count;
            if (write != k)
                memmove(static_cast<void*>(&b->Records[write]), &b->Records[k],
                        sizeof(TqdRecord) * static_cast<size_t>(runEnd - k));
            write += runEnd - k;
            k = runEnd;
        }
        b->Count = write;
    }
    if (!originals.empty())
    {
        LastProcessed = nullptr;
        ++Reshapes;
    }
    RecordCount -= static_cast<int32_t>(originals.size());
    if (!FilterOn)
        Size = RecordCount;
    else
    {
        Size = static_cast<int32_t>(Filtered.size());
        if (Size == 0) EndEmptyFilter();
    }
    if (Prefs.CurPossition >= Size) Prefs.CurPossition = Size - 1;
}
