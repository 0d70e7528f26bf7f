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

// Gives r the name that earlier records told for its process or thread, as
// the table fills images (TqImageFill); its display string shows what r
// then holds in the slot: the name, cut or whole, or nothing.
inline void giveName(const TqTable& t, TqdRecord& r, TQFLD slot, FIELD f, const char* name)
{
    switch (t.ImageFill)
    {
        case TqImageFill::NamesCutToRoom:
            r.InsertOptField(slot, name);
            break;
        case TqImageFill::Nothing:
            break;
    }
    r.ResetStringField(f);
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
        giveName(t, r, TQFLD_PNAME, FIELD_PNAME, known);
        return;
    }
    r.ShareDisplayString(FIELD_PNAME, FIELD_PID);
    char text[FIELDTEXT_MAX];
    t.Pids.Add(r.Pid, r.DisplayText(FIELD_PID, text), true);
}

TqTid* nameThread(TqTable& t, TqdRecord& r)
{
    if (r.SlotString(TQFLD_TNAME)[0]) return t.Tids.AddNewData(r.Tid, r.SlotString(TQFLD_TNAME));
    if (TqTid* known = t.Tids.Find(r.Tid))
    {
        giveName(t, r, TQFLD_TNAME, FIELD_TNAME, known->Name);
        return known;
    }
    if (t.Satellite)
        if (TqTid* other = t.Satellite->Tids.Find(r.Tid))
        {
            giveName(t, r, TQFLD_TNAME, FIELD_TNAME, other->Name);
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

// The call depth of a freshly read record on its thread, and its error
// code; the depth and the durations of calls go into the images only with
// fill (a list file's records keep the ones they were saved with).
uint16_t followCalls(TqdRecord& r, TqTid* thread, bool fill)
{
    if (!thread)
    {
        r.Error = TqdRecord::TidListBroken;
        return 0;
    }
    uint16_t nest = 0;
    if (r.IsFuncLeave())
    {
        if (thread->Overflow > 0)
        {
            // the enter of this leave never reached the stack
            --thread->Overflow;
            nest = TQ_CALLSTACK;
        }
        else
        {
            nest = static_cast<uint16_t>(thread->Depth);
            r.Error = thread->FuncLeave(&r, fill);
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
        nest = static_cast<uint16_t>(thread->Depth);
    }
    else
        nest = static_cast<uint16_t>(thread->Depth);
    if (thread->RollsBack(r)) r.Error = TqdRecord::TidTimeRollback;
    return nest;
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
        const bool fill = t.ImageFill != TqImageFill::Nothing;
        const uint16_t nest = followCalls(*this, thread, fill);
        if (fill) Nest = nest;
    }
    t.LastProcessed = this;
    t.AuxTree.AddRecord(*this, thread ? &thread->Outline : nullptr);
}
