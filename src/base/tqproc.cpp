// Processing of trace messages into TqProt records.
#include "tqproc.h"

#include "conprint.h"
#include "ptq.h"
#include "str.h"
#include "thread.h"
#include "tq.h"

#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <sys/time.h>

namespace Halvo
{

namespace
{

constexpr uint32_t TRUNCATED_AT = 370;
constexpr char TRUNCATED_MARK[] = " TRUNCATED...";
static_assert(TRUNCATED_AT + sizeof(TRUNCATED_MARK) == TqProt::LEN_STRFIELDS);
constexpr int BACKTRACE_FRAMES = 10;

std::atomic<uint32_t> AutostrIndex{0};

// Each tracing thread formats in a ring of its own, so that one thread's
// burst of traces never recycles a buffer another thread is still writing.
// The ring is taken from the heap on a thread's first trace (untouched pages
// cost nothing) and given back when the thread ends; a thread whose ring
// cannot be had uses the shared ring.
// The ring itself is trivially destructible, so it stays usable while the
// thread ends: a destructor that runs after the ring was given back (an
// object of static storage tracing at program exit) finds Buffers null and
// uses the shared ring.
struct ThreadRing
{
    char (*Buffers)[TqProc::AUTOSTR_SIZE] = nullptr;
    uint32_t Next = 0;
    bool Tried = false;
};
thread_local ThreadRing OwnRing;

struct ThreadRingRelease
{
    ~ThreadRingRelease()
    {
        free(OwnRing.Buffers);
        OwnRing.Buffers = nullptr;
    }
};
thread_local ThreadRingRelease OwnRingRelease;

// A forked child keeps the forking thread's cached id, which is its parent's;
// the child's single thread asks again.
thread_local uint64_t CachedTid = 0;
void forgetThreadId()
{
    CachedTid = 0;
}

// Stores a string in the area at pos and moves pos behind its NUL; cut
// silently to what is left. No room left: the slot stays absent.
void appendString(TqProt* rec, uint32_t& pos, TqProt::Slot slot, const char* text)
{
    if (pos >= TqProt::LEN_STRFIELDS) return;
    const size_t room = TqProt::LEN_STRFIELDS - pos - 1;
    const size_t length = strnlen(text, room);
    rec->Offs[slot] = static_cast<uint16_t>(pos);
    memcpy(rec->Str + pos, text, length);
    rec->Str[pos + length] = 0;
    pos += static_cast<uint32_t>(length) + 1;
}

// Expands the format of a message with its argument list into the area.
void appendExpanded(TRMSG* msg, TqProt* rec, uint32_t& pos)
{
    if (pos >= TqProt::LEN_STRFIELDS) return;
    const uint32_t start = pos;
    const uint32_t room = TqProt::LEN_STRFIELDS - start;
    rec->Offs[TqProt::TEXT] = static_cast<uint16_t>(start);
    va_list args;
    va_copy(args, *msg->Args);
    const int length = vsnprintf(rec->Str + start, room, msg->Text, args);
    va_end(args);
    if (length < 0)
    {
        rec->Str[start] = 0;
        pos = start + 1;
        return;
    }
    if (static_cast<uint32_t>(length) < room)
    {
        pos = start + static_cast<uint32_t>(length) + 1;
        return;
    }
    conpOutput("Printed line is too long:");
    conpOutput(msg->Text);
    // The marker ends the text, never an earlier string: when the text starts
    // late, the marker is cut instead.
    const uint32_t mark = start > TRUNCATED_AT ? start : TRUNCATED_AT;
    memcpy(rec->Str + mark, TRUNCATED_MARK, TqProt::LEN_STRFIELDS - 1 - mark);
    rec->Str[TqProt::LEN_STRFIELDS - 1] = 0;
    pos = TqProt::LEN_STRFIELDS;
}

void buildBackTraceHeader(StrBase& line, int frames)
{
    char digits[24];
    StrBase::i64tostr(frames, digits);
    line.Copy("BACKTRACE: ");
    line.Add(digits);
    line.Add(" stack frames: ");
}

void addHex(StrBase& line, uintptr_t value)
{
    char digits[2 * sizeof(value) + 1];
    int n = 0;
    do
    {
        digits[n++] = "0123456789abcdef"[value & 0xf];
        value >>= 4;
    } while (value);
    line.Add("0x");
    while (n > 0)
        line += digits[--n];
}

// "%2d. " and the frame as the C library's symbol texts show it:
// "module(symbol+0xoffset) [0xaddress]".
void buildFrameLine(StrBase& line, int number, void* address)
{
    char digits[24];
    StrBase::i64tostr(number, digits);
    line.Copy(number < 10 ? " " : "");
    line.Add(digits);
    line.Add(". ");
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    Dl_info info;
    if (dladdr(address, &info) && info.dli_fname)
    {
        line.Add(info.dli_fname);
        line += '(';
        if (info.dli_sname) line.Add(info.dli_sname);
        const uintptr_t base = reinterpret_cast<uintptr_t>(info.dli_sname ? info.dli_saddr : info.dli_fbase);
        line += '+';
        addHex(line, at - base);
        line.Add(") ");
    }
    line += '[';
    addHex(line, at);
    line += ']';
}

} // namespace

char TqProc::Autostr[AUTOSTR_COUNT][AUTOSTR_SIZE];

char* TqProc::AutostrGet()
{
    ThreadRing& own = OwnRing;
    if (!own.Tried)
    {
        own.Tried = true;
        own.Buffers = static_cast<char(*)[AUTOSTR_SIZE]>(malloc(sizeof(Autostr)));
        (void)&OwnRingRelease; // registers the release at the thread's end
    }
    if (own.Buffers) return own.Buffers[own.Next++ % AUTOSTR_COUNT];
    const uint32_t index = AutostrIndex.fetch_add(1, std::memory_order_relaxed);
    return Autostr[index % AUTOSTR_COUNT];
}

uint64_t TqProc::CurrentThreadId()
{
    if (CachedTid == 0)
    {
        static const bool forkHook = pthread_atfork(nullptr, nullptr, &forgetThreadId) == 0;
        (void)forkHook;
        CachedTid = THREAD::CurrentId();
    }
    return CachedTid;
}

void TqProc::Stamp(TRMSG* msg)
{
    timeval now;
    gettimeofday(&now, nullptr);
    msg->Sec = now.tv_sec;
    msg->Usec = static_cast<int32_t>(now.tv_usec);
    msg->Tid = CurrentThreadId();
}

int TqProc::Trmsg2Tqprot(TRMSG* msg, TqProt* rec)
{
    rec->Flags = msg->Flags;
    rec->Sync = TqProt::SYNC;
    rec->Reserved = 0;
    rec->Level = msg->Level;
    rec->Time = static_cast<uint64_t>(msg->Sec) * 1000000u + static_cast<uint64_t>(msg->Usec);
    rec->Pid = THREAD::ProcessId;
    rec->Tid = msg->Tid;
    rec->Key = msg->Key;
    rec->Cnt = msg->Cnt;
    rec->Line = msg->Line;
    memset(rec->Offs, 0, sizeof(rec->Offs));
    rec->OptLen = 0;
    rec->Pad = 0;
    rec->Str[0] = 0;
    rec->Str[1] = 0;

    uint32_t pos = 1;
    appendString(rec, pos, TqProt::TQNAME, msg->Name ? msg->Name : "");
    if (msg->File) appendString(rec, pos, TqProt::FILE, msg->File);
    if (msg->Func) appendString(rec, pos, TqProt::FUNC, msg->Func);
    if (msg->Text)
    {
        if (!(msg->Flags & TQFLAGS_FINAL) && msg->Args)
            appendExpanded(msg, rec, pos);
        else
            appendString(rec, pos, TqProt::TEXT, msg->Text);
    }
    rec->OptLen = static_cast<uint16_t>(pos);
    return static_cast<int>(TqProt::LEN_HEADER + pos);
}

void TqProc::Process(TRMSG* msg)
{
    msg->Cnt = TQ::CntMsg.fetch_add(1, std::memory_order_relaxed);
    TqProt rec;
    const int length = Trmsg2Tqprot(msg, &rec);
    PTQ::OutputLine(msg->Mask, length, &rec);
}

void TqProc::Process_sys(TRMSG* msg)
{
    msg->Cnt = TQ::CntMsg.fetch_add(1, std::memory_order_relaxed);
    TqProt rec;
    Trmsg2Tqprot(msg, &rec);
    StrBase line(AutostrGet(), AUTOSTR_MAXLEN);
    Tqprot2DispString(&rec, line, "TID", "TQ>>", 0);
    conpOutput(line.Str);
}

void TqProc::PrimeBackTrace()
{
    void* frames[BACKTRACE_FRAMES];
    backtrace(frames, BACKTRACE_FRAMES);
    Dl_info info;
    dladdr(frames[0], &info);
}

void TqProc::StackBackTrace()
{
    void* frames[BACKTRACE_FRAMES];
    const int count = backtrace(frames, BACKTRACE_FRAMES);
    char buffer[AUTOSTR_SIZE];
    StrBase line(buffer, AUTOSTR_MAXLEN);
    buildBackTraceHeader(line, count);
    TQ::Traces(TQ::Sys, 0, line.Str);
    for (int i = 0; i < count; ++i)
    {
        buildFrameLine(line, i, frames[i]);
        TQ::Traces(TQ::Sys, 0, line.Str);
    }
}

} // namespace Halvo
