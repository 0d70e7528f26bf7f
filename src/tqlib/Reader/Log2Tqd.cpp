#include "Log2Tqd.h"

#include "regexp.h"
#include "str.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>

Log2TqdMulti::Log2TqdMulti(const char* path) : TqLineReader(path)
{
    Halvo::TQ::Prints(Tq, 0, 1, "Log2TqdMulti::Log2TqdMulti", "Log2TqdMulti::Log2TqdMulti");
}

Log2TqdMulti::~Log2TqdMulti()
{
    for (Template& t : Templates)
        delete t.Pattern;
}

bool Log2TqdMulti::AddTemplate(const char* pattern, const FIELD* fields, int n, bool error)
{
    if (NumTemplates >= MAX_TEMPLATES) return false;
    Template& t = Templates[NumTemplates++];
    t.Pattern = new CRegexpT<char>(pattern ? pattern : "", 0);
    t.Error = error;
    if (n > FIELD_Nums) n = FIELD_Nums;
    t.Count = 0;
    for (int i = 0; i < n && fields; ++i)
    {
        // a field that is none of the record's is kept as a gap, so that the
        // groups after it still find their fields
        t.Fields[t.Count++] = fieldIsValid(fields[i]) ? fields[i] : FIELD_Nums;
        if (fields[i] == FIELD_TIME) MapsTime = true;
    }
    return true;
}

namespace
{
// Whether the text of length bytes begins with the three bytes of word.
inline bool begins(const char* text, int length, const char* word)
{
    return length >= 3 && memcmp(text, word, 3) == 0;
}
} // namespace

int Log2TqdMulti::TrySyslogSeverity2Level(const char* text, int length)
{
    // The group's text lies inside the line: its length, not a terminator,
    // tells where it ends.
    if (!text || length <= 0) return 2;
    if (begins(text, length, "eme")) return -4;
    switch (text[0])
    {
        case 'E':
        case 'e':
            return -1;
        case 'W':
        case 'w':
            return 0;
        case 'I':
        case 'i':
            return 2;
        default:
            break;
    }
    if (begins(text, length, "ale")) return -3;
    if (begins(text, length, "cri")) return -2;
    if (begins(text, length, "not")) return 1;
    if (begins(text, length, "deb")) return 3;
    return 2;
}

namespace
{
inline bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// A group's text as a terminated copy on the stack of the caller; a text of
// the full line length or more is refused before (numericValue).
struct GroupText
{
    char Text[Halvo::AUTOSTR_BUFSIZE];
    GroupText(const char* from, int length)
    {
        if (length < 0 || length >= static_cast<int>(Halvo::AUTOSTR_MAXLEN)) length = 0;
        memcpy(Text, from, static_cast<size_t>(length));
        Text[length] = 0;
    }
};

int64_t number(const char* text, int base)
{
    char* end = nullptr;
    const long long v = strtoll(text, &end, base);
    return end == text ? 0 : v;
}

// A number as "%li" reads it, and beyond it, up to the unsigned 64-bit
// range (a 64-bit key written in hexadecimal); a text that does not convert
// is 0. False for a number beyond 64 bits or not held by field f.
bool fieldNumber(FIELD f, const char* text, uint64_t& value)
{
    char* end = nullptr;
    errno = 0;
    const long long v = strtoll(text, &end, 0);
    if (end == text)
    {
        value = 0;
        return true;
    }
    if (errno == ERANGE && v == LLONG_MIN) return false;
    if (errno == ERANGE)
    {
        errno = 0;
        value = strtoull(text, nullptr, 0);
        return errno != ERANGE && TqdProt::Holds(f, value, false);
    }
    value = static_cast<uint64_t>(v);
    return TqdProt::Holds(f, v < 0 ? uint64_t(0) - value : value, v < 0);
}

// The value of a numeric field from a group's text; false for a value that
// the field cannot hold.
bool numericValue(FIELD f, const char* from, int length, uint64_t& value)
{
    if (f == FIELD_LEVEL && length > 0 && isLetter(from[0]))
    {
        value = static_cast<uint64_t>(Log2TqdMulti::TrySyslogSeverity2Level(from, length));
        return true;
    }
    // A text too long for the copy is no number the field holds: taken as
    // empty it would read as 0, a value the line never had.
    if (length >= static_cast<int>(Halvo::AUTOSTR_MAXLEN)) return false;
    const GroupText g(from, length);
    switch (f)
    {
        case FIELD_TIME:
        {
            if (length < 7)
            {
                value = static_cast<uint64_t>(number(g.Text, 10));
                return true;
            }
            bool tooLarge = false;
            value = static_cast<uint64_t>(Halvo::StrBase::str2time(g.Text, &tooLarge));
            return !tooLarge;
        }
        case FIELD_IP:
            value = Halvo::StrBase::str2ip(g.Text);
            return true;
        default:
            return fieldNumber(f, g.Text, value);
    }
}
} // namespace

