/*
 * Stores a table's records in a list of fixed-size blocks ordered by first index, and keeps what
 * refers to rows by number in step when rows come and go. A lookup turns a view index into an
 * original index, finds the block that holds it and takes the offset within. Inserts and deletes
 * shift the records of one block and then correct the first index of the blocks behind it, so the
 * selection ranges, the bookmarks and the filter's entries have to be renumbered in the same call.
 * Copies, time rebasing, the outline and the function profile are built on these operations as
 * walks over the rows or blocks.
 */
#include "TqTable.h"

#include "FuncNode.h"
#include "spath.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

Halvo::TQCLASS TqTable::Tq("TABLE");

// The length is measured up to one byte past the capacity, which is enough to tell a title that
// just fits from one that is too long. A null title becomes an empty one.
void TqTable::SetTitle(const char* title)
{
    const size_t capacity = sizeof(TitleBuf) - 1;
    size_t length = title ? strnlen(title, capacity + 1) : 0;
    if (length > capacity)
    {
        // title[length] is the first byte left out. With 49 bytes of room and a three-byte
        // character starting at byte 48, byte 49 is a continuation byte, so the length steps back
        // to 48 and the whole character is dropped.
        length = capacity;
        // a continuation byte at the cut means the cut splits a character
        while (length > 0 && (static_cast<unsigned char>(title[length]) & 0xC0) == 0x80)
            --length;
    }
    if (length) memcpy(TitleBuf, title, length);
    TitleBuf[length] = 0;
    TitleStr.SetLen(static_cast<uint32_t>(length));
}

bool TqTable::SetPath(const char* path)
{
    const size_t capacity = sizeof(PathBuf) - 1;
    const size_t length = path ? strnlen(path, capacity + 1) : 0;
    if (length > capacity)
    {
        Halvo::TQ::Warning(Tq, TraceKey, TQ_FILE_NAME, __LINE__, __func__, "Path refused: over %u bytes",
                           static_cast<unsigned>(capacity));
        return false;
    }
    if (length) memcpy(PathBuf, path, length);
    PathBuf[length] = 0;
    PathStr.SetLen(static_cast<uint32_t>(length));
    return true;
}

// A missing title is taken from the name part of the path, when the path parses. Field numbers
// that are not valid reach the outline as -1, as they do in AuxTreeRebuild.
TqTable::TqTable(const char* path, const char* title, const PrefTqTable& prefs)
    : Prefs(prefs), TraceKey(reinterpret_cast<uintptr_t>(this)), TitleStr(TitleBuf, sizeof(TitleBuf) - 1),
      PathStr(PathBuf, sizeof(PathBuf) - 1)
{
    PathStr.Copy(path);
    if (title)
        TitleStr.Copy(title);
    else if (path)
    {
        Halvo::SPath split(path);
        if (split.Parse(false)) TitleStr.Copy(split.Name);
    }
    Halvo::TQ::CtrlTrace(Tq, TraceKey, 0x4000, "NEW INSTANCE: %s, KEY=%lX", "TqTable",
                         static_cast<unsigned long>(TraceKey));
    // A table without a path is editable whatever the given preferences say.
    if (!path) Prefs.Editable = true;
    // The times count as relative from the start only when normalizing is asked for and no origin
    // row is set.
    RelativeTime = Prefs.NormalizeTime && Prefs.Time0Index < 0;
    const int f1 = Prefs.AuxTree.TreeLevel1Field, f2 = Prefs.AuxTree.TreeLevel2Field;
    AuxTree.Reset(fieldIsValid(f1) ? f1 : -1, fieldIsValid(f2) ? f2 : -1);
    // The first block is made here because NewRecord and AppendRecord take Blocks.back() without
    // asking whether there is one.
    InsertBlockAfter(0, OriginalIndex(0));
}

