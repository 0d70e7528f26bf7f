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

char TqTextLineEnd(const char* head, size_t n)
{
    if (n > TQ_TEXT_HEAD) n = TQ_TEXT_HEAD;
    return memchr(head, '\r', n) && !memchr(head, '\n', n) ? '\r' : '\n';
}
