/*
 * Declares the trace classes, the severity scale and the static calls that write a line for a
 * class. A caller passes its TQCLASS to a TQ call; Print, Prints, Funcs and Funce compare their
 * level with the class's Level first, while the other reporting calls go out unfiltered. TQ_ASSERT
 * and TQ_VERIFY wrap an expression and reach TQ::Assert only when it is false. Init, SetLevelAll
 * and AddPtqAll change the shared state of Sys, so other classes keep the Level they were given.
 */
#pragma once
// The trace client: trace classes and the static trace calls through which
// every subsystem reports.

#include <cstdint>

namespace Halvo
{

struct TRMSG;

// Lower values are more severe. With Level at 0, everything from -6 up to TRDATA_WARNING passes
// and TRDATA_INFO (1) is dropped.
enum TRDATA_LEVEL : int8_t
{
    TRDATA_ASSERT = -6,
    TRDATA_VERIFY = -5,
    TRDATA_EMERGENCY = -4,
    TRDATA_ALERT = -3,
    TRDATA_CRITICAL = -2,
    TRDATA_ERROR = -1,
    TRDATA_WARNING = 0,
    TRDATA_INFO = 1,
};

// The values are used in arithmetic: TQ::Assert subtracts 6 to get the matching TRDATA_LEVEL, so
// the order here and there must agree.
enum TRDATA_ASR : int
{
    TRDATA_ASR_ASSERT = 0,
    TRDATA_ASR_VERIFY = 1,
};

// One trace class per subsystem. Level-filtered calls pass when their level is
// not above Level.
class TQCLASS
{
public:
    using ProcFn = void (*)(TRMSG*);

    TQCLASS* Next = nullptr;
    int32_t Level = 0;
    uint32_t Mask = 0;
    // Set to the object's own address. A copied TQCLASS would still point to its source, so pass
    // trace classes by reference, as the TQ calls do.
    TQCLASS* Self;
    // Only the pointer is kept, so the string must outlive the class; a literal does.
    const char* Name;
    ProcFn Proc;

    // constexpr lets a class with static storage be initialised at compile time, so start-up code
    // in other units can trace through it whatever the order of initialisation.
    explicit constexpr TQCLASS(const char* name, ProcFn proc = &_NULLPROC_)
        : Self(this), Name(name), Proc(proc)
    {
    }

    void Construct(uint32_t mask);
    bool Passes(int level) const { return level <= Level; }

    static void _NULLPROC_(TRMSG* msg);
};

class TQ
{
public:
    static TQCLASS Sys;

    static bool Init(int level, bool abortHandlers, void (*abortCallback)(), uint32_t mask, bool spooler);
    static void SetLevelAll(int level);
    static void AddPtqAll(uint32_t mask);
    static void End();

    // The attribute counts parameters from 1, with no hidden this because the function is static:
    // format is the fifth and its arguments start at the sixth. Adding or moving a parameter means
    // changing both numbers.
    static void Print(TQCLASS& c, uint64_t key, int level, const char* function, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    static void Prints(TQCLASS& c, uint64_t key, int level, const char* function, const char* text);
    static void Funcs(TQCLASS& c, uint64_t key, int level, const char* function, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    static void Funce(TQCLASS& c, uint64_t key, int level, const char* function);
    static void Trace(TQCLASS& c, uint64_t key, const char* format, ...) __attribute__((format(printf, 3, 4)));
    static void Traces(TQCLASS& c, uint64_t key, const char* text);
    static void CtrlTrace(TQCLASS& c, uint64_t key, uint32_t flags, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    static void Warning(TQCLASS& c, uint64_t key, const char* file, int line, const char* function,
                        const char* format, ...) __attribute__((format(printf, 6, 7)));
    static void Error(TQCLASS& c, uint64_t key, const char* file, int line, const char* function,
                      const char* format, ...) __attribute__((format(printf, 6, 7)));
    static void Assert(TQCLASS& c, uint64_t key, int kind, const char* file, int line, const char* function,
                       const char* expression);
};

} // namespace Halvo

// Internal checks. TQ_ASSERT reports and aborts; TQ_VERIFY reports and yields
// false so that the caller can return its failure value:
//     if (!TQ_VERIFY(Halvo::TQ::Sys, handle)) return 0;
#define TQ_ASSERT(cls, expr)                                                                                 \
    do                                                                                                       \
    {                                                                                                        \
        if (!(expr))                                                                                         \
        {                                                                                                    \
            Halvo::TQ::Assert((cls), 0, Halvo::TRDATA_ASR_ASSERT, __FILE__, __LINE__, __func__, #expr);      \
            abort();                                                                                         \
        }                                                                                                    \
    } while (0)

// An expression, not a statement, so it can stand inside a condition. expr is evaluated once, and
// the comma operator makes false the value after the report.
#define TQ_VERIFY(cls, expr)                                                                                 \
    ((expr) ? true                                                                                           \
            : (Halvo::TQ::Assert((cls), 0, Halvo::TRDATA_ASR_VERIFY, __FILE__, __LINE__, __func__, #expr), \
               false))
