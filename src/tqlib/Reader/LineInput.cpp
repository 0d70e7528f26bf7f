#include "LineInput.h"

#include "TextContent.h"
#include "TqLibExcept.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
// Big enough that a line of the usual length never needs a second read, small
// enough to stay in the cache with the record blocks.
constexpr size_t BUFFER_SIZE = 256 * 1024;
} // namespace

LineInput::~LineInput()
{
    free(Buf);
}

bool LineInput::Fill()
{
    if (AtEof || ReadError || !In) return false;
    if (!Buf)
    {
        // one byte more for the terminator of a last line without line end
        Buf = static_cast<char*>(malloc(BUFFER_SIZE + 1));
        if (!Buf)
        {
            ReadError = true;
            return false;
        }
    }
    if (Begin > 0)
    {
        memmove(Buf, Buf + Begin, End - Begin);
        End -= Begin;
        if (Other) OtherAt -= Begin;
        Begin = 0;
    }
    if (End == BUFFER_SIZE) return false;
    const size_t got = fread_unlocked(Buf + End, 1, BUFFER_SIZE - End, In);
    if (got == 0)
    {
        if (ferror_unlocked(In))
            ReadError = true;
        else
            AtEof = true;
        return false;
    }
    const size_t from = End;
    End += got;
    ++ReadCount;
    // the bytes read before held no other line end: look in the new ones
    if (Other && OtherAt == from) SeekOther(from);
    return true;
}

void LineInput::StartOther()
{
    Other = Eol == '\n' ? '\r' : '\n';
    SeekOther(Begin);
}

void LineInput::SeekOther(size_t from)
{
    const void* at = from < End ? memchr(Buf + from, Other, End - from) : nullptr;
    OtherAt = at ? static_cast<size_t>(static_cast<const char*>(at) - Buf) : End;
}

void LineInput::PassLine(size_t at, int64_t length, int64_t size)
{
    // OtherAt is the first other end from at on
    if (OtherAt < at + static_cast<size_t>(length)) Held = true;
    const size_t next = at + static_cast<size_t>(size);
    if (OtherAt < next) SeekOther(next);
}

void LineInput::PassDropped()
{
    // CRs at the end may be the start of the LF's line end: judged by the
    // bytes that follow
    size_t text = End;
    if (Eol == '\n')
        while (text > Begin && Buf[text - 1] == '\r')
            --text;
    JudgePendingCrs(text);
    if (OtherAt < text) Held = true;
    PendingCrs = text < End;
    OtherAt = End;
}

void LineInput::JudgePendingCrs(size_t text)
{
    // text bytes after them: they were followed by neither LF nor CR
    if (PendingCrs && text > Begin) Held = true;
}

const char* LineInput::Peek(size_t want, size_t* got)
{
    if (want > BUFFER_SIZE) want = BUFFER_SIZE;
    while ((!Buf || End - Begin < want) && Fill())
    {
    }
    *got = Buf ? std::min(want, End - Begin) : 0;
    return Buf ? Buf + Begin : "";
}

void LineInput::LookAtHead()
{
    HeadSeen = true;
    size_t n = 0;
    const char* head = Peek(TQ_TEXT_HEAD, &n);
    // the bytes read beyond the head tell whether CRs at its end precede LF
    Eol = TqTextLineEnd(head, Buf ? End - Begin : 0);
    // an input without any line end is one line, whichever byte ends it
    if (Eol == 0 && n < TQ_TEXT_HEAD) Eol = '\n';
}

char* LineInput::FirstLongLine(const Handed& out)
{
    memcpy(Head, Buf + Begin, MAX_LINE);
    int64_t consumed = 0;
    for (;;)
    {
        size_t end = 0;
        const char eol = TqTextFirstLineEnd(Buf + Begin, End - Begin, &end);
        Begin += end;
        consumed += static_cast<int64_t>(end);
        if (eol)
        {
            Eol = eol;
            break;
        }
        // Read on. A run of CRs at the end of the bytes read was kept, so
        // that the byte after it is seen.
        if (!Fill())
        {
            // CRs at the end of the input end lines of their own
            Eol = Begin < End ? '\r' : '\n';
            if (Begin < End)
            {
                ++Begin;
                ++consumed;
            }
            break;
        }
    }
    // the first line held no line end but its own
    StartOther();
    return Hand(Head, MAX_LINE, consumed, true, out);
}

