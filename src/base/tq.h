#pragma once
// The trace client: trace classes and the static trace calls through which
// every subsystem reports. A call builds a TRMSG on the caller's stack and
// hands it to its class's processing function, which turns it into a TqProt
// record for the output channels (ptq.h).

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace Halvo
{

struct TRMSG;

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

enum TRDATA_ASR : int
{
    TRDATA_ASR_ASSERT = 0,
    TRDATA_ASR_VERIFY = 1,
};

// One trace class per subsystem, a static object. Level-filtered calls pass
// when their level is not above Level. Until Construct the class processes
// with _NULLPROC_, which only reports that it was never constructed.
class TQCLASS
{
public:
    using ProcFn = void (*)(TRMSG*);

    TQCLASS* Next = nullptr;
    int32_t Level = 0;
    uint32_t Mask = 0; // output channels: bit 0 console, bit 1 file
    TQCLASS* Self;
    const char* Name;
    ProcFn Proc;

    explicit constexpr TQCLASS(const char* name, ProcFn proc = &_NULLPROC_)
        : Self(this), Name(name), Proc(proc)
    {
    }
    TQCLASS(const TQCLASS&) = delete;
    TQCLASS& operator=(const TQCLASS&) = delete;

    // Level from TQ::DefLevel, the given mask, processing by TqProc::Process;
    // joins the class list (once) so that SetLevelAll and AddPtqAll reach it.
    void Construct(uint32_t mask);
    bool Passes(int level) const { return level <= Level; }

    static void _NULLPROC_(TRMSG* msg);
};

// The level-filtered calls (Print, Prints, Funcs, Funce) test the level
// inline, so a dropped call costs one comparison and formats nothing.
#define VTL_TQ_INLINE static inline __attribute__((always_inline))

class TQ
{
public:
    static TQCLASS Sys;                  // "SYS", the base library's own class
    static TQCLASS* ListTqc;             // constructed classes, newest first
    static int32_t DefLevel;             // level given to Init, taken by Construct
    static std::atomic<uint32_t> CntMsg; // running message counter

    // Sets up the clock and process facts, "SYS" and (with abortHandlers)
    // the handlers of SIGABRT, SIGFPE, SIGILL, SIGINT and SIGSEGV. The class
    // list is reset to "SYS" alone, so other classes are constructed after.
    // A spooler is not supported: asking for one fails.
    static bool Init(int level, bool abortHandlers, void (*abortCallback)(), uint32_t mask, bool spooler);
    static void SetLevelAll(int level);
    static void AddPtqAll(uint32_t mask);
    static void End();

    // Writes the error record and the back trace to the trace file and to
    // standard error, never to the GUI, and ends the process with exit code 1.
    // A second signal ends it at once.
    static void AbortHandler(int signal);

    VTL_TQ_INLINE void Print(TQCLASS& c, uint64_t key, int level, const char* function, const char* format,
                             ...) __attribute__((format(printf, 5, 6)))
    {
        if (level <= c.Level) PrintOut(c, key, level, function, format, __builtin_va_arg_pack());
    }
    VTL_TQ_INLINE void Prints(TQCLASS& c, uint64_t key, int level, const char* function, const char* text)
    {
        if (level <= c.Level) PrintsOut(c, key, level, function, text);
    }
    // format may be null: an entry record without text.
    VTL_TQ_INLINE void Funcs(TQCLASS& c, uint64_t key, int level, const char* function, const char* format,
                             ...) __attribute__((format(printf, 5, 6)))
    {
        if (level <= c.Level) FuncsOut(c, key, level, function, format, __builtin_va_arg_pack());
    }
    // The exit record carries key 0 whatever key is given.
    VTL_TQ_INLINE void Funce(TQCLASS& c, uint64_t key, int level, const char* function)
    {
        if (level <= c.Level) FunceOut(c, key, level, function);
    }

    static void Trace(TQCLASS& c, uint64_t key, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    static void Traces(TQCLASS& c, uint64_t key, const char* text);
    // format may be null: a record whose flags are exactly the control flags.
    static void CtrlTrace(TQCLASS& c, uint64_t key, uint32_t flags, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    static void Warning(TQCLASS& c, uint64_t key, const char* file, int line, const char* function,
                        const char* format, ...) __attribute__((format(printf, 6, 7)));
    static void Error(TQCLASS& c, uint64_t key, const char* file, int line, const char* function,
                      const char* format, ...) __attribute__((format(printf, 6, 7)));
    // The expression text is stored as it stands, never read as a format.
    static void Assert(TQCLASS& c, uint64_t key, int kind, const char* file, int line, const char* function,
                       const char* expression);

    // The out-of-line halves of the level-filtered calls; they do not test
    // the level again.
    static void PrintOut(TQCLASS& c, uint64_t key, int level, const char* function, const char* format, ...);
    static void PrintsOut(TQCLASS& c, uint64_t key, int level, const char* function, const char* text);
    static void FuncsOut(TQCLASS& c, uint64_t key, int level, const char* function, const char* format, ...);
    static void FunceOut(TQCLASS& c, uint64_t key, int level, const char* function);

private:
    static void InstallAbortHandlers(void (*abortCallback)());
};

#undef VTL_TQ_INLINE

} // namespace Halvo

// The source unit's name (file.cpp), not the whole path of the build.
#ifdef __FILE_NAME__
#define TQ_FILE_NAME __FILE_NAME__
#else
#define TQ_FILE_NAME __FILE__
#endif

// Internal checks. TQ_ASSERT reports and aborts; TQ_VERIFY reports and yields
// false so that the caller can return its failure value:
//     if (!TQ_VERIFY(Halvo::TQ::Sys, handle)) return 0;
#define TQ_ASSERT(cls, expr)                                                                                 \
    do                                                                                                       \
    {                                                                                                        \
        if (!(expr))                                                                                         \
        {                                                                                                    \
            Halvo::TQ::Assert((cls), 0, Halvo::TRDATA_ASR_ASSERT, TQ_FILE_NAME, __LINE__, __func__, #expr);  \
            ::abort();                                                                                       \
        }                                                                                                    \
    } while (0)

#define TQ_VERIFY(cls, expr)                                                                                 \
    ((expr)                                                                                                  \
         ? true                                                                                              \
         : (Halvo::TQ::Assert((cls), 0, Halvo::TRDATA_ASR_VERIFY, TQ_FILE_NAME, __LINE__, __func__, #expr),  \
            false))
