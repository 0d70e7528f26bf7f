#pragma once
// The record store of one document: record blocks, preferences, time origin,
// process and thread lists with the profiler data, the outline tree, the
// selections, bookmarks and the filter. Shared by reference count.

#include "AuxTree.h"
#include "PrefTqTable.h"
#include "TableIndex.h"
#include "TqTableBkmark.h"
#include "TqTableRange.h"
#include "TqTblock.h"
#include "TqTids.h"
#include "TqdRecord.h"
#include "file.h"
#include "str.h"
#include "tq.h"

#include <cstdint>
#include <memory>
#include <vector>

// Something a library above the record store keeps per table (the search
// state): the table owns it and deletes it with itself, without knowing its
// type.
class TqTableAttachment
{
public:
    virtual ~TqTableAttachment() = default;
};

class TqTable
{
public:
    static Halvo::TQCLASS Tq; // "TABLE"

    TqTable(const char* path, const char* title, const PrefTqTable& prefs);
    TqTable(const TqTable&) = delete;
    TqTable& operator=(const TqTable&) = delete;
    ~TqTable();

    void AddRef() { ++RefCount; }
    // Drops one reference; the last one deletes the table. Inline: a
    // script's record values hold their table, one per row of a loop.
    void Release()
    {
        if (--RefCount == 0) delete this;
    }
    int32_t RefCount = 1;

    // The text after the ':' of the last version record, or null. The table
    // keeps its own copy, so moving or deleting that record does not matter.
    const char* Version() const { return HasVersion ? VersionText : nullptr; }

    PrefTqTable Prefs;
    const char* Title() const { return TitleStr.Str; }
    // Replaces the title, cut to its 49 bytes on a character boundary so
    // that a UTF-8 title never ends in half a character.
    void SetTitle(const char* title);
    static constexpr size_t TITLE_CAPACITY = 49;
    const char* Path() const { return PathStr.Str; }
    // Replaces the path; a path longer than 1099 bytes is refused (false,
    // the old path kept), never cut: a cut path names another file.
    bool SetPath(const char* path);
    // The counts a load changes with every record sit on a cache line of
    // their own: the thread that post-processes meanwhile reads the members
    // around them.
    alignas(64) int32_t RecordCount = 0;
    int32_t Size = 0;
    bool Changed = false;
    // Set by every change of the marks a list file stores (selections,
    // bookmarks, filter): with Changed, whether the document needs saving.
    bool MarksChanged = false;
    alignas(64) bool RelativeTime = false;
    bool FilterOn = false;
    // What post-processing writes into a record's image: as its reader
    // asks while a load runs, names cut to the room left otherwise.
    TqImageFill ImageFill = TqImageFill::NamesCutToRoom;
    int32_t NumSelected = 0;
    TqTids Tids;
    TqPids Pids;
    AuxTreeList AuxTree;
    TqdRecord* LastProcessed = nullptr;
    // Counts the edits that move records or free their memory (insert,
    // delete); a record pointer kept across an unchanged count is still good.
    uint64_t Reshapes = 0;
    TqTable* Satellite = nullptr;
    uint64_t TraceKey;

    // Raised by every change of the selection ranges (of the bookmarks),
    // whatever its source: select, deselect, filter, delete, insert, paste,
    // a list file's restore. Views and caches compare them with the value
    // they last saw.
    uint64_t SelectionChanges = 0;
    uint64_t BookmarkChanges = 0;
    // The document differs from its file: records or marks changed.
    bool IsChanged() const { return Changed || MarksChanged; }
    void ClearChanged() { Changed = MarksChanged = false; }

    // The one search state of the table, shared by every tab, dialog and
    // script over it; made and typed by the search library.
    std::unique_ptr<TqTableAttachment> SearchSlot;

    // Set when a load stopped before the end of its input (a cancel, the row
    // limit, memory running out): the records do not stand for the whole
    // file, so saving over it must ask for a new name. Every tab that shares
    // the table sees the mark; a successful save under a new name clears it.
    bool IsPartial() const { return Partial; }
    void SetPartial(bool partial) { Partial = partial; }
    // The file a load read the table from, by device and inode, so that no
    // other spelling of its path and no link reaches it either; the kind of
    // file it was read as; and how many records that file holds when it
    // tells (-1 when it does not). A save goes back over that file only
    // when it is a list file the table holds whole. Not Known for a table
    // made in the program.
    enum class FileKind : uint8_t
    {
        Unknown,
        List,
        Trace,
        Data,
        Csv,
        Log,
    };
    struct SourceFile : Halvo::FileIdentity
    {
        SourceFile() = default;
        explicit SourceFile(const Halvo::FileIdentity& file, int64_t records = -1)
            : Halvo::FileIdentity(file), Records(records)
        {
        }
        int64_t Records = -1;
        FileKind Kind = FileKind::Unknown;
    };
    const SourceFile& ReadFrom() const { return Source; }
    void SetReadFrom(const SourceFile& source) { Source = source; }