TqTable::~TqTable()
{
    SearchSlot.reset();
    // Rows are about to go: their links need no clearing, only the lists.
    Ranges.Clear();
    NumSelected = 0;
    if (FilterOn || ManualPending) FreeFilter();
    for (TqTblock* b : Blocks)
        TqTblock::Destroy(b);
    Blocks.clear();
    DropReserve();
    // Gives back the reference that SatelliteSet took over.
    if (Satellite) Satellite->Release();
    Halvo::TQ::CtrlTrace(Tq, TraceKey, 0x8000, "DEL INSTANCE: %s, KEY=%lX", "TqTable",
                         static_cast<unsigned long>(TraceKey));
    BkmarksHiden.Clear();
    Bkmarks.Clear();
    AuxTree.Destruct();
}

// Ends the process, so code after a failed index check may rely on the index being good.
void TqTable::RecordCrash(int j) const
{
    Halvo::TQ::Error(Halvo::TQ::Sys, TraceKey, TQ_FILE_NAME, __LINE__, __func__,
                     "TqTable get record crash: Size = %d, i = %d", Size, j);
    abort();
}

// Null means no version, which HasVersion tells apart from an empty text. A longer text is cut to
// the buffer.
void TqTable::SetVersion(const char* text)
{
    HasVersion = text != nullptr;
    if (!text) return;
    const size_t length = strnlen(text, sizeof(VersionText) - 1);
    memcpy(VersionText, text, length);
    VersionText[length] = 0;
}

// Answers Blocks.size() when no block holds j. With first indices 0, 100 and 200, a j of 150 stops
// the search at the third block, and the one before it is the candidate. Deleting rows can leave
// an empty block in the list with the same first index as its successor; taking the last block
// that qualifies passes over it.
size_t TqTable::FindBlockIndex(OriginalIndex j) const
{
    // the last block whose first is <= j; only it can hold j
    auto it = std::upper_bound(Blocks.begin(), Blocks.end(), j,
                               [](OriginalIndex v, const TqTblock* b) { return v < b->First; });
    if (it == Blocks.begin()) return Blocks.size();
    const size_t at = static_cast<size_t>(it - Blocks.begin()) - 1;
    return Blocks[at]->Holds(j) ? at : Blocks.size();
}

// Tries the block of the previous lookup, then the one after it, and only then searches, so a walk
// in index order rarely pays for a search. CurBlock may be out of date after an insert, since it
// is checked against the list and the index before use. It is written even though the method is
// const. When null is returned, the offset is left as it was.
TqTblock* TqTable::FindTblock(OriginalIndex j, int* offset) const
{
    size_t at = CurBlock;
    if (at >= Blocks.size() || !Blocks[at]->Holds(j))
    {
        if (at + 1 < Blocks.size() && Blocks[at + 1]->Holds(j))
            ++at;
        else
            at = FindBlockIndex(j);
        if (at >= Blocks.size()) return nullptr;
        CurBlock = at;
    }
    TqTblock* b = Blocks[at];
    if (offset) *offset = j - b->First;
    return b;
}

// An index that no block holds ends the process. The reference stays good only until an insert or
// a delete moves records, which Reshapes counts.
TqdRecord& TqTable::GetRecordByOriginalIndex(OriginalIndex j) const
{
    int offset = 0;
    TqTblock* b = FindTblock(j, &offset);
    if (!b) RecordCrash(j.get());
    return b->Records[offset];
}

void TqTable::ReserveRecords(int n)
{
    // a run of inserts at one row fills the blocks it splits before it
    // splits another (see InsertRecord): one block per SIZE - 1 rows, and
    // one for the first split
    const size_t blocks = static_cast<size_t>(n / (TqTblock::SIZE - 1) + 1);
    // Room in both vectors is taken before anything is mapped, so the push_back below cannot throw
    // while a fresh mapping is in hand.
    Blocks.reserve(Blocks.size() + Reserve.size() + blocks);
    Reserve.reserve(Reserve.size() + blocks);
    for (size_t k = 0; k < blocks; ++k)
    {
        void* mapped = TqTblock::MapRecords();
        if (!mapped)
        {
            // This empties the whole reserve, including mappings left from an earlier call.
            DropReserve();
            throw std::bad_alloc();
        }
        Reserve.push_back(mapped);
    }
}

