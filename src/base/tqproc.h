#pragma once
// Processing of trace messages: numbering, the conversion of a TRMSG into a
// TqProt record, the hand-over to the output channels, the trace client's own
// ring of formatting buffers and the stack back trace.

#include "trdata.h"

#include <cstdint>

namespace Halvo
{

class TqProc
{
public:
    static constexpr uint32_t AUTOSTR_SIZE = 1104;   // bytes of one buffer, NUL included
    static constexpr uint32_t AUTOSTR_MAXLEN = 1099; // capacity of a display line built in one
    static constexpr uint32_t AUTOSTR_COUNT = 512;

    // The trace client's ring of formatting buffers, apart from the general
    // scratch ring so that tracing never recycles a caller's scratch text.
    // Threads use a ring of their own; this one is the fallback.
    static char Autostr[AUTOSTR_COUNT][AUTOSTR_SIZE];
    // The next buffer of the calling thread's ring; it is reused 512 of that
    // thread's calls later.
    static char* AutostrGet();

    // Numbers the message, builds its record and hands it to the channels
    // its mask selects.
    static void Process(TRMSG* msg);
    // Processing of "SYS" before Init: the display line goes straight to the
    // console, whatever the masks and levels.
    static void Process_sys(TRMSG* msg);

    // Builds the record of a message; returns its length (72 + string area).
    // A text without TQFLAGS_FINAL is expanded with msg->Args; an expansion
    // that does not fit is cut, ends in " TRUNCATED..." and is reported on
    // the console.
    static int Trmsg2Tqprot(TRMSG* msg, TqProt* rec);

    // Writes "BACKTRACE: n stack frames: " and one line per return address
    // (at most 10) on "SYS". Allocates nothing, so the abort handler can use it.
    static void StackBackTrace();
    // Loads what the back trace needs (the unwinder library is opened on the
    // first call, which allocates), so that a later call from a signal
    // handler does not.
    static void PrimeBackTrace();

    // The kernel id of the calling thread, asked once per thread.
    static uint64_t CurrentThreadId();
    // Sets the time and the thread of a message to now and the caller.
    static void Stamp(TRMSG* msg);
};

} // namespace Halvo
