/*
 * Keeps names of threads and processes by id and, per thread, pairs function enter and leave
 * records and builds a call tree for profiling. FuncLeave uses Stack for elapsed times, while the
 * profiler methods follow the tree with a separate ProfStack. CleanProfilerData(true) puts the
 * root on ProfStack, and ProfilerFuncEnter needs it there to find a parent.
 */
#include "TqTids.h"

#include "FuncNode.h"
#include "TqTable.h"
#include "TqdRecord.h"
#include "str.h"
#include "tq.h"

#include <cstring>

// A comma ends the name, so "main,5" gives "main"; a null name gives an empty one, and a long one
// is cut to TQ_NAME_MAX characters.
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

uint32_t TqTid::FuncLeave(TqdRecord* leave)
{
    if (Depth == 0) return TqdRecord::FuncLeaveUnexpected;
    // The enter record is popped even if the names then differ, so a mismatch uses up one level.
    TqdRecord* enter = Stack[--Depth];
    if (strcmp(leave->SlotString(TQFLD_FUNC), enter->SlotString(TQFLD_FUNC)) != 0)
        return TqdRecord::FuncLeaveNameIncorrect;
    // Unsigned 32-bit subtraction survives a wrap of the time: enter 0xFFFFFFF0 and leave 0x10
    // give 0x20.
    const uint32_t elapsed = static_cast<uint32_t>(leave->Time) - static_cast<uint32_t>(enter->Time);
    leave->ETime = elapsed;
    enter->ETime = elapsed;
    return TqdRecord::NoErrors;
}

void TqTid::ProfilerFuncEnter(TqdRecord* enter)
{
    FuncNode* parent = ProfStack[ProfDepth - 1];
    const char* name = enter->SlotString(TQFLD_FUNC);
    FuncNode* callee = parent->FindCallee(name);
    if (callee)
    {
        if (callee->Record->Count < 0xFFFF) ++callee->Record->Count;
    }
    else
    {
        enter->Count = 1;
        callee = parent->AddCallee(name, enter);
    }
    // Calls too deep for the stack are only counted, so that their leaves are used up before a
    // stacked level is popped. Meanwhile the deepest stacked node stays the parent.
    if (ProfDepth < TQ_CALLSTACK)
        ProfStack[ProfDepth++] = callee;
    else
        ++ProfOverflow;
}

void TqTid::ProfilerFuncLeave()
{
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
        // Only the first refusal is reported; later ones are just counted.
        if (Refused++ == 0)
            Halvo::TQ::Warning(TqTable::Tq, 0, TQ_FILE_NAME, __LINE__, __func__, "TqTids list is full");
        return nullptr;
    }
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
size_t pidSlot(uint64_t pid)
{
    // The top four bits of the product pick one of 16 slots: pid 1 gives 9 and pid 2 gives 3, so
    // neighbouring pids spread out.
    return static_cast<size_t>((pid * 0x9E3779B97F4A7C15ull) >> 60);
}
} // namespace

TqPid* TqPids::Lookup(uint64_t pid) const
{
    Cached& c = Cache[pidSlot(pid)];
    if (c.Entry && c.Pid == pid) return c.Entry;
    auto it = Map.find(pid);
    if (it == Map.end()) return nullptr;
    // The slot keeps the address of the map's entry, so entries must stay in place while the cache
    // refers to them.
    c = Cached{pid, const_cast<TqPid*>(&it->second)};
    return c.Entry;
}

const char* TqPids::Find(uint64_t pid) const
{
    const TqPid* p = Lookup(pid);
    return p ? p->Name : nullptr;
}

const char* TqPids::FindName(uint64_t pid) const
{
    const TqPid* p = Lookup(pid);
    return p && !p->Placeholder ? p->Name : nullptr;
}

const char* TqPids::Add(uint64_t pid, const char* name, bool placeholder)
{
    TqPid* entry = Lookup(pid);
    if (!entry)
    {
        entry = &Map.emplace(pid, TqPid()).first->second;
        Cache[pidSlot(pid)] = Cached{pid, entry};
        tqCopyName(entry->Name, name);
        entry->Placeholder = placeholder;
    }
    else if (entry->Placeholder && !placeholder)
    {
        // The real name overwrites the placeholder in place, so pointers returned earlier show it
        // too. Once an entry has a real name, later calls leave it alone.
        tqCopyName(entry->Name, name);
        entry->Placeholder = false;
    }
    return entry->Name;
}

const char* TqPids::ScanForNewData(const char* text)
{
    uint64_t pid = 0;
    const char* name = TqdMsg::ScanText4KeyName(text, &pid);
    return name ? Add(pid, name) : nullptr;
}