void TqTable::DropReserve()
{
    for (void* mapped : Reserve)
        TqTblock::UnmapRecords(mapped);
    Reserve.clear();
}

// Takes the records' memory from the reserve first, then from the block source, and otherwise
// passes null. Only the links are set here: the first indices of the blocks behind are left for
// the caller to shift. The position is ignored while the list is empty.
TqTblock* TqTable::InsertBlockAfter(size_t at, OriginalIndex first)
{
    void* mapped = nullptr;
    if (!Reserve.empty())
    {
        mapped = Reserve.back();
        Reserve.pop_back();
    }
    else if (BlockSource)
        mapped = BlockSource->Take();
    TqTblock* b = TqTblock::Create(this, first, mapped);
    const size_t pos = Blocks.empty() ? 0 : at + 1;
    try
    {
        Blocks.insert(Blocks.begin() + static_cast<std::ptrdiff_t>(pos), b);
    }
    catch (...)
    {
        // The list does not hold the block yet, so nothing else would free it.
        TqTblock::Destroy(b);
        throw;
    }
    if (pos > 0) Blocks[pos - 1]->Next = b;
    b->Next = pos + 1 < Blocks.size() ? Blocks[pos + 1] : nullptr;
    return b;
}

// A start past the last block does nothing, which lets callers pass at + 1 or at + 2 unchecked.
void TqTable::ShiftFirsts(size_t from, int delta)
{
    for (size_t k = from; k < Blocks.size(); ++k)
        Blocks[k]->First += delta;
}

// The block is added before any count changes, so an exception from it leaves the table as it was.
TqdRecord* TqTable::AppendRecord()
{
    TQ_ASSERT(Halvo::TQ::Sys, !FilterOn);
    TqTblock* last = Blocks.back();
    if (last->Count == TqTblock::SIZE)
        last = InsertBlockAfter(Blocks.size() - 1, last->First + TqTblock::SIZE);
    Changed = true;
    TqdRecord* r = &last->Records[last->Count];
    // Touched is the highest count the block has reached. With a count of 5 and a Touched of 7,
    // slot 5 still has the bytes of a row that was moved or deleted and must be cleared; slots
    // from Touched on have not been used.
    if (last->Count < last->Touched) memset(static_cast<void*>(r), 0, sizeof(TqdRecord));
    ++last->Count;
    last->Touched = std::max(last->Touched, last->Count);
    ++RecordCount;
    ++Size;
    r->ResetLinks(last);
    return r;
}

