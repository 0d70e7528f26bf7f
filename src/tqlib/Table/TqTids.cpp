/*
 * Follows function calls per thread and keeps the names of threads and processes. An enter record
 * is pushed on its thread's stack with enough copied data for the matching leave to be checked and
 * timed even if the enter's record has since moved. The profiler walks a second stack of its own,
 * whose entries point into a call tree owned by the thread. Process names sit in a hash table with
 * a small cache of pointers in front, which must be emptied whenever the table is reallocated.
 */
#include "TqTids.h"

#include "FuncNode.h"
#include "TqTable.h"
#include "TqTblock.h"
#include "TqdRecord.h"
#include "str.h"
#include "tq.h"

#include <cstring>

// A null name gives an empty string. The index stops at TQ_NAME_MAX at the latest, which leaves
// room for the terminator.
void tqCopyName(char (&out)[TQ_NAME_MAX + 1], const char* name)
{
    int n = 0;
    if (name)
        for (; n < TQ_NAME_MAX && name[n] && name[n] != ','; ++n)
            out[n] = name[n];
    out[n] = 0;
}

TqTid::~TqTid()
{
    delete CallTree;
}

namespace
{
// Stands in for the function name when the enter record can no longer be found, so that a leave
// can still be matched.
uint64_t funcHash(const char* s)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (; *s; ++s)
        h = (h ^ static_cast<uint8_t>(*s)) * 0x100000001B3ull;
    return h;
}

// With relative times the origin is added back: a stored 5 with Time0 at 100 gives 105.
uint64_t absoluteTime(const TqdRecord& r)
{
    const TqTable& t = r.Table();
    return t.RelativeTime ? r.Time + static_cast<uint64_t>(t.Prefs.Time0) : r.Time;
}

// The offset comes from pointer arithmetic, so r must be an element of its block's own array, not
// a copy.
OriginalIndex originalIndex(const TqdRecord& r)
{
    return r.Block->IndexAt(static_cast<int>(&r - r.Block->Records));
}

// The enter record of call, when it is still at its original index.
TqdRecord* findEnter(const TqTable& t, const TqOpenCall& call)
{
    TqdRecord* r = nullptr;
    if (call.Reshapes == t.Reshapes)
        r = call.Record;
    else if (call.Index.get() >= 0 && call.Index.get() < t.RecordCount)
        r = &t.GetRecordByOriginalIndex(call.Index);
    if (!r) return nullptr;
    // After a reshape another record may sit at the remembered index, so its identity is compared
    // before it is used.
    const bool same = r->IsFuncEnter() && r->Seq == call.Seq && r->Line == call.Line && r->Tid == call.Tid &&
                      absoluteTime(*r) == call.Time;
    return same ? r : nullptr;
}
} // namespace

void TqTid::FuncEnter(TqdRecord& enter)
{
    TqOpenCall& call = Stack[Depth++];
    call.Record = &enter;
    call.Reshapes = enter.Table().Reshapes;
    call.Index = originalIndex(enter);
    call.Seq = enter.Seq;
    call.Line = enter.Line;
    call.Tid = enter.Tid;
    call.Time = absoluteTime(enter);
    call.FuncHash = funcHash(enter.SlotString(TQFLD_FUNC));
}

uint32_t TqTid::FuncLeave(TqdRecord* leave, bool fill)
{
    if (Depth == 0) return TqdRecord::FuncLeaveUnexpected;
    // The enter is popped before the names are compared, so a leave with the wrong name uses it up
    // too. The entry stays readable until the next push.
    const TqOpenCall& call = Stack[--Depth];
    const char* name = leave->SlotString(TQFLD_FUNC);
    TqdRecord* enter = findEnter(leave->Table(), call);
    const bool same =
        enter ? strcmp(name, enter->SlotString(TQFLD_FUNC)) == 0 : funcHash(name) == call.FuncHash;
    if (!same) return TqdRecord::FuncLeaveNameIncorrect;
    if (!fill) return TqdRecord::NoErrors;
    // Unsigned 32-bit subtraction gives the right difference across a carry: from 0xFFFFFFF0 to
    // 0x100000010 is 32. Longer calls keep only the low 32 bits.
    const uint32_t elapsed = static_cast<uint32_t>(absoluteTime(*leave)) - static_cast<uint32_t>(call.Time);
    leave->ETime = elapsed;
    if (enter) enter->ETime = elapsed;
    return TqdRecord::NoErrors;
}

// The last time is replaced even by an earlier one, so for times 10, 7, 8 only the 7 is reported.
bool TqTid::RollsBack(const TqdRecord& r)
{
    const uint64_t time = absoluteTime(r);
    const bool earlier = HasLast && static_cast<int64_t>(LastTime) > static_cast<int64_t>(time);
    LastTime = time;
    HasLast = true;
    return earlier;
}

void TqTid::ProfilerFuncEnter(TqdRecord* enter)
{
    // Calls deeper than post-processing follows have no known caller in the
    // tree: they are counted, so that their leaves do not pop real calls,
    // and not filed under the deepest call that fits.
    if (ProfDepth == PROF_STACK)
    {
        ++ProfOverflow;
        return;
    }
    // CleanProfilerData(true) must have run first: it puts the root at the bottom of the stack, so
    // that there is a parent here.
    FuncNode* parent = ProfStack[ProfDepth - 1];
    const char* name = enter->SlotString(TQFLD_FUNC);
    FuncNode* callee = parent->FindCallee(name);
    if (callee)
    {
        // The count lives in the record of the node and stops at 0xFFFF instead of wrapping to 0.
        if (callee->Record->Count < 0xFFFF) ++callee->Record->Count;
    }
    else
    {
        enter->Count = 1;
        callee = parent->AddCallee(name, enter);
    }
    ProfStack[ProfDepth++] = callee;
}

