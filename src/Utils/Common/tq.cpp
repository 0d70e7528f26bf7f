// Minimal trace client: every call passing its level is written to standard
// error as one line. The full client (records, channels, the trace file)
// replaces this unit.
#include "tq.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace Halvo
{

// The constructor is constexpr, so this object is ready before dynamic initialisers run. Its Level
// starts at 0, so level 1 calls are dropped until Init or SetLevelAll raises it.
TQCLASS TQ::Sys("SYS");

namespace
{
// Consumes args, which the caller must have started and must end. A null function prints as an
// empty name, and a null format leaves only the prefix and the line break.
void emit(const TQCLASS& c, int level, const char* function, const char* format, va_list args)
{
    fprintf(stderr, "[%s %d] %s: ", c.Name, level, function ? function : "");
    if (format)
        vfprintf(stderr, format, args);
    fputc('\n', stderr);
}

void emitText(const TQCLASS& c, int level, const char* function, const char* text)
{
    fprintf(stderr, "[%s %d] %s: %s\n", c.Name, level, function ? function : "", text ? text : "");
}
} // namespace

// Level, Next and Name keep their values; Proc goes from the constructor's default to null, so it
// must be checked before a call.
void TQCLASS::Construct(uint32_t mask)
{
    Mask = mask;
    Proc = nullptr;
}

void TQCLASS::_NULLPROC_(TRMSG*) {}

// Level and mask take effect even when the result is false, which is the answer to a request for a
// spooler.
bool TQ::Init(int level, bool, void (*)(), uint32_t mask, bool spooler)
{
    Sys.Level = level;
    Sys.Mask = mask;
    return !spooler;
}

void TQ::SetLevelAll(int level) { Sys.Level = level; }
void TQ::AddPtqAll(uint32_t mask) { Sys.Mask |= mask; }
void TQ::End() {}

// Needs parameters named c and format in the calling function. It expands to several statements,
// so it can't be the body of an if without braces; Print and Funcs therefore return early instead.
#define VTL_EMIT(level, function)                                                                            \
    va_list args;                                                                                            \
    va_start(args, format);                                                                                  \
    emit(c, level, function, format, args);                                                                  \
    va_end(args)

void TQ::Print(TQCLASS& c, uint64_t, int level, const char* function, const char* format, ...)
{
    if (!c.Passes(level))
        return;
    VTL_EMIT(level, function);
}

void TQ::Prints(TQCLASS& c, uint64_t, int level, const char* function, const char* text)
{
    if (c.Passes(level))
        emitText(c, level, function, text);
}

void TQ::Funcs(TQCLASS& c, uint64_t, int level, const char* function, const char* format, ...)
{
    if (!c.Passes(level))
        return;
    VTL_EMIT(level, function);
}

void TQ::Funce(TQCLASS& c, uint64_t, int level, const char* function)
{
    if (c.Passes(level))
        emitText(c, level, function, "leave");
}

// Not filtered: the line goes out as level 1 whatever c.Level is.
void TQ::Trace(TQCLASS& c, uint64_t, const char* format, ...) { VTL_EMIT(1, nullptr); }
void TQ::Traces(TQCLASS& c, uint64_t, const char* text) { emitText(c, 1, nullptr, text); }
void TQ::CtrlTrace(TQCLASS& c, uint64_t, uint32_t, const char* format, ...) { VTL_EMIT(1, nullptr); }

void TQ::Warning(TQCLASS& c, uint64_t, const char*, int, const char* function, const char* format, ...)
{
    VTL_EMIT(0, function);
}

void TQ::Error(TQCLASS& c, uint64_t, const char*, int, const char* function, const char* format, ...)
{
    VTL_EMIT(-1, function);
}

// kind - 6 turns the kind into its level: 0 gives -6 (TRDATA_ASSERT), 1 gives -5 (TRDATA_VERIFY).
// It only reports and returns; the abort is in TQ_ASSERT.
void TQ::Assert(TQCLASS& c, uint64_t, int kind, const char* file, int line, const char* function,
                const char* expression)
{
    fprintf(stderr, "[%s %d] %s failure %s(%d) %s: %s\n", c.Name, kind - 6, kind ? "VERIFY" : "ASSERT",
            file ? file : "", line, function ? function : "", expression ? expression : "");
}

} // namespace Halvo