// There are three ways to make room: use the free end of the block before, shift the tail of a
// block that has space, or split a full block. Selections and bookmarks are renumbered before the
// records move. The slot returned is zeroed and unselected.
TqdRecord* TqTable::InsertRecord(int i)
{
    Halvo::TQ::Print(Tq, TraceKey, 3, __func__, "InsertRecord: # %d", i);
    TQ_ASSERT(Halvo::TQ::Sys, IsEditable());
    if (i == RecordCount) return NewRecord(); // inserting at the end appends
    if (i < 0 || i > RecordCount) RecordCrash(i);
    int offset = 0;
    // an editable table has no filter: its view index is the original one
    TqTblock* b = FindTblock(ViewToOriginal(ViewIndex(i)), &offset);
    const size_t at = static_cast<size_t>(std::find(Blocks.begin(), Blocks.end(), b) - Blocks.begin());
    // A row at the start of a block goes to the end of the block before when
    // that has room: a run of inserts at one row then fills the part a split
    // left behind before it splits again, instead of splitting every few
    // rows.
    TqTblock* before = at > 0 ? Blocks[at - 1] : nullptr;
    const bool intoBefore = offset == 0 && before && before->Count < TqTblock::SIZE;
    // the new block first: when it cannot be had, nothing has changed
    TqTblock* split =
        b->Count == TqTblock::SIZE && !intoBefore ? InsertBlockAfter(at, b->IndexAt(offset + 1)) : nullptr;
    Changed = true;
    ++Reshapes;
    MarksMoved();
    MoveSelectionsForInsert(i);
    // The list is in index order, so the walk from its end can stop at the first bookmark below i.
    // A bookmark on row i itself moves up with its record.
    for (TqTableBkmark* bk = Bkmarks.Last; bk && bk->Index >= i; bk = bk->Prev)
        ++bk->Index;
    TqdRecord* slot;
    if (intoBefore)
    {
        // The new row takes index i at the end of the earlier block, so this block's own first
        // index moves up too and the shift starts at it.
        slot = &before->Records[before->Count];
        ++before->Count;
        before->Touched = std::max(before->Touched, before->Count);
        ShiftFirsts(at, 1);
        b = before;
    }
    else if (!split)
    {
        slot = &b->Records[offset];
        memmove(static_cast<void*>(slot + 1), slot,
                sizeof(TqdRecord) * static_cast<size_t>(b->Count - offset));
        ++b->Count;
        b->Touched = std::max(b->Touched, b->Count);
        ShiftFirsts(at + 1, 1);
    }
    else
    {
        slot = &b->Records[offset];
        // If SIZE were 1000, inserting row 2300 into a full block that starts at 2000 would give
        // offset 300. Then 700 records move to the new block, whose first index was set to 2301,
        // and 301 stay with the new row last. The new block's index already allows for the
        // inserted row, so the shift starts at the block after it.
        const int moved = TqTblock::SIZE - offset;
        memcpy(static_cast<void*>(split->Records), slot, sizeof(TqdRecord) * static_cast<size_t>(moved));
        // The moved records still name the old block and are pointed at the new one in the loop
        // below. The old block keeps its Touched, so its leftover slots are cleared before an
        // append reuses them.
        split->Count = split->Touched = moved;
        for (int k = 0; k < moved; ++k)
            split->Records[k].Block = split;
        b->Count = offset + 1;
        ShiftFirsts(at + 2, 1);
    }
    memset(static_cast<void*>(slot), 0, sizeof(TqdRecord));
    slot->ResetLinks(b);
    ++RecordCount;
    ++Size;
    return slot;
}

// Keeps the new row out of the selection. For a range of rows 3 to 7 and an insert at 5, the range
// is cut to 3 and 4, and a new range of the same kind covers 6 to 8. A range that starts at i only
// moves up. Ranges are in row order, so the walk ends at the first one that starts below i.
void TqTable::MoveSelectionsForInsert(int i)
{
    for (TqTableRange* r = Ranges.Last; r; r = r->Prev)
    {
        if (r->First >= i)
        {
            ++r->First;
            continue;
        }
        if (r->Holds(i))
        {
            // the rows from i on form a range of their own after the new row
            TqTableRange* tail = Ranges.InsertBefore(r->Next, i + 1, r->First + r->Count - i, r->Kind);
            // The records have not moved yet, so the rows are given by their old numbers, 5 to 7
            // in the example, although the range already has the new ones.
            LinkRows(tail, i, i + tail->Count - 1);
            r->Count = i - r->First;
        }
        break;
    }
}

