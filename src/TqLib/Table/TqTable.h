#pragma once
// The record store of one document: record blocks, preferences, time origin,
// process and thread lists with the profiler data, and the outline tree.
// Shared by reference count.

#include "AuxTree.h"
#include "PrefTqTable.h"
#include "TqTblock.h"
#include "TqTids.h"
#include "TqdRecord.h"
#include "str.h"
#include "tq.h"

#include <cstdint>
#include <vector>

class TqTableRange;

class TqTable
{
public:
    static Halvo::TQCLASS Tq; // "TABLE"

    TqTable(const char* path, const char* title, const PrefTqTable& prefs);
    TqTable(const TqTable&) = delete;
    TqTable& operator=(const TqTable&) = delete;
    ~TqTable();

    void AddRef() { ++RefCount; }
    // Drops one reference; the last one deletes the table.
    void Release();
    int32_t RefCount = 1;

    // The text after the ':' of the last version record, or null. The table
    // keeps its own copy, so moving or deleting that record does not matter.
    const char* Version() const { return HasVersion ? VersionText : nullptr; }

    PrefTqTable Prefs;
    const char* Title() const { return TitleStr.Str; }
    const char* Path() const { return PathStr.Str; }
    int32_t RecordCount = 0;
    int32_t Size = 0;
    bool Changed = false;
    bool RelativeTime = false;
    bool FilterOn = false;
    int32_t NumSelected = 0;
    TqTids Tids;
    TqPids Pids;
    AuxTreeList AuxTree;
    TqdRecord* LastProcessed = nullptr;
    TqTable* Satellite = nullptr;
    uint64_t TraceKey;

    TqdRecord& operator[](int i) const { return GetRecordByOriginalIndex(ViewToOriginal(i)); }
    TqdRecord& GetRecordByOriginalIndex(int j) const;
    TqTblock* FindTblock(int j, int* offset) const;
    int ViewToOriginal(int i) const { return i; }

    TqdRecord* NewRecord();
    TqdRecord* InsertRecord(int i);
    void DelRecord(int i);
    void DelRecords();
    int CopyAllRecords(TqTable& dest, int pos) const;
    int CopySelectedRecords(TqTable& dest, unsigned* kinds, int nkinds, int pos) const;
    void ReformatTableData();
    void NormalizeTimeOn(int i);
    void NormalizeTimeOff();
    bool IsEditable() const { return Prefs.Editable && !FilterOn; }
    void SatelliteSet(TqTable* t);
    void AuxTreeRebuild();
    TqTable* CreateFuncTable();

    FIELDFORMAT Format(int f) const { return Prefs.Fields.format[f]; }
    void SetVersion(const char* text);
    int BlockCount() const { return static_cast<int>(Blocks.size()); }
    TqTblock* FirstBlock() const { return Blocks.front(); }

private:
    char TitleBuf[50];
    char PathBuf[1100];
    Halvo::StrBase TitleStr;
    Halvo::StrBase PathStr;
    std::vector<TqTblock*> Blocks; // in index order; Next links the same list
    mutable size_t CurBlock = 0;
    char VersionText[TqdProt::LEN_STRFIELDS] = {};
    bool HasVersion = false;

    size_t FindBlockIndex(int j) const;
    TqTblock* InsertBlockAfter(size_t at, int32_t first);
    void ShiftFirsts(size_t from, int delta);
    void CopyInto(TqTable& dest, const TqdRecord& src, int& pos) const;
    void RebaseTimes(int64_t delta, bool add);
    bool OutlineUses(int f) const { return AuxTree.Field1 == f || AuxTree.Field2 == f; }
    [[noreturn]] void RecordCrash(int j) const;
};
