#include "TextContent.h"

#include <cstring>

namespace
{
struct Signature
{
    const char* Bytes;
    size_t Length;
};

// gzip, xz, zstd and zip (a local file, an empty archive, a spanned one).
// bzip2 is checked apart: its three letters begin ordinary words.
const Signature SIGNATURES[] = {
    {"\x1f\x8b", 2},
    {"\xfd"
     "7zXZ\0",
     6},
    {"\x28\xb5\x2f\xfd", 4},
    {"PK\x03\x04", 4},
    {"PK\x05\x06", 4},
    {"PK\x07\x08", 4},
};

bool startsWith(const char* head, size_t n, const char* bytes, size_t length)
{
    return n >= length && memcmp(head, bytes, length) == 0;
}

// "BZh", the block size '1' to '9', then the magic of a first block or of
// the end of an empty stream.
bool isBzip2(const char* head, size_t n)
{
    if (n < 10 || !startsWith(head, n, "BZh", 3) || head[3] < '1' || head[3] > '9') return false;
    return memcmp(head + 4, "1AY&SY", 6) == 0 || memcmp(head + 4, "\x17\x72\x45\x38\x50\x90", 6) == 0;
}
} // namespace

TqTextRefusal TqLookAtTextHead(const char* head, size_t n)
{
    for (const Signature& s : SIGNATURES)
        if (startsWith(head, n, s.Bytes, s.Length)) return TqTextRefusal::Compressed;
    if (isBzip2(head, n)) return TqTextRefusal::Compressed;
    if (n > TQ_TEXT_HEAD) n = TQ_TEXT_HEAD;
    if (memchr(head, 0, n)) return TqTextRefusal::NotText;
    return TqTextRefusal::None;
}

namespace
{
// The first byte at or after from that is not a CR (n when there is none).
size_t pastCrs(const char* text, size_t from, size_t n)
{
    while (from < n && text[from] == '\r')
        ++from;
    return from;
}
} // namespace

char TqTextLineEnd(const char* head, size_t n)
{
    const size_t limit = n < TQ_TEXT_HEAD ? n : TQ_TEXT_HEAD;
    size_t lfs = 0;
    for (size_t at = 0; at < limit; ++lfs)
    {
        const char* lf = static_cast<const char*>(memchr(head + at, '\n', limit - at));
        if (!lf) break;
        at = static_cast<size_t>(lf - head) + 1;
    }
    size_t loneCrs = 0;
    for (size_t at = 0; at < limit;)
    {
        const char* cr = static_cast<const char*>(memchr(head + at, '\r', limit - at));
        if (!cr) break;
        const size_t run = static_cast<size_t>(cr - head);
        // a run at the head's end is judged by the byte after it, when given
        const size_t after = pastCrs(head, run, n);
        if (after == n || head[after] != '\n')
            loneCrs += (after < limit ? after : limit) - run;
        else if (after >= limit)
            ++lfs; // the LF just past the head ends a line begun in it
        at = after;
    }
    if (lfs == 0 && loneCrs == 0) return 0;
    return loneCrs > lfs ? '\r' : '\n';
}

char TqTextFirstLineEnd(const char* text, size_t n, size_t* end)
{
    const char* lf = static_cast<const char*>(memchr(text, '\n', n));
    const size_t beforeLf = lf ? static_cast<size_t>(lf - text) : n;
    const char* cr = static_cast<const char*>(memchr(text, '\r', beforeLf));
    if (!cr)
    {
        *end = lf ? beforeLf + 1 : n;
        return lf ? '\n' : 0;
    }
    const size_t run = static_cast<size_t>(cr - text);
    const size_t after = pastCrs(text, run, n);
    if (after == n)
    {
        *end = run;
        return 0;
    }
    if (text[after] == '\n')
    {
        *end = after + 1;
        return '\n';
    }
    *end = run + 1;
    return '\r';
}