    // Selection ranges and bookmarks (view indices while a filter is on);
    // BkmarksHiden holds the bookmarks of rows the filter hides, by original
    // index.
    TqTableRanges Ranges;
    TqTableBkmarks Bkmarks;
    TqTableBkmarks BkmarksHiden;
    // Original indices of the rows in view, ascending, while a filter is on
    // (and while a manual filter is being built).
    std::vector<int32_t> Filtered;
    int32_t NumMannualFiltered = 0;
    int32_t NumMannualFilteredAsked = 0;

    // The record at view index i.
    TqdRecord& operator[](ViewIndex i) const { return GetRecordByOriginalIndex(ViewToOriginal(i)); }
    // The same for a view index that comes in as a plain number (the graph,
    // scripts and the tests still count rows in ints).
    TqdRecord& operator[](int i) const { return (*this)[ViewIndex(i)]; }
    TqdRecord& GetRecordByOriginalIndex(OriginalIndex j) const;
    // The block holding j and j's offset in it; null when none holds it.
    TqTblock* FindTblock(OriginalIndex j, int* offset) const;
    OriginalIndex ViewToOriginal(ViewIndex i) const
    {
        if (!FilterOn) return OriginalIndex(i.get());
        if (i.get() < 0 || static_cast<size_t>(i.get()) >= Filtered.size()) RecordCrash(i.get());
        return OriginalIndex(Filtered[static_cast<size_t>(i.get())]);
    }
    // The view index of original index j, None when the filter hides it or
    // no record has it.
    ViewIndex OriginalToView(OriginalIndex j) const;
    // Without a filter the rows in view are the records in block order: the
    // row of original index j then, for walks over the blocks that must not
    // pay a lookup per record. Only while FilterOn is false.
    static ViewIndex UnfilteredView(OriginalIndex j) { return ViewIndex(j.get()); }

    // Appends a fresh record. A load appends millions, so the common case (a
    // never-used slot left in the last block) stays inline, and asks for the
    // memory of the slot APPEND_AHEAD on; the rest (a full block, a reused
    // slot, an assertion) is AppendRecord.
    TqdRecord* NewRecord()
    {
        TqTblock* last = Blocks.back();
        if (FilterOn || last->Count != last->Touched || last->Count == TqTblock::SIZE) return AppendRecord();
        Changed = true;
        TqdRecord* r = &last->Records[last->Count];
        if (last->Count + APPEND_AHEAD < TqTblock::SIZE) r[APPEND_AHEAD].PrefetchForWrite();
        last->Touched = ++last->Count;
        ++RecordCount;
        ++Size;
        r->ResetLinks(last);
        return r;
    }
    // What the user is told when an insert, a paste or a copy cannot get its
    // memory.
    static constexpr const char* NOT_ENOUGH_MEMORY = "Not enough memory";
    // Adding records throws std::bad_alloc when a block cannot be had; the
    // table is then as it was. A copy gets every block it may need before
    // the first record, so a failed one copies nothing.
    TqdRecord* InsertRecord(int i);
    void DelRecord(int i);
    void DelRecords();
    int CopyAllRecords(TqTable& dest, int pos) const;
    int CopySelectedRecords(TqTable& dest, unsigned* kinds, int nkinds, int pos) const;
    // Maps ahead the blocks that n more records need, appended or inserted
    // anywhere; throws std::bad_alloc (nothing kept) when they cannot be had.
    // Blocks not used stay until DropReserve.
    void ReserveRecords(int n);
    void DropReserve();
    void ReformatTableData();
    void NormalizeTimeOn(ViewIndex i);
    void NormalizeTimeOff();
    bool IsEditable() const { return Prefs.Editable && !FilterOn; }
    void SatelliteSet(TqTable* t);
    void AuxTreeRebuild();
    TqTable* CreateFuncTable();

    // Selections (TqTable_select.cpp).
    void RecordSelectHelper(int i, TqdRecord& rec, unsigned kind);
    void RecordDeselectHelper(int i, TqdRecord& rec);
    void RecordSelectOrReselectHelper(int i, TqdRecord& rec, unsigned kind);
    void SelRangeSet(int first, int last, bool on, unsigned kind);
    int SelRangeGetNextBoundary() const;
    int SelRangeGetPrevBoundary() const;
    void SelectAll(unsigned kind);
    void ClearSelections();

    // Bookmarks (TqTable_bookmark.cpp).
    void BookmarkSet(int i, bool on);
    void BookmarkSetHelper(TqdRecord& rec, int i);
    TqTableBkmark* BookmarkGetHelper(int i, bool forward) const;
    TqTableBkmark* BookmarkFindNearest(int64_t time) const;
    void ClearBookmarks();

