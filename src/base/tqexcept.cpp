/*
 * Formats the message of a text exception into a scratch buffer; vsnprintf cuts it to
 * AUTOSTR_BUFSIZE - 1 characters.
 */
#include "tqexcept.h"

#include "str.h"

#include <cstdarg>
#include <cstdio>

namespace Halvo
{

TqExceptText::TqExceptText(const char* format, ...) : TqExcept(0xFFFFFFFFu, nullptr)
{
    char* buffer = autostrGet();
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, AUTOSTR_BUFSIZE, format, args);
    va_end(args);
    Message = buffer;
}

} // namespace Halvo
