// Level prefixes and the display line of a trace record.
#include "trdata.h"

#include "str.h"
#include "timer.h"

namespace
{

// The three column widths are minimums: a longer field is not cut to its column but pushes the
// rest of the line right.
constexpr uint32_t THREAD_COLUMN = 20;
constexpr uint32_t CLASS_COLUMN = 10;
constexpr uint32_t COUNTER_COLUMN = 7;
constexpr uint32_t THREAD_TEXT_MAXLEN = 39;

// Appends the string of a slot, stopping at the end of the string area even
// when a damaged record lacks the terminating NUL there.
void addField(Halvo::StrBase& out, const TqProt* rec, TqProt::Slot slot, bool firstLineOnly)
{
    uint32_t pos = rec->Offs[slot];
    if (pos == 0 || pos >= TqProt::LEN_STRFIELDS) return;
    for (; pos < TqProt::LEN_STRFIELDS && rec->Str[pos]; ++pos)
    {
        const char c = rec->Str[pos];
        // Ends the field at its first line break, so that a text of several lines cannot split the
        // display line.
        if (firstLineOnly && (c == '\n' || c == '\r')) break;
        out += c;
    }
}

void addPadding(Halvo::StrBase& out, uint32_t from, uint32_t width)
{
    // Counts only what was appended since from: a class name of 3 characters gets 7 blanks, one of
    // 12 gets none. The test also keeps the unsigned difference from wrapping.
    const uint32_t used = out.Len - from;
    if (used < width) out.Add(width - used, ' ');
}

void addRightAligned(Halvo::StrBase& out, const char* text, uint32_t length, uint32_t width, char fill)
{
    if (length < width) out.Add(width - length, fill);
    out.Add(text);
}

void addTime(Halvo::StrBase& out, uint64_t time, uint64_t baseTime)
{
    char text[64];
    // A time before baseTime wraps in the unsigned subtraction, and the signed cast turns it into
    // a negative distance: 5 microseconds earlier gives -5.
    if (baseTime == 0)
        Halvo::StrBase::time2str(Halvo::TIMER::ToLocal(static_cast<int64_t>(time)), text);
    else
        Halvo::StrBase::micros2str_detailed(static_cast<int64_t>(time - baseTime), text);
    out.Add(text);
}

void addThreadColumn(Halvo::StrBase& out, const TqProt* rec, const char* label)
{
    // Built apart first, since right alignment needs the whole length: label "TID" and thread 1234
    // give "TID(1234)", 9 characters behind 11 blanks. With neither label nor thread name,
    // "(1234)" follows 14 dashes.
    char buffer[THREAD_TEXT_MAXLEN + 1];
    Halvo::StrBase column(buffer, THREAD_TEXT_MAXLEN);
    char fill = ' ';
    if (label)
        column.Add(label);
    else if (*rec->String(TqProt::TNAME))
        addField(column, rec, TqProt::TNAME, true);
    else
        fill = '-';
    char digits[24];
    Halvo::StrBase::u64tostr(rec->Tid, digits);
    column += '(';
    column.Add(digits);
    column += ')';
    addRightAligned(out, column.Str, column.Len, THREAD_COLUMN, fill);
}

// The part behind " >> ": the function arrow, or prefix, source place and text.
void addBody(Halvo::StrBase& out, const TqProt* rec)
{
    // Entry is tested before exit, so a record with both flags shows "-> ". Either way the level
    // prefix, source place and text are left out.
    if (rec->Flags & TQFLAGS_FUNCS)
    {
        out.Add("-> ");
        addField(out, rec, TqProt::FUNC, true);
        return;
    }
    if (rec->Flags & TQFLAGS_FUNCE)
    {
        out.Add("<- ");
        addField(out, rec, TqProt::FUNC, true);
        return;
    }
    // Warnings and errors show their source place; a positive level goes straight to the text, so
    // "INFO: " is not printed from here.
    if (rec->Level <= 0)
    {
        char digits[24];
        Halvo::StrBase::u64tostr(rec->Line, digits);
        out.Add(trdataPrefixOf(rec->Level));
        out += '[';
        addField(out, rec, TqProt::FILE, true);
        out += ':';
        out.Add(digits);
        out.Add("] ");
    }
    addField(out, rec, TqProt::TEXT, true);
}

} // namespace

const char* const trdataPrefix[8] = {
    "ASSERT failure ", "VERIFY failure ", "EMERGENCY ", "ALERT ", "CRITICAL ", "ERROR ", "WARNING ", "INFO: ",
};

const char* trdataPrefixOf(int level)
{
    if (level < -6) level = -6;
    if (level > 1) level = 1;
    return trdataPrefix[level + 6];
}

namespace Halvo
{

bool Tqprot2DispString(const TqProt* rec, StrBase& out, const char* label, const char* prefix,
                       uint64_t baseTime)
{
    out.Copy(prefix);
    out += (rec->Flags & TQFLAGS_MARKED) ? '*' : ' ';
    addTime(out, rec->Time, baseTime);

    char digits[24];
    const int length = StrBase::u64tostr(rec->Cnt, digits);
    out.Add(" #");
    addRightAligned(out, digits, static_cast<uint32_t>(length), COUNTER_COLUMN, ' ');
    out += ' ';

    addThreadColumn(out, rec, label);
    out += ' ';
    // Taken after the thread column, which may have outgrown its width, so the class padding
    // cannot rely on a fixed position.
    const uint32_t classStart = out.Len;
    addField(out, rec, TqProt::TQNAME, true);
    addPadding(out, classStart, CLASS_COLUMN);
    out.Add(" >> ");
    addBody(out, rec);

    const bool function = rec->Flags & (TQFLAGS_FUNCS | TQFLAGS_FUNCE);
    return rec->Level < 0 && !function;
}

} // namespace Halvo