void TqTid::ProfilerFuncLeave()
{
    // The calls that did not fit are the innermost, so their leaves come first and use up the
    // overflow before a real entry is popped.
    if (ProfOverflow > 0)
        --ProfOverflow;
    else if (ProfDepth > 1)
        --ProfDepth; // the root is never popped
}

void TqTid::CleanProfilerData(bool restart)
{
    delete CallTree;
    CallTree = nullptr;
    ProfDepth = 0;
    ProfOverflow = 0;
    if (restart)
    {
        CallTree = new FuncNode;
        ProfStack[ProfDepth++] = CallTree;
    }
}

TqTid* TqTids::Named(TqTid* t, uint64_t tid, const char* name)
{
    if (!t)
    {
        if (Refused++ == 0)
            Halvo::TQ::Warning(TqTable::Tq, 0, TQ_FILE_NAME, __LINE__, __func__, "TqTids list is full");
        return nullptr;
    }
    // The name is written whether or not the thread was new, so a later name replaces an earlier
    // one.
    if (name)
        tqCopyName(t->Name, name);
    else
    {
        char digits[24];
        Halvo::StrBase::u64tostr(tid, digits);
        tqCopyName(t->Name, digits);
    }
    return t;
}

TqTid* TqTids::AddNewData(uint64_t tid, const char* name)
{
    bool isNew = false;
    return Named(Insert(tid, isNew), tid, name);
}

TqTid* TqTids::ScanForNewData(const char* text)
{
    uint64_t tid = 0;
    const char* name = TqdMsg::ScanText4KeyName(text, &tid);
    if (!name) return nullptr;
    bool isNew = false;
    return Named(Insert(tid, isNew), tid, name);
}

void TqTids::CleanProfilerData(bool restart)
{
    for (int i = 0; i < Length(); ++i)
        (*this)[i]->CleanProfilerData(restart);
}

namespace
{
size_t pidHash(uint64_t pid)
{
    // The caller's mask keeps only low bits, so the high half is folded into them.
    uint64_t h = pid * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h ^ (h >> 32));
}

size_t cacheSlot(uint64_t pid)
{
    // The top four bits give 0 to 15, which must stay in step with the cache size of 16.
    return static_cast<size_t>((pid * 0x9E3779B97F4A7C15ull) >> 60);
}
} // namespace

TqPids::Slot* TqPids::Lookup(uint64_t pid) const
{
    const Slot*& cached = Cache[cacheSlot(pid)];
    if (cached && cached->Pid == pid) return const_cast<Slot*>(cached);
    if (Slots.empty()) return nullptr;
    const size_t mask = Slots.size() - 1;
    // The probe ends because the table is never more than half full, so a free slot is always met.
    // Masking needs a power-of-two size. Only hits are cached.
    for (size_t i = pidHash(pid) & mask;; i = (i + 1) & mask)
    {
        const Slot& slot = Slots[i];
        if (!slot.Used) return nullptr;
        if (slot.Pid == pid)
        {
            cached = &slot;
            return const_cast<Slot*>(&slot);
        }
    }
}

void TqPids::Grow()
{
    std::vector<Slot> old(Slots.empty() ? 64 : Slots.size() * 2);
    old.swap(Slots);
    // The cached pointers lead into the array just swapped out.
    for (const Slot*& c : Cache)
        c = nullptr;
    const size_t mask = Slots.size() - 1;
    for (const Slot& slot : old)
        if (slot.Used)
        {
            size_t i = pidHash(slot.Pid) & mask;
            while (Slots[i].Used)
                i = (i + 1) & mask;
            Slots[i] = slot;
        }
}

// Does not look for pid, so the caller must know it is absent. With 64 slots the 33rd process
// triggers the growth to 128.
TqPids::Slot* TqPids::Place(uint64_t pid)
{
    // at most half full, so that probe runs stay short
    if (static_cast<size_t>(Count + 1) * 2 > Slots.size()) Grow();
    const size_t mask = Slots.size() - 1;
    size_t i = pidHash(pid) & mask;
    while (Slots[i].Used)
        i = (i + 1) & mask;
    Slot& slot = Slots[i];
    slot.Used = true;
    slot.Pid = pid;
    ++Count;
    Cache[cacheSlot(pid)] = &slot;
    return &slot;
}

const char* TqPids::Find(uint64_t pid) const
{
    const Slot* p = Lookup(pid);
    return p ? p->Entry.Name : nullptr;
}

const char* TqPids::FindName(uint64_t pid) const
{
    const Slot* p = Lookup(pid);
    return p && !p->Entry.Placeholder ? p->Entry.Name : nullptr;
}

// A real name replaces a placeholder once; after that neither kind of name changes it.
const char* TqPids::Add(uint64_t pid, const char* name, bool placeholder)
{
    Slot* slot = Lookup(pid);
    if (!slot)
    {
        slot = Place(pid);
        tqCopyName(slot->Entry.Name, name);
        slot->Entry.Placeholder = placeholder;
    }
    else if (slot->Entry.Placeholder && !placeholder)
    {
        tqCopyName(slot->Entry.Name, name);
        slot->Entry.Placeholder = false;
    }
    return slot->Entry.Name;
}

const char* TqPids::ScanForNewData(const char* text)
{
    uint64_t pid = 0;
    const char* name = TqdMsg::ScanText4KeyName(text, &pid);
    return name ? Add(pid, name) : nullptr;
}
