#include "FileCsv.h"

#include "str.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

FileCsv::FileCsv(const char* path, int nfields, const FIELD* order, char separator)
    : TqLineReader(path), Separator(separator)
{
    Halvo::TQ::Prints(Tq, 0, 1, "FileCsv::FileCsv", "FileCsv::FileCsv");
    if (nfields > FIELD_Nums)
    {
        Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, __func__, "%d columns given, only %d are read",
                           nfields, static_cast<int>(FIELD_Nums));
        nfields = FIELD_Nums;
    }
    for (int i = 0; i < nfields && order; ++i)
    {
        if (!fieldIsValid(order[i])) continue;
        Order[NumFields++] = order[i];
    }
}

namespace
{
// The facts of a bad line in Parsed::Detail.
enum
{
    BAD_COLUMN,
    BAD_OFFSET,
    BAD_NUMBERS
};
} // namespace

TqLibExcept FileCsv::BadLine(int line, const Parsed& parsed)
{
    const int column = parsed.Detail[BAD_COLUMN];
    BadNumbers = parsed.Detail[BAD_NUMBERS];
    BadOffset = parsed.Detail[BAD_OFFSET];
    char* text = Halvo::autostrGet();
    Halvo::StrBase s(text, Halvo::AUTOSTR_MAXLEN);
    s.Print("Line #%d: %s in column %d (%s) at offset %d, %d %s read", line,
            parsed.Code == IMPORT_ERR_OUT_OF_RANGE ? "value out of range" : "bad value", column + 1,
            enumTable_FIELD[Order[column]].Key, BadOffset, BadNumbers,
            BadNumbers == 1 ? "number" : "numbers");
    return TqLibExcept::WithText(parsed.Code, text);
}

namespace
{
inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Unsigned decimal digits from p on; a value beyond 64 bits saturates and
// sets tooLarge.
uint64_t readDigits(const char*& p, bool& tooLarge)
{
    // nineteen digits never overflow: the check waits for the twentieth
    constexpr int SAFE_DIGITS = 19;
    uint64_t v = 0;
    for (int n = 0; n < SAFE_DIGITS && isDigit(*p); ++n, ++p)
        v = v * 10 + static_cast<uint64_t>(*p - '0');
    for (; isDigit(*p); ++p)
    {
        const uint64_t d = static_cast<uint64_t>(*p - '0');
        if (v > (UINT64_MAX - d) / 10)
        {
            tooLarge = true;
            v = UINT64_MAX;
        }
        else
            v = v * 10 + d;
    }
    return v;
}

TqLineReader::Parsed badLine(int column, int offset, int numbers, uint32_t code = IMPORT_ERR_BAD_LINE)
{
    TqLineReader::Parsed bad;
    bad.Code = code;
    bad.Detail[BAD_COLUMN] = column;
    bad.Detail[BAD_OFFSET] = offset;
    bad.Detail[BAD_NUMBERS] = numbers;
    return bad;
}

// Whether a text the date and time parser read as 0 says 0 (midnight as a
// time of day): it holds digits and every one is 0.
bool saysZero(const char* from, const char* to)
{
    bool digit = false;
    for (; from < to; ++from)
    {
        if (*from > '0' && *from <= '9') return false;
        digit = digit || *from == '0';
    }
    return digit;
}

// A TIME column read as a TIME group of a template is: a text shorter than 7
// characters is a number, a longer one a date and time. Digits alone, after
// an optional sign, are a number of any length, read in decimal as every
// numeric column (the parser would take a leading 0 for octal): a sign
// neither pushes a number into the parser nor makes a short one a bad
// value. The column ends at the separator (or the line's end); p is left
// there. False for a text that is neither: a short one with anything but
// such a number, a long one in which the date and time parser finds no time
// (0 from a text that does not say 0). A number or a time beyond the signed
// 64-bit microseconds sets tooLarge.
bool readTime(char*& p, char* end, char separator, uint64_t& value, bool& tooLarge)
{
    constexpr ptrdiff_t SHORTEST_DATE = 7;
    char* stop = static_cast<char*>(memchr(p, separator, static_cast<size_t>(end - p)));
    if (!stop) stop = end;
    const bool sign = p < stop && (*p == '-' || *p == '+');
    const bool negative = sign && *p == '-';
    const char* digits = sign ? p + 1 : p;
    // an empty column is 0, a sign alone no number
    if (!sign || (digits < stop && isDigit(*digits)))
    {
        value = readDigits(digits, tooLarge);
        if (digits == stop)
        {
            tooLarge = tooLarge || !TqdProt::Holds(FIELD_TIME, value, negative);
            if (negative) value = uint64_t(0) - value;
            p = stop;
            return true;
        }
    }
    tooLarge = false;
    if (stop - p < SHORTEST_DATE) return false;
    // the parser wants a terminated text; the separator is put back for the
    // columns after this one
    const char kept = *stop;
    *stop = 0;
    const int64_t time = Halvo::StrBase::str2time(p, &tooLarge);
    *stop = kept;
    if (tooLarge)
    {
        p = stop;
        return true;
    }
    if (time == 0 && !saysZero(p, stop)) return false;
    value = static_cast<uint64_t>(time);
    p = stop;
    return true;
}
} // namespace

TqLineReader::Parsed FileCsv::Parse(const Line& input, TqdProt& r) const
{
    memset(&r, 0, sizeof(TqdProt));
    // as a text-log record: a format without a LEVEL column would otherwise
    // mark every row a warning (level 0); a LEVEL column sets its own
    r.Level = 2;
    r.STime = static_cast<uint64_t>(input.ReadAt);
    char* const line = input.Text;
    const int length = input.Length;

    const char* strings[TQFLD_Nums] = {};
    uint16_t lengths[TQFLD_Nums] = {};
    char* const end = line + length;
    char* pos = line;
    const char numberEnd = Separator ? Separator : ',';
    int numbers = 0;
    for (int c = 0; c < NumFields; ++c)
    {
        const FIELD f = Order[c];
        if (fieldIsString(f))
        {
            // the line end is already gone: without a separator a string
            // runs to the end of the line
            char* stop = Separator
                             ? static_cast<char*>(memchr(pos, Separator, static_cast<size_t>(end - pos)))
                             : nullptr;
            if (!stop) stop = end;
            const int slot = fieldsParams[f].Slot;
            strings[slot] = pos;
            lengths[slot] = static_cast<uint16_t>(stop - pos);
            *stop = 0;
            pos = stop < end ? stop + 1 : end;
            continue;
        }
        uint64_t value = 0;
        bool tooLarge = false;
        const char* p = pos;
        if (f == FIELD_TIME)
        {
            char* at = pos;
            if (!readTime(at, end, numberEnd, value, tooLarge))
                return badLine(c, static_cast<int>(pos - line), numbers);
            p = at;
        }
        else
        {
            while (*p == '0')
                ++p;
            if (isDigit(*p)) value = readDigits(p, tooLarge);
            tooLarge = tooLarge || !TqdProt::Holds(f, value, false);
        }
        // A value cut to fit would show a number the file does not hold.
        if (tooLarge) return badLine(c, static_cast<int>(pos - line), numbers, IMPORT_ERR_OUT_OF_RANGE);
        if (p < end && *p == numberEnd)
            ++p;
        else if (!(p == end && c == NumFields - 1))
            return badLine(c, static_cast<int>(p - line), numbers);
        pos = line + (p - line);
        ++numbers;
        r.SetIntValue(f, value);
    }
    r.SetTextValues(strings, lengths);
    return Parsed();
}