    // Filter (TqTable_filter.cpp). Results: rows in the filter, -5 when a
    // filter is on already, -4 when nothing is selected, -3 when rows are
    // selected (FilterOnRows).
    int Selected2Filter();
    // Turns on the filter of the given original indices (ascending, below
    // the record count): the last step of a search filter.
    int FilterOnRows(const std::vector<OriginalIndex>& rows);
    void ManualFilterPrepare(int n, bool addSelected);
    // Adds original index j; false (with a warning) when j is not above the
    // last one added, not below the record count, or the capacity is used up.
    bool ManualFilterAdd(OriginalIndex j);
    bool ManualFilterUpdateSelRange(int first, int last);
    int ManualFilter();
    void FilterBookmarkMoveToHidden(TqTableBkmarks& visible);
    void ClearFilter();

    // List-file metadata (TqTable_serialize.cpp). The data are little-endian
    // u32 words; what is read is validated against the table and a bad entry
    // skipped with a warning.
    const int32_t* SerializeFiltered(int& size) const;
    std::vector<uint32_t> SerializeBookmarks() const;
    std::vector<uint32_t> SerializeSelections() const;
    // false when the filter is refused (the table keeps no filter).
    bool DeserializeFiltered(const char* data, int64_t size);
    // viewRefused: the filter these data were written under was refused, so
    // indices of shown rows mean nothing and hidden ones become visible.
    // Both are false when anything read had to be left out.
    bool DeserializeBookmarks(const char* data, int64_t size, bool viewRefused);
    bool DeserializeSelections(const char* data, int64_t size);

    FIELDFORMAT Format(int f) const { return Prefs.Fields.format[f]; }
    void SetVersion(const char* text);
    int BlockCount() const { return static_cast<int>(Blocks.size()); }
    TqTblock* FirstBlock() const { return Blocks.front(); }
    // Where new blocks take their records from while a load fills the table
    // (null: each block maps its own). The source must outlive its use.
    void SetBlockSource(TqBlockSource* source) { BlockSource = source; }
    TqBlockSource* GetBlockSource() const { return BlockSource; }

    // Graphs open over this table (graph tab): while one is, its rows keep
    // still, so code that holds only the table refuses row changes.
    int OpenGraphs() const { return OpenGraphCount; }
    void GraphOpened() { ++OpenGraphCount; }
    void GraphClosed()
    {
        if (OpenGraphCount > 0) --OpenGraphCount;
    }

private:
    // How far ahead an append asks for the memory of a slot: a load takes
    // about a tenth of a microsecond a record, and memory answers in less
    // than a microsecond.
    static constexpr int APPEND_AHEAD = 8;
    void SelectionTouched()
    {
        ++SelectionChanges;
        MarksChanged = true;
    }
    void BookmarksTouched()
    {
        ++BookmarkChanges;
        MarksChanged = true;
    }
    // Rows moved or vanished under both kinds of marks.
    void MarksMoved()
    {
        SelectionTouched();
        BookmarksTouched();
    }

    bool Partial = false;
    SourceFile Source;
    int OpenGraphCount = 0;
    char TitleBuf[TITLE_CAPACITY + 1];
    char PathBuf[1100];
    Halvo::StrBase TitleStr;
    Halvo::StrBase PathStr;
    std::vector<TqTblock*> Blocks; // in index order; Next links the same list
    mutable size_t CurBlock = 0;
    TqBlockSource* BlockSource = nullptr;
    std::vector<void*> Reserve; // record mappings of ReserveRecords not yet used
    char VersionText[TqdProt::LEN_STRFIELDS] = {};
    bool HasVersion = false;

    size_t FindBlockIndex(OriginalIndex j) const;
    TqTblock* InsertBlockAfter(size_t at, OriginalIndex first);
    TqdRecord* AppendRecord();
    void ShiftFirsts(size_t from, int delta);
    void CopyInto(TqTable& dest, const TqdRecord& src, int& pos) const;
    void RebaseTimes(int64_t delta, bool add);
    bool OutlineUses(int f) const { return AuxTree.Field1 == f || AuxTree.Field2 == f; }
    [[noreturn]] void RecordCrash(int j) const;
    [[noreturn]] void SelectionInconsistency(int i) const;

    // The ranges around unselected view row i: the last one before it and the
    // first one after it (either null).
    void RangesAround(int i, TqTableRange*& before, TqTableRange*& after) const;
    void LinkRows(TqTableRange* range, int first, int last) const;
    // The visible bookmark before view row i, which has none, or null.
    TqTableBkmark* BookmarkBefore(int i) const;
    void RemoveBookmark(TqdRecord& rec);
    void FreeFilter();
    bool ManualPending = false; // between ManualFilterPrepare and ManualFilter
    // Makes the selection follow the rows into Filtered: selected rows in
    // view keep their kind at their positions, the others are deselected.
    void SelectionToFiltered();
    // Renumbers the visible bookmarks of the records in Filtered to their
    // positions and hides the others; the current row follows its record,
    // else becomes row 0 (-1 in an empty view; unchanged when unset and
    // keepUnset).
    void ApplyFilter(bool keepUnset);
    void DeleteRowsOfSelection();
    void EndEmptyFilter();
    void MoveSelectionsForInsert(int i);
};