// Takes a view index. The record is deselected and loses its bookmark while it is still in place,
// because the memmove further down overwrites it. A block that loses its last row stays in the
// list.
void TqTable::DelRecord(int i)
{
    Halvo::TQ::Print(Tq, TraceKey, 2, __func__, "DelRecord: # %d", i);
    const OriginalIndex j = ViewToOriginal(ViewIndex(i));
    if (!FindTblock(j, nullptr)) RecordCrash(j.get());
    Changed = true;
    ++Reshapes;
    MarksMoved();
    TqdRecord& rec = GetRecordByOriginalIndex(j);
    RecordDeselectHelper(i, rec);
    RemoveBookmark(rec);
    for (TqTableRange* r = Ranges.Last; r && r->First > i; r = r->Prev)
        --r->First;
    Bkmarks.RecalcAfterDel(i);
    if (FilterOn)
    {
        // Hidden bookmarks are kept by original index, so they are corrected with j and the
        // visible ones with i.
        BkmarksHiden.RecalcAfterDel(j.get());
        // The entries ascend, so those after the erased one all lie above j and drop by one:
        // deleting view row 1 of 2, 5, 9 leaves 2, 8.
        Filtered.erase(Filtered.begin() + i);
        for (size_t k = static_cast<size_t>(i); k < Filtered.size(); ++k)
            --Filtered[k];
        --Size;
    }

    int offset = 0;
    TqTblock* b = FindTblock(j, &offset);
    const size_t at = static_cast<size_t>(std::find(Blocks.begin(), Blocks.end(), b) - Blocks.begin());
    TqdRecord* slot = &b->Records[offset];
    memmove(static_cast<void*>(slot), slot + 1,
            sizeof(TqdRecord) * static_cast<size_t>(b->Count - offset - 1));
    --b->Count;
    ShiftFirsts(at + 1, -1);
    // The block's old last slot no longer holds a row, so a pointer to it is dropped.
    if (LastProcessed == &b->Records[b->Count]) LastProcessed = nullptr;
    --RecordCount;
    if (!FilterOn)
        Size = RecordCount;
    else if (Size == 0)
        EndEmptyFilter();
    // Deleting the last row makes the row before it current; an emptied table ends up with -1.
    if (Prefs.CurPossition >= Size) Prefs.CurPossition = Size - 1;
}

void TqTable::EndEmptyFilter()
{
    // the last row in view is gone: the filter ends and the hidden
    // bookmarks are shown again
    TQ_ASSERT(Tq, !NumSelected);
    TQ_ASSERT(Tq, !Bkmarks.Length());
    // Hidden bookmarks carry original indices, which are the view indices once no filter is on, so
    // they need no renumbering.
    Bkmarks.TakeAll(BkmarksHiden);
    FreeFilter();
}

namespace
{
// The blocks of a copy, taken before its first record and given back after
// its last.
class ReserveFor
{
public:
    // If the reserve cannot be had, the exception leaves this constructor and the destructor does
    // not run; ReserveRecords has by then given its mappings back.
    ReserveFor(TqTable& table, int records) : Table(table) { Table.ReserveRecords(records); }
    ~ReserveFor() { Table.DropReserve(); }
    ReserveFor(const ReserveFor&) = delete;
    ReserveFor& operator=(const ReserveFor&) = delete;

private:
    TqTable& Table;
};
} // namespace

// A negative position appends. Otherwise the row is inserted and the caller's position moves on by
// one, so that successive rows keep their order.
void TqTable::CopyInto(TqTable& dest, const TqdRecord& src, int& pos) const
{
    TqdRecord* target = pos < 0 ? dest.NewRecord() : dest.InsertRecord(pos++);
    // Only the TqdMsg part is assigned; the rest of the target stays as the append or insert set
    // it up.
    static_cast<TqdMsg&>(*target) = static_cast<const TqdMsg&>(src);
    target->ProcessLine4Client(true);
}

// Copies the rows in view, so a filter on this table limits the copy. The destination must be
// another table, since inserting would move the rows being read.
int TqTable::CopyAllRecords(TqTable& dest, int pos) const
{
    Halvo::TQ::Print(Tq, TraceKey, 1, __func__, "CopyAllRecords: to table '%s', pos = %d", dest.Title(), pos);
    TQ_ASSERT(Halvo::TQ::Sys, dest.IsEditable());
    TQ_ASSERT(Halvo::TQ::Sys, &dest != this);
    const ReserveFor reserve(dest, Size);
    dest.MarksMoved();
    for (int i = 0; i < Size; ++i)
        CopyInto(dest, (*this)[i], pos);
    return Size;
}

