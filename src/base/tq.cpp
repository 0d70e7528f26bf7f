// The trace calls, the class list and the set-up of the trace client.
#include "tq.h"

#include "conprint.h"
#include "thread.h"
#include "timer.h"
#include "tqproc.h"
#include "trdata.h"

#include <climits>
#include <cstdarg>
#include <cstdio>

namespace Halvo
{

// Turns each trace call into a TRMSG on the caller's stack and hands it to the class's Proc before
// returning. The public calls pack level, channel mask, flags and origin into a Call; sendText
// then takes finished text, while sendFormatted prints into a buffer of the trace ring. Classes
// form a linked list headed by ListTqc, which the bulk setters walk. Sys starts with
// TqProc::Process_sys as its Proc; Init switches it to TqProc::Process and restarts the list, so
// it has to run before other classes are constructed.
TQCLASS TQ::Sys("SYS", &TqProc::Process_sys);
TQCLASS* TQ::ListTqc = nullptr;
int32_t TQ::DefLevel = 0;
std::atomic<uint32_t> TQ::CntMsg{0};

namespace
{

// Or-ed into the class mask by Trace, Traces, Warning, Error and Assert, so their records carry
// this bit even when the class's own mask lacks it.
constexpr uint32_t CONSOLE = 1;

// Saturates instead of letting the cast wrap: level 300 becomes 127, where a plain cast would give
// 44.
int8_t clampLevel(int level)
{
    if (level < SCHAR_MIN) return SCHAR_MIN;
    if (level > SCHAR_MAX) return SCHAR_MAX;
    return static_cast<int8_t>(level);
}

// What sets one trace call apart from another: its level, channels and
// record flags, and the place it was made from (absent for most calls).
struct Call
{
    int Level;
    uint32_t Mask;
    uint32_t Flags;
    const char* Func = nullptr;
    const char* File = nullptr;
    int Line = 0;
};

// Leaves Text to the two senders. File and Func are stored as bare pointers, so the strings must
// stay valid while Proc handles the record.
void begin(TRMSG& msg, const TQCLASS& c, uint64_t key, const Call& call)
{
    TqProc::Stamp(&msg);
    msg.Mask = call.Mask;
    msg.Level = clampLevel(call.Level);
    msg.Flags = static_cast<uint16_t>(call.Flags);
    msg.Name = c.Self->Name;
    msg.Key = key;
    msg.File = call.File;
    msg.Line = static_cast<uint32_t>(call.Line);
    msg.Func = call.Func;
}

// printf-style into the next buffer of the trace ring, cut at its size.
const char* formatText(const char* fmt, va_list args)
{
    // FuncsOut and CtrlTrace accept a null format; the record then has no text and no ring buffer
    // is taken.
    if (!fmt) return nullptr;
    char* buffer = TqProc::AutostrGet();
    if (vsnprintf(buffer, TqProc::AUTOSTR_SIZE, fmt, args) < 0) buffer[0] = 0;
    return buffer;
}

void sendText(TQCLASS& c, uint64_t key, const Call& call, const char* text)
{
    TRMSG msg;
    begin(msg, c, key, call);
    msg.Text = text;
    c.Self->Proc(&msg);
}

void sendFormatted(TQCLASS& c, uint64_t key, const Call& call, const char* fmt, va_list args)
{
    TRMSG msg;
    begin(msg, c, key, call);
    msg.Text = formatText(fmt, args);
    c.Self->Proc(&msg);
}

} // namespace

// A repeated call still resets level, mask and Proc, but the class keeps its place in the list.
void TQCLASS::Construct(uint32_t mask)
{
    Level = TQ::DefLevel;
    Mask = mask;
    Proc = &TqProc::Process;
    // A class constructed twice must not link to itself.
    for (const TQCLASS* c = TQ::ListTqc; c; c = c->Next)
    {
        if (c == this) return;
    }
    Next = TQ::ListTqc;
    TQ::ListTqc = this;
}

void TQCLASS::_NULLPROC_(TRMSG* msg)
{
    conpTrace("Non-constructed TQ-Class '%s'", msg->Name ? msg->Name : "");
}

bool TQ::Init(int level, bool abortHandlers, void (*abortCallback)(), uint32_t mask, bool spooler)
{
    TIMER::InitOnce();
    THREAD::InitOnce();
    DefLevel = level;
    CntMsg = 0;

    Sys.Mask = mask;
    Sys.Level = level;
    Sys.Proc = &TqProc::Process;
    Sys.Next = nullptr;
    // Classes linked earlier drop out here, and SetLevelAll and AddPtqAll no longer reach them.
    ListTqc = &Sys;

    // The calling thread's id is asked now, so that a signal handler running
    // on this thread later finds it cached.
    TqProc::CurrentThreadId();
    if (abortHandlers) InstallAbortHandlers(abortCallback);

    // The set-up above is already complete, so a false result for spooler mode still leaves Sys
    // and the list in place.
    if (spooler)
    {
        conpAssert(TRDATA_ASR_VERIFY, TQ_FILE_NAME, __LINE__, __func__, "!spoolermode");
        return false;
    }
    return true;
}

// DefLevel stays as it was, so a class constructed later starts at that default and not at this
// level.
void TQ::SetLevelAll(int level)
{
    for (TQCLASS* c = ListTqc; c; c = c->Next)
        c->Level = level;
}

// Only adds bits: a class with mask 4 given 2 ends with 6.
void TQ::AddPtqAll(uint32_t mask)
{
    for (TQCLASS* c = ListTqc; c; c = c->Next)
        c->Mask |= mask;
}

void TQ::End() {}

void TQ::PrintOut(TQCLASS& c, uint64_t key, int level, const char* function, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    sendFormatted(c, key, {level, c.Mask, TQFLAGS_FINAL, function}, fmt, args);
    va_end(args);
}

void TQ::PrintsOut(TQCLASS& c, uint64_t key, int level, const char* function, const char* text)
{
    sendText(c, key, {level, c.Mask, TQFLAGS_FINAL, function}, text);
}

void TQ::FuncsOut(TQCLASS& c, uint64_t key, int level, const char* function, const char* fmt, ...)
{
    // TQFLAGS_FINAL goes with a text; a bare function entry is sent without it.
    const uint32_t flags = fmt ? TQFLAGS_FUNCS | TQFLAGS_FINAL : TQFLAGS_FUNCS;
    va_list args;
    va_start(args, fmt);
    sendFormatted(c, key, {level, c.Mask, flags, function}, fmt, args);
    va_end(args);
}

// The caller's key is dropped and the record carries 0.
void TQ::FunceOut(TQCLASS& c, uint64_t /*key*/, int level, const char* function)
{
    sendText(c, 0, {level, c.Mask, TQFLAGS_FUNCE, function}, nullptr);
}

void TQ::Trace(TQCLASS& c, uint64_t key, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    sendFormatted(c, key, {TRDATA_INFO, c.Mask | CONSOLE, TQFLAGS_FINAL}, fmt, args);
    va_end(args);
}

void TQ::Traces(TQCLASS& c, uint64_t key, const char* text)
{
    sendText(c, key, {TRDATA_INFO, c.Mask | CONSOLE, TQFLAGS_FINAL}, text);
}

void TQ::CtrlTrace(TQCLASS& c, uint64_t key, uint32_t flags, const char* fmt, ...)
{
    const uint32_t all = fmt ? flags | TQFLAGS_FINAL : flags;
    va_list args;
    va_start(args, fmt);
    sendFormatted(c, key, {TRDATA_INFO, c.Mask, all}, fmt, args);
    va_end(args);
}

void TQ::Warning(TQCLASS& c, uint64_t key, const char* file, int line, const char* function, const char* fmt,
                 ...)
{
    va_list args;
    va_start(args, fmt);
    sendFormatted(c, key, {TRDATA_WARNING, c.Mask | CONSOLE, TQFLAGS_FINAL, function, file, line}, fmt, args);
    va_end(args);
}

void TQ::Error(TQCLASS& c, uint64_t key, const char* file, int line, const char* function, const char* fmt,
               ...)
{
    va_list args;
    va_start(args, fmt);
    sendFormatted(c, key, {TRDATA_ERROR, c.Mask | CONSOLE, TQFLAGS_FINAL, function, file, line}, fmt, args);
    va_end(args);
}

// Any kind other than TRDATA_ASR_ASSERT is recorded at level TRDATA_VERIFY.
void TQ::Assert(TQCLASS& c, uint64_t key, int kind, const char* file, int line, const char* function,
                const char* expression)
{
    // Flags 0 as the record has always carried them; without an argument list
    // the conversion stores the text as it stands.
    const int level = (kind == TRDATA_ASR_ASSERT ? TRDATA_ASSERT : TRDATA_VERIFY);
    sendText(c, key, {level, c.Mask | CONSOLE, 0, function, file, line}, expression);
}

} // namespace Halvo
