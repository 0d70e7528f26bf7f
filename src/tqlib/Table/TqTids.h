#pragma once
// Per-thread and per-process state of a table: names, the call stack of open
// function enters while records are processed, and the profiler's call trees.

#include "AuxTree.h"
#include "TableIndex.h"
#include "maporder.h"

#include <cstdint>
#include <vector>

class FuncNode;
class TqdRecord;

constexpr int TQ_NAME_MAX = 14;
constexpr int TQ_CALLSTACK = 50;
constexpr int TQ_MAX_THREADS = 1024;

// Copies name up to the first ',' and at most 14 characters.
void tqCopyName(char (&out)[TQ_NAME_MAX + 1], const char* name);

// An open function enter while records are processed. Rows inserted or
// deleted in between move records, so the enter is kept by its original index
// and recognised there before it is touched again; its name and time stay
// here for a leave whose enter has moved or gone. While the table has not been
// reshaped since, the enter is reached by its pointer: a load post-processes
// on a thread of its own while the block list still grows.
struct TqOpenCall
{
    TqdRecord* Record;
    uint64_t Reshapes; // the table's count of reshaping edits at the enter
    OriginalIndex Index;
    uint32_t Seq;
    uint32_t Line;
    uint64_t Tid;
    uint64_t Time; // absolute, so that a change of the time origin does not matter
    uint64_t FuncHash;
};

class TqTid
{
public:
    uint64_t TID;
    uint32_t Index; // position in the order of arrival
    char Name[TQ_NAME_MAX + 1] = {};
    // open function enters while records are processed
    TqOpenCall Stack[TQ_CALLSTACK] = {};
    int32_t Depth = 0;
    // enters beyond the stack, used up by the leaves that follow
    int32_t Overflow = 0;
    // absolute time of the thread's last processed record (a value, not a
    // pointer: the record may move or be deleted before the next one comes)
    uint64_t LastTime = 0;
    bool HasLast = false;
    AuxTreeMemo Outline; // where the thread's last record was filed
    // profiler: the call tree and its own stack, apart from the processing
    // stack, so that profiling never disturbs later post-processing
    FuncNode* CallTree = nullptr;
    // the root and the calls post-processing follows, 50 deep
    static constexpr int PROF_STACK = TQ_CALLSTACK + 1;
    FuncNode* ProfStack[PROF_STACK] = {};
    int32_t ProfDepth = 0;
    int32_t ProfOverflow = 0;

    TqTid(uint64_t tid, uint32_t index) : TID(tid), Index(index) {}
    TqTid(const TqTid&) = delete;
    TqTid& operator=(const TqTid&) = delete;
    ~TqTid();

    // Pushes a function enter record (the stack has room).
    void FuncEnter(TqdRecord& enter);
    // Pops the innermost open enter for a leave record; returns its error
    // code; with fill, both records of a matching pair get its ETIME (the
    // enter only while it is still where it was).
    uint32_t FuncLeave(TqdRecord* leave, bool fill = true);
    // Whether r is earlier than the thread's last record; r becomes the last.
    bool RollsBack(const TqdRecord& r);
    void ProfilerFuncEnter(TqdRecord* enter);
    void ProfilerFuncLeave();
    void CleanProfilerData(bool restart);
};

class TqTids : public Halvo::MapOrdered<TqTid, TQ_MAX_THREADS>
{
public:
    // The thread of tid, named name (or its decimal text when null); null
    // with one warning per table when the list is full.
    TqTid* AddNewData(uint64_t tid, const char* name);
    TqTid* ScanForNewData(const char* text);
    void CleanProfilerData(bool restart);
    // Threads refused because the list was full (their records are counted).
    int Refused = 0;

private:
    TqTid* Named(TqTid* t, uint64_t tid, const char* name);
};

struct TqPid
{
    char Name[TQ_NAME_MAX + 1] = {};
    // the name is only the PID's own text, shown until a real name is learned
    bool Placeholder = false;
};

class TqPids
{
public:
    // The name of pid, or null.
    const char* Find(uint64_t pid) const;
    // The name of pid when a real one is known, else null.
    const char* FindName(uint64_t pid) const;
    // Enters pid with name unless it is known by a real name; returns its
    // name (valid until the next process is entered). A placeholder stands
    // for a process whose name is not known yet.
    const char* Add(uint64_t pid, const char* name, bool placeholder = false);
    const char* ScanForNewData(const char* text);
    int Length() const { return Count; }

private:
    // Open addressing over one flat array: logs of busy systems carry tens of
    // thousands of processes, and a lookup is then one cache miss, not a walk
    // through scattered nodes.
    struct Slot
    {
        uint64_t Pid = 0;
        TqPid Entry;
        bool Used = false;
    };
    std::vector<Slot> Slots;
    int Count = 0;
    // recent lookups, direct-mapped by PID: the same few processes repeat
    static constexpr int CACHE = 16;
    mutable const Slot* Cache[CACHE] = {};

    Slot* Lookup(uint64_t pid) const;
    Slot* Place(uint64_t pid);
    void Grow();
};
