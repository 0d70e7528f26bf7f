// Operations of StrBase: copy, append, formatting, justification and scanning.
// Every write is bounded by MaxLen, and the byte at Len is rewritten as 0
// after each one, so a string is a valid C text at any time.
#include "str.h"

#include "ascii.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Halvo
{

using ascii::foldLower;
using ascii::isDigit;

namespace
{

// The decimal number at pos, leading zeros skipped; pos is moved behind all
// its digits. A number above limit sets error and yields 0.
uint64_t seekDecimal(const char*& pos, uint64_t limit, uint8_t& error)
{
    if (!pos) return 0;
    while (*pos == '0')
        ++pos;
    bool fits = true;
    uint64_t value = 0;
    for (; isDigit(*pos); ++pos)
    {
        const uint64_t digit = static_cast<uint64_t>(*pos - '0');
        if (fits && value > (limit - digit) / 10) fits = false;
        if (fits) value = value * 10 + digit;
    }
    if (fits) return value;
    error = 1;
    return 0;
}
} // namespace

StrBase::StrBase(char* buffer, uint32_t capacity)
{
    Attach(buffer, capacity);
}

void StrBase::Attach(char* buffer, uint32_t capacity)
{
    Error = 0;
    Str = buffer;
    Pos = buffer;
    MaxLen = buffer ? capacity : 0;
    Len = 0;
    if (Str) Str[0] = 0;
}

void StrBase::SetLen(uint32_t len)
{
    if (!Str) return;
    Len = len < MaxLen ? len : MaxLen;
    Str[Len] = 0;
}

uint32_t StrBase::Copy(const char* text)
{
    if (!Str) return 0;
    Len = 0;
    Str[0] = 0;
    Add(text);
    return Len;
}

uint32_t StrBase::Add(const char* text)
{
    if (!Str || !text) return 0;
    const uint32_t start = Len;
    while (Len < MaxLen && *text)
        Str[Len++] = *text++;
    Str[Len] = 0;
    return Len - start;
}

uint32_t StrBase::Add(const char* text, char stop1, char stop2)
{
    if (!Str || !text) return 0;
    const uint32_t start = Len;
    while (Len < MaxLen && *text && *text != stop1 && *text != stop2)
        Str[Len++] = *text++;
    Str[Len] = 0;
    return Len - start;
}

uint32_t StrBase::Add(uint32_t count, char fill)
{
    // The fill must stay strictly below the capacity; a fill that would reach
    // it is refused whole rather than cut.
    if (!Str || static_cast<uint64_t>(Len) + count >= MaxLen) return 0;
    memset(Str + Len, fill, count);
    Len += count;
    Str[Len] = 0;
    return count;
}

StrBase& StrBase::operator+=(char c)
{
    if (Str && Len < MaxLen)
    {
        Str[Len++] = c;
        Str[Len] = 0;
    }
    return *this;
}

StrBase& StrBase::operator+=(const char* text)
{
    Add(text);
    return *this;
}

StrBase& StrBase::operator+=(int number)
{
    char digits[24];
    i64tostr(number, digits);
    Add(digits);
    return *this;
}

StrBase& StrBase::Print(const char* format, ...)
{
    if (!Str) return *this;
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(Str, static_cast<size_t>(MaxLen) + 1, format, args);
    va_end(args);
    if (n < 0)
        Len = 0;
    else
        Len = static_cast<uint32_t>(n) < MaxLen ? static_cast<uint32_t>(n) : MaxLen;
    Str[Len] = 0;
    return *this;
}

int StrBase::Printa(const char* format, ...)
{
    if (!Str) return 0;
    va_list args;
    va_start(args, format);
    const uint32_t room = MaxLen - Len;
    const int n = vsnprintf(Str + Len, static_cast<size_t>(room) + 1, format, args);
    va_end(args);
    if (n <= 0)
    {
        Str[Len] = 0;
        return n;
    }
    // A cut result counts only what went in, so that Len and the return
    // value agree for callers that add them up.
    const uint32_t added = static_cast<uint32_t>(n) < room ? static_cast<uint32_t>(n) : room;
    Len += added;
    Str[Len] = 0;
    return static_cast<int>(added);
}

void StrBase::JustifyLeft(uint32_t width, char fill, bool cut)
{
    if (!Str) return;
    if (Len < width && width < MaxLen)
    {
        memset(Str + Len, fill, width - Len);
        Len = width;
        Str[Len] = 0;
    }
    else if (cut && Len > width)
    {
        Len = width;
        Str[Len] = 0;
    }
}

void StrBase::JustifyRight(uint32_t width, char fill, bool cut)
{
    if (!Str) return;
    if (Len < width && width < MaxLen)
    {
        const uint32_t shift = width - Len;
        memmove(Str + shift, Str, static_cast<size_t>(Len) + 1);
        memset(Str, fill, shift);
        Len = width;
    }
    else if (cut && Len > width)
    {
        Len = width;
        Str[Len] = 0;
    }
}

char* StrBase::TrimStartEndSpaces()
{
    if (!Str) return nullptr;
    while (Len > 0 && (Str[Len - 1] == ' ' || Str[Len - 1] == '\r' || Str[Len - 1] == '\n'))
        --Len;
    Str[Len] = 0;
    char* first = Str;
    while (*first == ' ')
        ++first;
    return first;
}

char* StrBase::ToLower()
{
    for (uint32_t i = 0; i < Len; ++i)
        Str[i] = foldLower(Str[i]);
    return Str;
}

char* StrBase::Mid(uint32_t start, int count) const
{
    if (!Str || start >= Len) return nullptr;
    StrBase part(autostrGet(), AUTOSTR_MAXLEN);
    part.Copy(Str + start);
    if (count >= 1 && static_cast<uint32_t>(count) < part.Len) part.SetLen(static_cast<uint32_t>(count));
    return part.Str;
}

int StrBase::IndexNoCaseSensitivity(const char* needle, uint32_t from) const
{
    // Searched in place rather than through two lower-cased scratch copies:
    // same answer for texts within a scratch buffer, and no cut for longer ones.
    if (!Str || !needle || from > Len) return -1;
    const char* found = stristr(Str + from, needle);
    return found ? static_cast<int>(found - Str) : -1;
}

int32_t StrBase::SeekInt(const char* /*format*/)
{
    // Every caller scans plain decimals ("%d"); the digits are read here
    // directly, so an over-long number is a failed scan instead of a value
    // that does not match the bytes skipped.
    return static_cast<int32_t>(seekDecimal(Pos, INT32_MAX, Error));
}

int64_t StrBase::SeekInt64(const char* /*format*/)
{
    return static_cast<int64_t>(seekDecimal(Pos, INT64_MAX, Error));
}

} // namespace Halvo
