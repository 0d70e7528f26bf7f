// The process abort handler. It runs in a signal handler, possibly on a
// broken heap or a full stack: it allocates nothing, calls no GUI code (the
// console is switched to standard error), flushes the trace file without
// freeing it and leaves with _exit(1).
#include "tq.h"

#include "conprint.h"
#include "ptq.h"
#include "str.h"
#include "tqproc.h"
#include "trdata.h"

#include <csignal>
#include <unistd.h>

namespace Halvo
{

namespace
{

constexpr int HANDLED_SIGNALS[] = {SIGABRT, SIGFPE, SIGILL, SIGINT, SIGSEGV};
// A handler stuck on a lock the interrupted code held still ends the process.
constexpr unsigned WATCHDOG_SECONDS = 5;

std::atomic<bool> Entered{false};
void (*AbortCallback)() = nullptr;

// Room for the handler when the fault was a stack overflow (main thread).
alignas(16) char AltStack[128 * 1024];

void onWatchdog(int)
{
    _exit(1);
}

void armWatchdog()
{
    struct sigaction action = {};
    action.sa_handler = &onWatchdog;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    alarm(WATCHDOG_SECONDS);
}

void writeAbortRecord(int signal)
{
    char digits[24];
    StrBase::i64tostr(signal, digits);
    char buffer[64];
    StrBase text(buffer, sizeof(buffer) - 1);
    text.Copy("PROCESS ABORT HANDLER: signal ");
    text.Add(digits);

    TRMSG msg;
    TqProc::Stamp(&msg);
    msg.Mask = TQ::Sys.Mask;
    msg.Level = TRDATA_ERROR;
    msg.Flags = TQFLAGS_FINAL;
    msg.Name = TQ::Sys.Name;
    msg.File = "<unknown>";
    msg.Text = text.Str;
    TQ::Sys.Proc(&msg);
}

} // namespace

void TQ::InstallAbortHandlers(void (*abortCallback)())
{
    AbortCallback = abortCallback;
    TqProc::PrimeBackTrace();

    stack_t stack = {};
    stack.ss_sp = AltStack;
    stack.ss_size = sizeof(AltStack);
    sigaltstack(&stack, nullptr);

    struct sigaction action = {};
    action.sa_handler = &TQ::AbortHandler;
    sigemptyset(&action.sa_mask);
    // Without SA_NODEFER a fault inside the handler would meet a blocked
    // signal and kill the process without the exit code.
    action.sa_flags = SA_ONSTACK | SA_NODEFER;
    for (int signal : HANDLED_SIGNALS)
        sigaction(signal, &action, nullptr);
}

void TQ::AbortHandler(int signal)
{
    if (Entered.exchange(true)) _exit(1);
    armWatchdog();
    conpSetEmergency(true);

    Sys.Mask |= 1;
    writeAbortRecord(signal);
    TqProc::StackBackTrace();
    // On disk before the callback runs: a fault inside it ends the process
    // at once.
    PTQ::FlushAll();
    if (AbortCallback) AbortCallback();
    PTQ::FlushAll();
    _exit(1);
}

} // namespace Halvo
