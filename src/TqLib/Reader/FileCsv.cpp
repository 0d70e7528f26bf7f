/*
 * Turns separated text lines into records: the constructor fixes the list of columns, and Parse
 * walks a line once, cutting strings in place and converting numbers to 64-bit values. Parse is
 * const and reports a bad value through Parsed::Detail instead of touching members, so lines can
 * be parsed on several threads. BadLine later copies those facts into BadNumbers and BadOffset and
 * builds the exception.
 */
#include "FileCsv.h"

#include "str.h"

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
        // Invalid entries are dropped without leaving a gap, so later columns move forward and
        // Order holds exactly NumFields usable fields. A null order gives no columns.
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
    s.Print("Line #%d: bad value in column %d (%s) at offset %d, %d numbers read", line, column + 1,
            enumTable_FIELD[Order[column]].Key, BadOffset, BadNumbers);
    return TqLibExcept::WithText(IMPORT_ERR_BAD_LINE, text);
}

namespace
{
inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Unsigned decimal digits from p on; a value beyond 64 bits saturates.
uint64_t readDigits(const char*& p)
{
    // nineteen digits never overflow: the check waits for the twentieth
    constexpr int SAFE_DIGITS = 19;
    uint64_t v = 0;
    for (int n = 0; n < SAFE_DIGITS && isDigit(*p); ++n, ++p)
        v = v * 10 + static_cast<uint64_t>(*p - '0');
    // Each further digit is checked before it is added. After 1844674407370955161 a 5 gives
    // exactly the largest 64-bit value and a 6 saturates; the remaining digits are still consumed,
    // so p ends behind the number.
    for (; isDigit(*p); ++p)
    {
        const uint64_t d = static_cast<uint64_t>(*p - '0');
        v = v > (UINT64_MAX - d) / 10 ? UINT64_MAX : v * 10 + d;
    }
    return v;
}
} // namespace

// The text must be writable and end in a terminator at Text[Length]: strings are cut with zeros in
// the line itself, and digit scans stop there.
TqLineReader::Parsed FileCsv::Parse(const Line& input, TqdProt& r) const
{
    memset(&r, 0, sizeof(TqdProt));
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
        const char* p = pos;
        while (*p == '0')
            ++p;
        const uint64_t value = isDigit(*p) ? readDigits(p) : 0;
        if (p < end && *p == numberEnd)
            ++p;
        else if (!(p == end && c == NumFields - 1))
        {
            // For 12,x7 with two number columns the second stops at once: column index 1, offset
            // 3, one number read. An empty number column is no error and stores 0.
            Parsed bad;
            bad.Code = IMPORT_ERR_BAD_LINE;
            bad.Detail[BAD_COLUMN] = c;
            bad.Detail[BAD_OFFSET] = static_cast<int>(p - line);
            bad.Detail[BAD_NUMBERS] = numbers;
            return bad;
        }
        pos = line + (p - line);
        ++numbers;
        r.SetIntValue(f, value);
    }
    r.SetTextValues(strings, lengths);
    return Parsed();
}