// Copies the selected ranges, limited to the given kinds when nkinds is above zero, and selects
// the copies with the same kind. Without a selection the current row is copied, whatever the
// kinds, and left unselected. Returns the number of rows copied.
int TqTable::CopySelectedRecords(TqTable& dest, unsigned* kinds, int nkinds, int pos) const
{
    Halvo::TQ::Print(Tq, TraceKey, 1, __func__, "CopySelectedRecords: to table '%s', pos = %d", dest.Title(),
                     pos);
    TQ_ASSERT(Halvo::TQ::Sys, dest.IsEditable());
    TQ_ASSERT(Halvo::TQ::Sys, &dest != this);
    // Ranges skipped for their kind are counted as well, so this may reserve more than is used.
    const ReserveFor reserve(dest, NumSelected > 0 ? NumSelected : 1);
    dest.MarksMoved();
    if (NumSelected > 0)
    {
        int copied = 0;
        for (const TqTableRange* r = Ranges.First; r; r = r->Next)
        {
            // The start is read before the rows are copied because CopyInto advances pos. Ranges 2
            // to 3 and 7 copied to position 10 land at 10 to 11 and at 12.
            if (nkinds > 0 && std::find(kinds, kinds + nkinds, r->Kind) == kinds + nkinds) continue;
            // the runs land one after the other, in their order
            const int start = pos < 0 ? dest.RecordCount : pos;
            for (int v = r->First; v <= r->Last(); ++v)
                CopyInto(dest, (*this)[v], pos);
            dest.SelRangeSet(start, start + r->Count - 1, true, r->Kind);
            copied += r->Count;
        }
        return copied;
    }
    const int cur = Prefs.CurPossition;
    if (cur < 0 || cur >= Size)
    {
        Halvo::TQ::Error(Tq, TraceKey, TQ_FILE_NAME, __LINE__, __func__, "Current record is not set");
        return 0;
    }
    CopyInto(dest, (*this)[cur], pos);
    return 1;
}

void TqTable::ReformatTableData()
{
    Halvo::TQ::Funcs(Tq, TraceKey, 3, __func__, "ReformatTableData");
    // Numbers are formatted when shown, in the formats of the moment; only
    // the outline keeps copies of display strings, numbers and names shown
    // as numbers (PNAME, TNAME) among them.
    AuxTreeRebuild();
    Halvo::TQ::Funce(Tq, TraceKey, 3, __func__);
}

// Unsigned arithmetic lets a time before the origin wrap and come back intact: 40 less 100 wraps,
// and adding 100 gives 40 again. Rows hidden by a filter are rebased too. The outline is rebuilt
// when it groups by time, as it holds copies of the shown text.
void TqTable::RebaseTimes(int64_t delta, bool add)
{
    for (TqTblock* b : Blocks)
        for (int k = 0; k < b->Count; ++k)
        {
            TqdRecord& r = b->Records[k];
            r.Time = add ? r.Time + static_cast<uint64_t>(delta) : r.Time - static_cast<uint64_t>(delta);
        }
    Changed = true;
    if (OutlineUses(FIELD_TIME)) AuxTreeRebuild();
}

void TqTable::NormalizeTimeOn(ViewIndex i)
{
    // Times already relative are relative to Time0: the new origin adds to it,
    // so that switching back to absolute times restores them.
    const bool wasRelative = RelativeTime;
    RelativeTime = true;
    Prefs.NormalizeTime = true;
    if (RecordCount == 0) return;
    const OriginalIndex j = ViewToOriginal(i);
    // With an origin of 1000 and a row at relative time 250, the new origin is 1250, while the
    // stored times drop by only 250.
    const int64_t delta = static_cast<int64_t>(GetRecordByOriginalIndex(j).Time);
    // modulo 2^64, as the times are kept: the new origin is the absolute
    // time of the row even when its relative time wrapped
    Prefs.Time0 =
        wasRelative ? static_cast<int64_t>(static_cast<uint64_t>(Prefs.Time0) + static_cast<uint64_t>(delta))
                    : delta;
    Prefs.Time0Index = j.get();
    char text[FIELDTEXT_MAX + 8];
    fieldText(Prefs.Time0, Format(FIELD_TIME), text);
    Halvo::TQ::Print(Tq, TraceKey, 1, __func__, "NormalizeTimeOn(i) => Set Time0 = %s", text);
    RebaseTimes(delta, false);
}