int Log2TqdMulti::Fill(const Template& t, const char* line, const MatchResult& match, TqdProt& r, bool& timed)
{
    timed = false;
    const char* strings[TQFLD_Nums] = {};
    uint16_t lengths[TQFLD_Nums] = {};
    int groups = match.MaxGroupNumber();
    if (groups > t.Count) groups = t.Count;
    for (int k = 1; k <= groups; ++k)
    {
        const FIELD f = t.Fields[k - 1];
        const int start = match.GetGroupStart(k);
        const int end = match.GetGroupEnd(k);
        if (f == FIELD_Nums || start < 0 || end < start) continue;
        if (fieldIsString(f))
        {
            const int slot = fieldsParams[f].Slot;
            strings[slot] = line + start;
            lengths[slot] = static_cast<uint16_t>(end - start);
        }
        else
        {
            uint64_t value = 0;
            if (!numericValue(f, line + start, end - start, value)) return k;
            r.SetIntValue(f, value);
            if (f == FIELD_TIME) timed = true;
        }
    }
    r.SetTextValues(strings, lengths);
    return 0;
}

namespace
{
// The facts of a line in Parsed::Detail.
enum
{
    LINE_UNMATCHED, // 1 when no template matched
    LINE_TEMPLATE,  // the template that gave up or matched a bad line, from 0
    LINE_GROUP,     // the group of a value out of range
    LINE_TIMED      // 1 when a TIME group took part
};
} // namespace

TqLineReader::Parsed Log2TqdMulti::Parse(const Line& input, TqdProt& r) const
{
    memset(&r, 0, sizeof(TqdProt));
    r.Level = 2;
    r.STime = static_cast<uint64_t>(input.ReadAt);
    char* const line = input.Text;
    const int length = input.Length;

    std::chrono::steady_clock::time_point started;
    if (Profile) started = std::chrono::steady_clock::now();
    Parsed parsed;
    const Template* used = nullptr;
    MatchResult match;
    for (int i = 0; i < NumTemplates && !used; ++i)
    {
        match = Templates[i].Pattern->MatchExact(line, length);
        if (match.IsMatched()) used = &Templates[i];
        if (match.GaveUp())
        {
            parsed.Code = IMPORT_ERR_TOO_COMPLEX;
            parsed.Detail[LINE_TEMPLATE] = i;
            break;
        }
    }
    if (Profile)
        MatchNanos.fetch_add(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started)
                .count(),
            std::memory_order_relaxed);

    if (used)
    {
        bool timed = false;
        if (const int group = Fill(*used, line, match, r, timed))
        {
            parsed.Code = IMPORT_ERR_OUT_OF_RANGE;
            parsed.Detail[LINE_TEMPLATE] = static_cast<int32_t>(used - Templates);
            parsed.Detail[LINE_GROUP] = group;
            return parsed;
        }
        if (timed) parsed.Detail[LINE_TIMED] = 1;
        if (used->Error) r.Level = -1;
    }
    else if (parsed.Code == 0)
    {
        parsed.Detail[LINE_UNMATCHED] = 1;
        const char* strings[TQFLD_Nums] = {};
        uint16_t lengths[TQFLD_Nums] = {};
        strings[fieldsParams[FIELD_TEXT].Slot] = line;
        lengths[fieldsParams[FIELD_TEXT].Slot] = static_cast<uint16_t>(length);
        r.SetTextValues(strings, lengths);
    }
    return parsed;
}

void Log2TqdMulti::Accepted(const Parsed& parsed, TqdProt& image)
{
    // written only when there is something to count: the workers read the
    // templates beside it for every line
    if (parsed.Detail[LINE_UNMATCHED])
    {
        ++Unmatched;
        image.Time = LastTime;
    }
    else
        LastTime = image.Time;
    if (parsed.Detail[LINE_TIMED]) TimeSeen = true;
    Awaiting = MapsTime && !TimeSeen;
}

TqTextRefusal Log2TqdMulti::Refusal() const
{
    const TqTextRefusal head = TqLineReader::Refusal();
    if (head != TqTextRefusal::None) return head;
    return NumRead > 0 && Unmatched == NumRead ? TqTextRefusal::NoLineMatches : TqTextRefusal::None;
}

TqLibExcept Log2TqdMulti::BadLine(int line, const Parsed& parsed)
{
    char* text = Halvo::autostrGet();
    Halvo::StrBase s(text, Halvo::AUTOSTR_MAXLEN);
    const int t = parsed.Detail[LINE_TEMPLATE];
    if (parsed.Code == IMPORT_ERR_OUT_OF_RANGE)
    {
        const int group = parsed.Detail[LINE_GROUP];
        const FIELD f = Templates[t].Fields[group - 1];
        s.Print("Line #%d: value out of range in group %d (%s) of template %d; the line is skipped", line,
                group, enumTable_FIELD[f].Key, t + 1);
    }
    else
        s.Print("Line #%d: Regular expression is too complex (template %d); the line is skipped", line,
                t + 1);
    Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, "Log2TqdMulti", "%s", text);
    return TqLibExcept::WithText(parsed.Code, text);
}