int64_t LineInput::DropRest()
{
    int64_t dropped = 0;
    for (;;)
    {
        PassDropped();
        Begin = End;
        if (!Fill())
        {
            // CRs at the end of the input belong to the line's end
            PendingCrs = false;
            return dropped;
        }
        const char* eol = static_cast<const char*>(memchr(Buf + Begin, Eol, End - Begin));
        if (eol)
        {
            const size_t n = static_cast<size_t>(eol - (Buf + Begin)) + 1;
            size_t text = static_cast<size_t>(eol - Buf);
            if (Eol == '\n')
                while (text > Begin && Buf[text - 1] == '\r')
                    --text;
            JudgePendingCrs(text);
            PendingCrs = false;
            PassLine(Begin, static_cast<int64_t>(text - Begin), static_cast<int64_t>(n));
            Begin += n;
            return dropped + static_cast<int64_t>(n);
        }
        dropped += static_cast<int64_t>(End - Begin);
    }
}

inline char* LineInput::Finish(char* line, int64_t size, bool ended, const Handed& out)
{
    int64_t length = ended ? size - 1 : size;
    // The CRs before an LF belong to it (a CR LF file, or one converted
    // twice), as do those at the end of the input: a CR LF file cut short.
    if (Eol == '\n')
        while (length > 0 && line[length - 1] == '\r')
            --length;
    // only a line that reaches the other end found last may hold one
    const size_t at = static_cast<size_t>(line - Buf);
    if (OtherAt < at + static_cast<size_t>(size)) PassLine(at, length, size);
    const bool cut = length > MAX_LINE;
    return Hand(line, cut ? MAX_LINE : length, size, cut, out);
}

char* LineInput::Hand(char* line, int64_t length, int64_t consumed, bool cut, const Handed& out)
{
    line[length] = 0;
    *out.Length = static_cast<int>(length);
    // a line of more than 2 GB counts as 2 GB: the loader then reads on to
    // the end of the input instead of stopping early
    *out.Consumed = consumed > INT_MAX ? INT_MAX : static_cast<int>(consumed);
    if (out.Cut) *out.Cut = cut;
    return line;
}

char* LineInput::Next(int* length, int* consumed, bool* cut)
{
    const Handed out{length, consumed, cut};
    Held = false;
    if (!HeadSeen)
    {
        LookAtHead();
        if (Eol == 0) return FirstLongLine(out);
        StartOther();
    }
    size_t searched = 0; // bytes after Begin known to hold no line end
    for (;;)
    {
        if (Buf && End > Begin + searched)
        {
            char* from = Buf + Begin;
            char* eol = static_cast<char*>(memchr(from + searched, Eol, End - Begin - searched));
            if (eol)
            {
                const int64_t n = eol - from + 1;
                Begin += static_cast<size_t>(n);
                return Finish(from, n, true, out);
            }
            searched = End - Begin;
        }
        if (End - Begin >= BUFFER_SIZE) break;
        if (!Fill())
        {
            if (Begin == End) return nullptr;
            // the last line, without line end
            char* line = Buf + Begin;
            const int64_t n = static_cast<int64_t>(End - Begin);
            Begin = End;
            return Finish(line, n, false, out);
        }
    }
    // A line longer than the buffer: keep its head, consume the rest.
    memcpy(Head, Buf + Begin, MAX_LINE);
    const int64_t held = static_cast<int64_t>(End - Begin);
    const int64_t n = held + DropRest();
    return Hand(Head, MAX_LINE, n, true, out);
}

void LineInput::ThrowEnd(int lines, int32_t read, int32_t& bad)
{
    if (TakeFailure())
    {
        ++bad;
        throw TqLibExcept(TQLIB_ERR_FILE_IO, lines + 1);
    }
    throw TqLibExcept(TQLIB_ERR_END_OF_STREAM, read, bad);
}