// Restores absolute times by adding the origin back, which has to happen before Time0 is replaced
// by the time of the first record. An empty table only has its settings changed.
void TqTable::NormalizeTimeOff()
{
    const bool wasRelative = RelativeTime;
    RelativeTime = false;
    Prefs.NormalizeTime = false;
    Prefs.Time0Index = -1;
    if (RecordCount == 0) return;
    if (wasRelative) RebaseTimes(Prefs.Time0, true);
    Prefs.Time0 = static_cast<int64_t>(GetRecordByOriginalIndex(OriginalIndex(0)).Time);
    char text[FIELDTEXT_MAX + 8];
    fieldText(Prefs.Time0, Format(FIELD_TIME), text);
    Halvo::TQ::Print(Tq, TraceKey, 1, __func__, "NormalizeTimeOff() => Set Time0 = %s", text);
}

// No reference is added here, while the destructor releases one: the caller's reference passes to
// this table. A satellite can be set only once.
void TqTable::SatelliteSet(TqTable* t)
{
    TQ_ASSERT(Halvo::TQ::Sys, !Satellite);
    Satellite = t;
    if (t) SetVersion(t->Version());
}

// Covers all records, whatever the filter shows. Without a valid first-level field the tree is
// left as Reset made it.
void TqTable::AuxTreeRebuild()
{
    const int f1 = Prefs.AuxTree.TreeLevel1Field, f2 = Prefs.AuxTree.TreeLevel2Field;
    AuxTree.Reset(fieldIsValid(f1) ? f1 : -1, fieldIsValid(f2) ? f2 : -1);
    if (AuxTree.Field1 < 0) return;
    for (TqTblock* b : Blocks)
        for (int k = 0; k < b->Count; ++k)
            AuxTree.AddRecord(b->Records[k]);
}

// Replays the function enter and leave records in record order, each on the profiler data of its
// thread, and then has every thread's call tree write its rows into a new table. Filtered-out
// records count as well. The caller gets the table with its one reference.
TqTable* TqTable::CreateFuncTable()
{
    Halvo::TQ::Funcs(Tq, TraceKey, 2, __func__, "CreateFuncTable");
    Tids.CleanProfilerData(true);
    bool warned = false;
    for (TqTblock* b : Blocks)
        for (int k = 0; k < b->Count; ++k)
        {
            TqdRecord& r = b->Records[k];
            if (!(r.Flags & (TQFLAGS_FUNCS | TQFLAGS_FUNCE))) continue;
            TqTid* t = Tids.Find(r.Tid);
            if (!t)
            {
                // a thread the full list refused: its calls are left out
                if (!warned)
                    Halvo::TQ::Warning(Tq, TraceKey, TQ_FILE_NAME, __LINE__, __func__,
                                       "TID %lu is not present in the table",
                                       static_cast<unsigned long>(r.Tid));
                warned = true;
                continue;
            }
            if (r.IsFuncLeave())
                t->ProfilerFuncLeave();
            else
                t->ProfilerFuncEnter(&r);
        }
    // The 63 usable bytes hold the longest title, 49 bytes, and the 10 bytes of the suffix.
    char title[64];
    Halvo::StrBase titleStr(title, sizeof(title) - 1);
    titleStr.Copy(Title());
    titleStr.Add(":functions");
    TqTable* functions = new TqTable(nullptr, title, prefTqTable);
    for (int i = 0; i < Tids.Length(); ++i)
        Tids[i]->CallTree->ProcessNode(functions);
    // This comes after the loop above, which still reads the call trees.
    Tids.CleanProfilerData(false);
    // The rows just written would otherwise mark the new table as needing to be saved.
    functions->ClearChanged();
    Halvo::TQ::Funce(Tq, TraceKey, 2, __func__);
    return functions;
}
