// The filter, bookmarks and selections as the list file stores them: u32
// words, little-endian. Everything read back is checked against the table
// first: a value from a file never reaches an internal check.

#include "MarkWords.h"
#include "TqTable.h"

#include <algorithm>
#include <cstring>

// The pointer goes straight into Filtered, with no copy made, so it holds only until that vector
// next changes. The size is in bytes: 3 rows give 12. A filter that is off or has no rows gives
// null and size 0.
const int32_t* TqTable::SerializeFiltered(int& size) const
{
    if (!FilterOn || Filtered.empty())
    {
        size = 0;
        return nullptr;
    }
    size = static_cast<int>(Filtered.size() * sizeof(int32_t));
    return Filtered.data();
}

// The shown count and view indexes come first, then, only if there are hidden bookmarks, their
// count and original indexes. Shown rows 2 and 5 with hidden record 9 give 2, 2, 5, 1, 9. With
// hidden ones alone the leading count is still written as 0, because the reader finds the second
// part by stepping over the first.
std::vector<uint32_t> TqTable::SerializeBookmarks() const
{
    std::vector<uint32_t> out;
    const int nshown = Bkmarks.Length(), nhidden = BkmarksHiden.Length();
    if (nshown == 0 && nhidden == 0) return out;
    out.reserve(static_cast<size_t>(2 + nshown + nhidden));
    out.push_back(static_cast<uint32_t>(nshown));
    for (const TqTableBkmark* bk = Bkmarks.First; bk; bk = bk->Next)
        out.push_back(static_cast<uint32_t>(bk->Index));
    if (nhidden > 0)
    {
        out.push_back(static_cast<uint32_t>(nhidden));
        for (const TqTableBkmark* bk = BkmarksHiden.First; bk; bk = bk->Next)
            out.push_back(static_cast<uint32_t>(bk->Index));
    }
    return out;
}

// Writes the number of ranges, then three words for each: first row, row count, kind. One range of
// 3 rows from row 4 with kind 1 gives 1, 4, 3, 1.
std::vector<uint32_t> TqTable::SerializeSelections() const
{
    std::vector<uint32_t> out;
    if (NumSelected == 0 || Ranges.IsEmpty()) return out;
    out.reserve(1 + 3 * static_cast<size_t>(Ranges.Count));
    out.push_back(Ranges.Count);
    for (const TqTableRange* r = Ranges.First; r; r = r->Next)
    {
        out.push_back(static_cast<uint32_t>(r->First));
        out.push_back(static_cast<uint32_t>(r->Count));
        out.push_back(r->Kind);
    }
    return out;
}

// All or nothing: the rows are gathered in a local vector and the table is left alone until the
// last one has passed. The filter must be off on entry.
bool TqTable::DeserializeFiltered(const char* data, int64_t size)
{
    TQ_ASSERT(Tq, !FilterOn);
    const char* refusal = nullptr;
    if (size < 4 || size % 4 != 0)
        refusal = "size is not a positive multiple of 4";
    else if (NumSelected > 0 || ManualPending)
        refusal = "the table has a selection";
    std::vector<int32_t> rows;
    if (!refusal)
    {
        const int64_t n = size / 4;
        if (n > RecordCount) refusal = "more rows than records";
        // The count is compared with RecordCount before memory is reserved, so a huge section
        // cannot ask for a huge allocation.
        rows.reserve(static_cast<size_t>(refusal ? 0 : n));
        for (int64_t k = 0; !refusal && k < n; ++k)
        {
            const uint32_t j = markWordAt(data, k);
            // The unsigned comparison also turns away words that would be negative as int32_t,
            // such as 0xFFFFFFFF. The ascending test below rules out duplicates too: 3, 3 is
            // refused.
            if (j >= static_cast<uint32_t>(RecordCount))
                refusal = "row index out of range";
            else if (!rows.empty() && static_cast<int32_t>(j) <= rows.back())
                refusal = "rows not strictly ascending";
            else
                rows.push_back(static_cast<int32_t>(j));
        }
    }
    if (refusal)
    {
        Halvo::TQ::Warning(Tq, TraceKey, TQ_FILE_NAME, __LINE__, __func__, "Filter refused: %s", refusal);
        return false;
    }
    Filtered.swap(rows);
    // the current row is restored from the settings afterwards
    ApplyFilter(true);
    return true;
}

