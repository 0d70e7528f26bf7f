#pragma once
// The text of a trace message as its caller meant it, for the tests that
// capture what a trace class writes.

#include "trdata.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace vtltest
{

// The format expanded with the caller's arguments when it has them, else the
// text as it stands; cut at 2047 bytes.
inline std::string traceText(const Halvo::TRMSG& msg)
{
    char text[2048];
    if (msg.Args)
    {
        va_list copy;
        va_copy(copy, *msg.Args);
        vsnprintf(text, sizeof(text), msg.Text, copy);
        va_end(copy);
    }
    else
        snprintf(text, sizeof(text), "%s", msg.Text ? msg.Text : "");
    return text;
}

} // namespace vtltest
