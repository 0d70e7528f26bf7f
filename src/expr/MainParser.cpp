/*
 * Turns numbers into text and number literals into values, builds error texts, strips quotes and
 * frees the arrays of script values. The methods are static and keep no state of their own between
 * calls. A double passes DoubleToInt64 before ToString treats it as an integer, and conversions
 * that fail report it through null or false.
 */
#include "MainParser.h"

#include "str.h"

#include <cinttypes>
#include <cmath>
#include <cerrno>
#include <cstdlib>

// BuildErrorString("Bad call", "foo", 12) gives "Error: Bad call foo, Line: 12".
char* MainParser::BuildErrorString(const char* message, const char* name, int line)
{
    Halvo::AutoStr text;
    text.Add("Error: ");
    text.Add(message ? message : "");
    text += ' ';
    if (name) text.Add(name);
    text.Printa(", Line: %d", line);
    return text.Str;
}

char* MainParser::RemoveQuotes(char* text, char quote)
{
    if (!text) return text;
    // The write position never passes the read position, so the text can shrink in its own buffer.
    // Quotes inside the text go too: 'a'b' becomes ab.
    char* out = text;
    for (const char* in = text; *in; ++in)
        if (*in != quote) *out++ = *in;
    *out = 0;
    return text;
}

void MainParser::ReleaseArray(VarArray* array)
{
    if (!array) return;
    free(array->Elements);
    delete array;
}

// The slot keeps its pointer; only the value behind it is emptied, so another slot aimed at the
// same value sees it cleared too. Array is nulled after the release so that a second call does not
// free it again.
void MainParser::ClearPointerData(VarPointer& slot, bool undefine)
{
    VarTypeValue* v = slot.Ptr;
    if (!v || v->Type == VAR_TYPE_UNDEFINED) return;
    ReleaseArray(v->Array);
    v->Array = nullptr;
    v->Ptr = nullptr;
    v->Int = 0;
    if (undefine) v->Type = VAR_TYPE_UNDEFINED;
}

void MainParser::DeleteVarArray(VarScope* scope)
{
    if (!scope) return;
    for (int i = 0; i < scope->Count; ++i)
    {
        VarTypeValue* v = scope->Items[i].Slot.Ptr;
        if (v)
        {
            // If two variables aim at one value, the first pass nulls Array and ReleaseArray then
            // ignores the null.
            ReleaseArray(v->Array);
            v->Array = nullptr;
        }
    }
    delete scope;
}

// NaN fails both comparisons, so the negated test rejects it. The cast must come after the test,
// since casting a double that is out of range is undefined in C++; out stays untouched on false.
bool MainParser::DoubleToInt64(double d, int64_t& out)
{
    // 2^63 is exact as a double; every double below it and at or above -2^63
    // truncates into range.
    if (!(d < 9223372036854775808.0 && d >= -9223372036854775808.0)) return false;
    out = static_cast<int64_t>(d);
    return true;
}

namespace
{

// The magnitude of v and its sign, without overflow at INT64_MIN.
uint64_t magnitude(int64_t v, const char*& sign)
{
    sign = v < 0 ? "-" : "";
    // The negation is done unsigned: for INT64_MIN the cast gives 2^63 and 0 minus that wraps to
    // 2^63, while -v would overflow.
    return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

} // namespace

char* MainParser::ToString(const VarTypeValue* value, int format)
{
    if (!value || !value->IsNumber() || format < CONVERSION_INT || format > CONVERSION_DATE_TIME)
        return nullptr;
    Halvo::AutoStr text;
    // Handled before the integer conversion, so that a double beyond the 64-bit range still gets
    // its text.
    if (format == CONVERSION_FLOAT)
    {
        if (value->Type == VAR_TYPE_DOUBLE)
            text.Print("%lf", value->Dbl);
        else
            text.Print("%" PRId64, value->Int);
        return text.Str;
    }
    int64_t v = value->Int;
    if (value->Type == VAR_TYPE_DOUBLE && !DoubleToInt64(value->Dbl, v)) return nullptr;
    const char* sign = "";
    switch (format)
    {
        case CONVERSION_INT:
            text.Print("%" PRId64, v);
            break;
        case CONVERSION_IP_ADDR:
        {
            char out[16];
            Halvo::StrBase::ip2str(static_cast<uint32_t>(v), out);
            text.Copy(out);
            break;
        }
        case CONVERSION_DATE:
        case CONVERSION_TIME:
            text.SetLen(static_cast<uint32_t>(Halvo::StrBase::time2str(v, text.Str)));
            break;
        case CONVERSION_TIME_MICRO:
        {
            // Whole parts are printed in full 64 bits: a 32-bit cut would show
            // wrong seconds for large values.
            const uint64_t m = magnitude(v, sign);
            text.Print("%s%" PRIu64 ".%06u", sign, m / 1000000, static_cast<unsigned>(m % 1000000));
            break;
        }
        case CONVERSION_TIME_MILLI:
        {
            // The sign is taken after the division, so -999 gives 0.000 without a minus, and
            // -1500999 gives -1.500.
            const uint64_t m = magnitude(v / 1000, sign);
            text.Print("%s%" PRIu64 ".%03u", sign, m / 1000, static_cast<unsigned>(m % 1000));
            break;
        }
        case CONVERSION_TIME_SECOND:
        {
            // 3725000000 is cut to 3725 seconds and reads 1:02:05; hours do not wrap at 24.
            const uint64_t s = magnitude(v / 1000000, sign);
            text.Print("%s%" PRIu64 ":%02u:%02u", sign, s / 3600, static_cast<unsigned>((s / 60) % 60),
                       static_cast<unsigned>(s % 60));
            break;
        }
        case CONVERSION_DATE_TIME:
            text.SetLen(static_cast<uint32_t>(Halvo::StrBase::datetime2str(v, text.Str, 1)));
            break;
    }
    return text.Str;
}

// A number literal as typed: hexadecimal, decimal (a leading 0 reads octal),
// with one dot a double, with three dots an IPv4 address. Literals keep all
// 64 bits; false for two or four and more dots and for values beyond 64 bits.
bool MainParser::NumberLiteral(const char* text, VarTypeValue& out)
{
    int dots = 0;
    for (const char* p = text; *p; ++p)
        dots += *p == '.';
    char* end = nullptr;
    // strtoll and strtoull set errno on overflow but do not clear it on success, so a stale ERANGE
    // would reject a good literal.
    errno = 0;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    {
        const unsigned long long v = strtoull(text, &end, 16);
        if (errno == ERANGE) return false;
        // Values from 2^63 up turn negative: 0xFFFFFFFFFFFFFFFF is stored as -1.
        out.SetInt(static_cast<int64_t>(v));
        return true;
    }
    switch (dots)
    {
        case 0:
        {
            const long long v = strtoll(text, &end, 0);
            if (errno != ERANGE)
            {
                out.SetInt(v);
                return true;
            }
            // Keys above 2^63 are written as unsigned numbers.
            errno = 0;
            const unsigned long long u = strtoull(text, &end, 0);
            if (errno == ERANGE) return false;
            out.SetInt(static_cast<int64_t>(u));
            return true;
        }
        case 1:
            out.SetDouble(strtod(text, &end));
            return true;
        case 3:
            out.SetInt(static_cast<int64_t>(Halvo::StrBase::str2ip(text)));
            return true;
        default:
            return false;
    }
}
