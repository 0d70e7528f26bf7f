#include "TqdRecord.h"

#include "TqTable.h"
#include "TqTblock.h"

#include "str.h"

#include <cstring>

TqTable& TqdRecord::Table() const
{
    return *Block->Owner;
}

const char* TqdRecord::DisplayText(int f, char* buf) const
{
    // A string needs no formats: the block lies at the far end of the
    // record, and loops over many rows would pay a cache line for nothing.
    if (!ShowsNumber(f)) return TqdMsg::DisplayText(f, nullptr, buf);
    const TqTable& t = *Block->Owner;
    if (f == FIELD_TIME && t.RelativeTime && !fieldRelativeTimeFits(Time, t.Prefs.Time0))
    {
        strcpy(buf, Halvo::StrBase::TIME_OUT_OF_RANGE);
        return buf;
    }
    return TqdMsg::DisplayText(f, t.Prefs.Fields.format, buf);
}

const char* TqdRecord::DisplayString(int f) const
{
    return DisplayText(f, ShowsNumber(f) ? Halvo::autostrGet() : nullptr);
}

namespace
{

void applyTimeOrigin(TqTable& t, TqdRecord& r, bool onlyRecord)
{
    if (t.RelativeTime)
    {
        if (onlyRecord)
        {
            t.Prefs.Time0Index = 0;
            t.Prefs.Time0 = static_cast<int64_t>(r.Time);
            if (TqTable::Tq.Passes(1))
            {
                char text[FIELDTEXT_MAX + 8];
                fieldTimeText(t.Prefs.Time0, 3, text);
                Halvo::TQ::Print(TqTable::Tq, t.TraceKey, 1, "ProcessLine4Client", "Time0 set to %s", text);
            }
        }
        r.Time -= static_cast<uint64_t>(t.Prefs.Time0);
    }
    else if (onlyRecord && t.Prefs.Time0Index < 0)
        t.Prefs.Time0 = static_cast<int64_t>(r.Time);
}

void nameProcess(TqTable& t, TqdRecord& r)
{
    if (r.SlotString(TQFLD_PNAME)[0])
    {
        t.Pids.Add(r.Pid, r.SlotString(TQFLD_PNAME));
        return;
    }
    if (const char* known = t.Pids.FindName(r.Pid))
    {
        // a full string area: the number, as for the thread's name below
        if (r.InsertOptField(TQFLD_PNAME, known))
            r.ResetStringField(FIELD_PNAME);
        else
            r.ShareDisplayString(FIELD_PNAME, FIELD_PID);
        return;
    }
    r.ShareDisplayString(FIELD_PNAME, FIELD_PID);
    char text[FIELDTEXT_MAX];
    t.Pids.Add(r.Pid, r.DisplayText(FIELD_PID, text), true);
}

TqTid* nameThread(TqTable& t, TqdRecord& r)
{
    if (r.SlotString(TQFLD_TNAME)[0]) return t.Tids.AddNewData(r.Tid, r.SlotString(TQFLD_TNAME));
    // A record whose string area is full (a long text) has no room for the
    // name: it shows its number, as a thread never named does, rather than
    // an empty name that the outline would take for another thread.
    if (TqTid* known = t.Tids.Find(r.Tid))
    {
        if (r.InsertOptField(TQFLD_TNAME, known->Name))
            r.ResetStringField(FIELD_TNAME);
        else
            r.ShareDisplayString(FIELD_TNAME, FIELD_TID);
        return known;
    }
    if (t.Satellite)
        if (TqTid* other = t.Satellite->Tids.Find(r.Tid))
        {
            if (r.InsertOptField(TQFLD_TNAME, other->Name))
                r.ResetStringField(FIELD_TNAME);
            else
                r.ShareDisplayString(FIELD_TNAME, FIELD_TID);
            return t.Tids.AddNewData(r.Tid, other->Name);
        }
    r.ShareDisplayString(FIELD_TNAME, FIELD_TID);
    char text[FIELDTEXT_MAX];
    return t.Tids.AddNewData(r.Tid, r.DisplayText(FIELD_TID, text));
}

void findVersion(TqTable& t, const TqdRecord& r)
{
    const char* colon = strchr(r.DisplayString(FIELD_TEXT), ':');
    if (!colon)
    {
        t.SetVersion(nullptr);
        Halvo::TQ::Warning(TqTable::Tq, t.TraceKey, TQ_FILE_NAME, __LINE__, "ProcessLine4Client",
                           "TQFLAGS_VERINFO bit set, but no version found");
        return;
    }
    t.SetVersion(colon + 1);
    Halvo::TQ::Print(TqTable::Tq, t.TraceKey, 1, "ProcessLine4Client", "Version found: %s", t.Version());
}

// Call depth and error code of a freshly read record on its thread.
void followCalls(TqdRecord& r, TqTid* thread)
{
    if (!thread)
    {
        r.Error = TqdRecord::TidListBroken;
        r.Nest = 0;
        return;
    }
    if (r.IsFuncLeave())
    {
        if (thread->Overflow > 0)
        {
            // the enter of this leave never reached the stack
            --thread->Overflow;
            r.Nest = TQ_CALLSTACK;
        }
        else
        {
            r.Nest = static_cast<uint16_t>(thread->Depth);
            r.Error = thread->FuncLeave(&r);
        }
    }
    else if (r.Flags & TQFLAGS_FUNCS)
    {
        if (thread->Depth < TQ_CALLSTACK)
            thread->FuncEnter(r);
        else
        {
            ++thread->Overflow;
            r.Error = TqdRecord::FuncStackOverflown;
        }
        r.Nest = static_cast<uint16_t>(thread->Depth);
    }
    else
        r.Nest = static_cast<uint16_t>(thread->Depth);
    if (thread->RollsBack(r)) r.Error = TqdRecord::TidTimeRollback;
}

} // namespace

void TqdRecord::ProcessLine4Client(bool again)
{
    ProcessLine4Client(again, Table().Size == 1);
}

void TqdRecord::ProcessLine4Client(bool again, bool onlyRecord)
{
    TqTable& t = Table();
    applyTimeOrigin(t, *this, onlyRecord);
    ConstructStrings(!again, t.Prefs.Fields.format);
    if (Flags & (TQFLAGS_FUNCS | TQFLAGS_FUNCE)) ShareDisplayString(FIELD_TEXT, FIELD_FUNC);
    if (Flags & TQFLAGS_PROCLIST) t.Pids.ScanForNewData(DisplayString(FIELD_TEXT));
    if (Flags & TQFLAGS_THREADLIST) t.Tids.ScanForNewData(DisplayString(FIELD_TEXT));
    nameProcess(t, *this);
    TqTid* thread = nameThread(t, *this);
    if (Flags & TQFLAGS_VERINFO) findVersion(t, *this);
    if (!again)
    {
        followCalls(*this, thread);
    }
    t.LastProcessed = this;
    t.AuxTree.AddRecord(*this, thread ? &thread->Outline : nullptr);
}
