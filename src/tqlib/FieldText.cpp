/*
 * Turns a stored number into display text, with the format choosing the writer. Hexadecimal is
 * written here, the other formats by StrBase. The caller supplies the buffer and says whether the
 * number is unsigned, which only the integer and decimal formats heed.
 */
#include "FieldText.h"

#include "str.h"

#include <cstring>

namespace
{

int hexText(uint32_t v, char* out)
{
    static const char digits[] = "0123456789ABCDEF";
    char reversed[8];
    int n = 0;
    // A do loop, so that 0 still gives a digit, as 0x0. For 0x1A the digits are collected as A, 1
    // and copied out backwards; the length is 4.
    do
    {
        reversed[n++] = digits[v & 0xF];
        v >>= 4;
    } while (v);
    char* p = out;
    *p++ = '0';
    *p++ = 'x';
    while (n)
        *p++ = reversed[--n];
    *p = 0;
    return static_cast<int>(p - out);
}

} // namespace

int fieldTimeText(int64_t v, int resolution, char* out)
{
    return Halvo::StrBase::datetime2str(v, out, resolution);
}

bool fieldRelativeTimeFits(uint64_t stored, int64_t origin)
{
    // Added as unsigned, where wrapping is defined. An absolute time of 2^63 - 1 with origin -1
    // differs by 2^63, which overflows and gives false.
    const int64_t absolute = static_cast<int64_t>(stored + static_cast<uint64_t>(origin));
    int64_t difference = 0;
    return !__builtin_sub_overflow(absolute, origin, &difference);
}

bool fieldIsUnsigned(FIELD f)
{
    return f != FIELD_LEVEL && f != FIELD_TIME;
}

int fieldText(int64_t v, FIELDFORMAT fmt, char* out, bool isUnsigned)
{
    switch (fmt)
    {
        case FIELDFORMAT_INT:
            return isUnsigned ? Halvo::StrBase::u64tostr(static_cast<uint64_t>(v), out)
                              : Halvo::StrBase::i64tostr(v, out);
        case FIELDFORMAT_HEX:
            return hexText(static_cast<uint32_t>(v), out);
        case FIELDFORMAT_IP:
            Halvo::StrBase::ip2str(static_cast<uint32_t>(v), out);
            return static_cast<int>(strlen(out));
        case FIELDFORMAT_MINUTES:
        case FIELDFORMAT_SECONDS:
        case FIELDFORMAT_MILLISECONDS:
        case FIELDFORMAT_MICROSECONDS:
            // Relies on the enum order: MINUTES to MICROSECONDS become 0 to 3.
            return fieldTimeText(v, fmt - FIELDFORMAT_MINUTES, out);
        case FIELDFORMAT_DECIMAL1:
        case FIELDFORMAT_DECIMAL2:
        case FIELDFORMAT_DECIMAL3:
        case FIELDFORMAT_DECIMAL4:
        case FIELDFORMAT_DECIMAL5:
        case FIELDFORMAT_DECIMAL6:
            return isUnsigned ? Halvo::StrBase::udecimal2str(static_cast<uint64_t>(v),
                                                             fmt - FIELDFORMAT_DECIMAL1 + 1, out)
                              : Halvo::StrBase::decimal2str(v, fmt - FIELDFORMAT_DECIMAL1 + 1, out);
        default:
            out[0] = 0;
            return -1;
    }
}
