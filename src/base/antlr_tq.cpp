// The ANTLR3 runtime's diagnostics hook.
#include "antlr_tq.h"

#include "tqproc.h"
#include "trdata.h"

#include <cstdarg>
#include <cstdio>

Halvo::TQCLASS tqAntlr("ANTLR");

int antlr_vtq(const char* format, va_list args)
{
    if (!format) return 0;
    va_list counted;
    va_copy(counted, args);
    const int length = vsnprintf(nullptr, 0, format, counted);
    va_end(counted);

    // The format travels unexpanded with the caller's own argument list; the
    // record conversion expands it, so the record keeps flags 0.
    va_list expanded;
    va_copy(expanded, args);
    Halvo::TRMSG msg;
    Halvo::TqProc::Stamp(&msg);
    msg.Mask = tqAntlr.Mask;
    msg.Level = Halvo::TRDATA_WARNING;
    msg.Flags = 0;
    msg.Name = tqAntlr.Self->Name;
    msg.Text = format;
    msg.Args = &expanded;
    tqAntlr.Self->Proc(&msg);
    va_end(expanded);
    return length;
}

int antlr_tq(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = antlr_vtq(format, args);
    va_end(args);
    return length;
}
