// Static text conversions of StrBase: integers, fixed-point decimals, IPv4
// addresses, case-insensitive compare and search, wildcards. Integers are
// written digit by digit without the printf family: they sit on the paths
// that format every field of every record.
#include "str.h"

#include "ascii.h"
#include "intmath.h"

#include <cstring>

namespace Halvo
{

using ascii::foldLower;
using ascii::isDigit;
using intmath::magnitude;

namespace
{

// Pairs of decimal digits "00" to "99", so that two digits cost one lookup.
constexpr char DigitPairs[] = "00010203040506070809"
                              "10111213141516171819"
                              "20212223242526272829"
                              "30313233343536373839"
                              "40414243444546474849"
                              "50515253545556575859"
                              "60616263646566676869"
                              "70717273747576777879"
                              "80818283848586878889"
                              "90919293949596979899";

// Writes the digits of value, most significant first, without terminator;
// returns their count (1 to 20).
int writeDigits(uint64_t value, char* out)
{
    char reversed[20];
    char* p = reversed + sizeof(reversed);
    while (value >= 100)
    {
        const unsigned pair = static_cast<unsigned>(value % 100) * 2;
        value /= 100;
        *--p = DigitPairs[pair + 1];
        *--p = DigitPairs[pair];
    }
    if (value >= 10)
    {
        const unsigned pair = static_cast<unsigned>(value) * 2;
        *--p = DigitPairs[pair + 1];
        *--p = DigitPairs[pair];
    }
    else
    {
        *--p = static_cast<char>('0' + value);
    }
    const int count = static_cast<int>(reversed + sizeof(reversed) - p);
    memcpy(out, p, static_cast<size_t>(count));
    return count;
}

// One part of a dotted address: up to the first non-digit. Fails on no
// digits and on a value above 255.
bool scanAddressPart(const char*& text, uint32_t& part)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    if (!isDigit(*text)) return false;
    uint32_t value = 0;
    while (isDigit(*text))
    {
        value = value * 10 + static_cast<uint32_t>(*text - '0');
        if (value > 255) return false;
        ++text;
    }
    part = value;
    return true;
}
} // namespace

int StrBase::u64tostr(uint64_t value, char* out)
{
    const int n = writeDigits(value, out);
    out[n] = 0;
    return n;
}

int StrBase::i64tostr(int64_t value, char* out)
{
    int n = 0;
    if (value < 0) out[n++] = '-';
    n += writeDigits(magnitude(value), out + n);
    out[n] = 0;
    return n;
}

char* StrBase::int2str(int number)
{
    char* out = autostrGet();
    i64tostr(number, out);
    return out;
}

bool StrBase::isblank(const char* text)
{
    if (!text) return true;
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t') return false;
    return true;
}

void StrBase::ip2str(uint32_t address, char* out)
{
    int n = 0;
    for (int i = 0; i < 4; ++i)
    {
        if (i) out[n++] = '.';
        n += writeDigits((address >> (8 * i)) & 0xFF, out + n);
    }
    out[n] = 0;
}

uint32_t StrBase::str2ip(const char* text)
{
    if (!text) return 0;
    uint32_t address = 0;
    for (int i = 0; i < 4; ++i)
    {
        if (i && *text++ != '.') return 0;
        uint32_t part = 0;
        if (!scanAddressPart(text, part)) return 0;
        address |= part << (8 * i);
    }
    return address;
}

namespace
{
int decimalText(uint64_t magnitude, bool negative, int decimals, char* out)
{
    // Beyond 19 places every int64 is a zero followed by zeros; the bound
    // keeps the text within 24 bytes.
    if (decimals < 0) decimals = 0;
    if (decimals > 19) decimals = 19;
    char digits[20];
    const int count = writeDigits(magnitude, digits);
    int n = 0;
    if (negative) out[n++] = '-';
    if (decimals == 0)
    {
        memcpy(out + n, digits, static_cast<size_t>(count));
        n += count;
    }
    else if (count > decimals)
    {
        const int whole = count - decimals;
        memcpy(out + n, digits, static_cast<size_t>(whole));
        n += whole;
        out[n++] = '.';
        memcpy(out + n, digits + whole, static_cast<size_t>(decimals));
        n += decimals;
    }
    else
    {
        out[n++] = '0';
        out[n++] = '.';
        memset(out + n, '0', static_cast<size_t>(decimals - count));
        n += decimals - count;
        memcpy(out + n, digits, static_cast<size_t>(count));
        n += count;
    }
    out[n] = 0;
    return n;
}
} // namespace

int StrBase::decimal2str(int64_t value, int decimals, char* out)
{
    return decimalText(magnitude(value), value < 0, decimals, out);
}

int StrBase::udecimal2str(uint64_t value, int decimals, char* out)
{
    return decimalText(value, false, decimals, out);
}

int StrBase::strcicmp(const char* a, const char* b)
{
    if (!a) a = "";
    if (!b) b = "";
    for (;; ++a, ++b)
    {
        const int d = static_cast<int8_t>(foldLower(*a)) - static_cast<int8_t>(foldLower(*b));
        if (d != 0 || *a == 0) return d;
    }
}

const char* StrBase::stristr(const char* text, const char* needle)
{
    if (!text || !needle) return nullptr;
    if (!*needle) return text;
    const char first = foldLower(*needle);
    for (; *text; ++text)
    {
        if (foldLower(*text) != first) continue;
        const char* t = text + 1;
        const char* n = needle + 1;
        while (*n && foldLower(*t) == foldLower(*n))
            ++t, ++n;
        if (!*n) return text;
        if (!*t) return nullptr; // the rest of the text is shorter than the needle
    }
    return nullptr;
}

bool StrBase::wildcmp(const char* text, const char* pattern, bool caseSensitive)
{
    if (!text || !pattern) return false;
    auto same = [caseSensitive](char p, char t)
    { return caseSensitive ? p == t : foldLower(p) == foldLower(t); };

    while (*pattern != '*')
    {
        if (!*text) return !*pattern;
        if (*pattern != '?' && !same(*pattern, *text)) return false;
        ++pattern;
        ++text;
    }

    // At a star: remember where the pattern goes on and from which byte of
    // the text the next attempt starts, and retry from there on a mismatch.
    const char* resumePattern = nullptr;
    const char* resumeText = nullptr;
    while (*text)
    {
        if (*pattern == '*')
        {
            if (!*++pattern) return true;
            resumePattern = pattern;
            resumeText = text + 1;
        }
        else if (*pattern == '?' || (*pattern && same(*pattern, *text)))
        {
            ++pattern;
            ++text;
        }
        else
        {
            pattern = resumePattern;
            text = resumeText++;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return !*pattern;
}

void StrBase::replace(char* text, char from, char to)
{
    if (!text) return;
    for (; *text; ++text)
        if (*text == from) *text = to;
}

} // namespace Halvo