// Bad entries are skipped one by one, so false can also mean that some bookmarks were set. With
// viewRefused the shown entries, which are view indexes, are passed over without being counted as
// bad; the hidden ones are original indexes and are still read.
bool TqTable::DeserializeBookmarks(const char* data, int64_t size, bool viewRefused)
{
    const int64_t words = size / 4;
    if (words < 1 || size % 4 != 0)
    {
        Halvo::TQ::Warning(Tq, TraceKey, TQ_FILE_NAME, __LINE__, __func__, "Bookmarks: bad size %lld",
                           static_cast<long long>(size));
        return false;
    }
    const uint32_t nshown = markWordAt(data, 0);
    if (nshown > static_cast<uint64_t>(words - 1))
    {
        Halvo::TQ::Warning(Tq, TraceKey, TQ_FILE_NAME, __LINE__, __func__,
                           "Bookmarks: %u entries do not fit the section", nshown);
        return false;
    }
    int skipped = 0;
    if (!viewRefused)
        for (int64_t k = 1; k <= nshown; ++k)
        {
            const uint32_t i = markWordAt(data, k);
            // A row that already has a bookmark counts as bad, which catches an index stored
            // twice.
            if (i >= static_cast<uint32_t>(Size) || (*this)[static_cast<int>(i)].Bkmark)
            {
                ++skipped;
                continue;
            }
            BookmarkSet(static_cast<int>(i), true);
        }
    int64_t at = 1 + nshown;
    if (at < words)
    {
        const uint32_t nhidden = markWordAt(data, at++);
        // The index has already moved past the count word, so the difference is what is left for
        // entries. A count that does not fit drops the whole hidden part as one skipped entry and
        // keeps the shown bookmarks.
        if (nhidden > static_cast<uint64_t>(words - at))
        {
            Halvo::TQ::Warning(Tq, TraceKey, TQ_FILE_NAME, __LINE__, __func__,
                               "Bookmarks: %u hidden entries do not fit the section", nhidden);
            ++skipped;
        }
        else
            for (int64_t k = 0; k < nhidden; ++k)
            {
                const uint32_t j = markWordAt(data, at + k);
                if (j >= static_cast<uint32_t>(RecordCount))
                {
                    ++skipped;
                    continue;
                }
                TqdRecord& rec = GetRecordByOriginalIndex(OriginalIndex(static_cast<int32_t>(j)));
                if (!FilterOn)
                {
                    // without the filter they were hidden by, they are shown
                    if (rec.Bkmark)
                        ++skipped;
                    else
                        BookmarkSet(static_cast<int>(j), true);
                    continue;
                }
                // The hidden list is kept ascending by original index and entries are only
                // appended, so an index not above the last one is skipped. A record that the
                // filter shows is skipped as well, since it does not belong among the hidden.
                const bool ascending =
                    BkmarksHiden.IsEmpty() || BkmarksHiden.Last->Index < static_cast<int32_t>(j);
                if (rec.Bkmark || !ascending ||
                    !OriginalToView(OriginalIndex(static_cast<int32_t>(j))).IsNone())
                {
                    ++skipped;
                    continue;
                }
                // The list and the record must both point to the new bookmark; the duplicate tests
                // here rely on the record's link.
                TqTableBkmark* bk = new TqTableBkmark;
                bk->Index = static_cast<int32_t>(j);
                bk->Table = this;
                BkmarksHiden.Add(bk);
                rec.Bkmark = bk;
            }
    }
    BookmarksTouched();
    if (skipped > 0)
        Halvo::TQ::Warning(Tq, TraceKey, TQ_FILE_NAME, __LINE__, __func__,
                           "Bookmarks: %d bad entries skipped", skipped);
    return skipped == 0;
}

// The old selection is cleared before the section is checked, so a refused section leaves the
// table with no selection.
bool TqTable::DeserializeSelections(const char* data, int64_t size)
{
    if (NumSelected > 0) ClearSelections();
    const int64_t words = size / 4;
    const uint32_t nranges = words >= 1 ? markWordAt(data, 0) : 0;
    // Each range takes three words after the count: a section of 7 words holds at most 2 ranges.
    // An empty section reads as 0 ranges and is refused here.
    if (size % 4 != 0 || nranges == 0 || nranges > static_cast<uint64_t>((words - 1) / 3))
    {
        Halvo::TQ::Warning(Tq, TraceKey, TQ_FILE_NAME, __LINE__, __func__,
                           "Selections: %u ranges do not fit the section of %lld bytes", nranges,
                           static_cast<long long>(size));
        return false;
    }
    int skipped = 0;
    // Ranges are stored ascending and apart; one that reaches back into an
    // earlier one is skipped, so a damaged section of many ranges over the
    // same rows costs no more than one pass over the view.
    uint64_t end = 0;
    for (int64_t r = 0; r < nranges; ++r)
    {
        const uint32_t first = markWordAt(data, 1 + 3 * r);
        const uint32_t count = markWordAt(data, 2 + 3 * r);
        const uint32_t kind = markWordAt(data, 3 + 3 * r);
        // The sum is taken in 64 bits, because in 32 bits a first of 0xFFFFFFFF with a count of 2
        // would wrap to 1 and pass. A range may begin exactly where the previous one ended.
        if (count == 0 || first < end || static_cast<uint64_t>(first) + count > static_cast<uint64_t>(Size))
        {
            ++skipped;
            continue;
        }
        // The last row is inclusive while end is one past it: first 4 and count 3 select rows 4 to
        // 6 and set end to 7. Skipped ranges do not move end, so they cannot shut out later good
        // ones.
        SelRangeSet(static_cast<int>(first), static_cast<int>(first + count - 1), true, kind);
        end = static_cast<uint64_t>(first) + count;
    }
    if (skipped > 0)
        Halvo::TQ::Warning(Tq, TraceKey, TQ_FILE_NAME, __LINE__, __func__,
                           "Selections: %d bad ranges skipped", skipped);
    return skipped == 0;
}
