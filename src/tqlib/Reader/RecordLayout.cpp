/*
 * Recognises records in plain bytes, in either byte order, and finds the next whole one.
 * tqCheckHeader is the base: tqHeaderFollows uses it on what may be a partial header, and
 * tqIsWholeRecord adds the checks of the text area. tqFindRecord runs the latter at each start
 * that shows a sync word.
 */
#include "RecordLayout.h"

#include "TqdProt.h"

#include <cstdint>
#include <cstring>

const TqRecordLayout TqRecordLayout::Raw = {TqdProt::LEN_HEADER, TqdProt::LEN_PREFIX};
const TqRecordLayout TqRecordLayout::Data = {TqdProt::LEN_PREFIX + TqdProt::LEN_HEADER, 0};

namespace
{
// Swapped means high byte first: the bytes 01 80 read as 384 when swapped and as 32769 otherwise.
int word(const unsigned char* p, bool swapped)
{
    return swapped ? p[0] << 8 | p[1] : p[0] | p[1] << 8;
}

bool isSyncByte(unsigned char b)
{
    return b == 0xAA || b == 0xAB;
}
} // namespace

// The caller must have all header bytes at hand. On BadSync neither output is written, on BadField
// only swapped is; TooLong sets both.
TqHeaderCheck tqCheckHeader(const TqRecordLayout& layout, const unsigned char* record, bool* swapped,
                            int* length)
{
    const unsigned char* sync = record + layout.SyncAt();
    if (sync[0] != sync[1] || !isSyncByte(sync[0])) return TqHeaderCheck::BadSync;
    *swapped = sync[0] == 0xAB;
    if (record[layout.At(22)] != 0 || record[layout.At(86)] != 0 || record[layout.At(87)] != 0)
        return TqHeaderCheck::BadField;
    *length = word(record + layout.At(84), *swapped);
    return *length <= TqdProt::LEN_STRFIELDS ? TqHeaderCheck::Good : TqHeaderCheck::TooLong;
}

bool tqHeaderFollows(const TqRecordLayout& layout, const unsigned char* record, size_t avail)
{
    if (avail >= static_cast<size_t>(layout.HeaderBytes))
    {
        bool swapped;
        int length;
        return tqCheckHeader(layout, record, &swapped, &length) == TqHeaderCheck::Good;
    }
    const size_t sync = static_cast<size_t>(layout.SyncAt());
    // With too few bytes for a header, only a visible sync byte can speak against it, so no bytes
    // at all give true.
    if (avail > sync && !isSyncByte(record[sync])) return false;
    if (avail > sync + 1 && record[sync + 1] != record[sync]) return false;
    return true;
}

bool tqIsWholeRecord(const TqRecordLayout& layout, const unsigned char* record, size_t avail)
{
    if (avail < static_cast<size_t>(layout.HeaderBytes)) return false;
    bool swapped;
    int n;
    if (tqCheckHeader(layout, record, &swapped, &n) != TqHeaderCheck::Good) return false;
    if (static_cast<size_t>(layout.HeaderBytes + n) > avail) return false;
    const unsigned char* area = record + layout.HeaderBytes;
    // Offset 0 marks a slot without a string, so a text area that is not empty has to begin with a
    // zero byte.
    if (n > 0 && area[0] != 0) return false;
    const unsigned char* offsets = record + layout.At(64);
    for (int slot = 0; slot < TQFLD_Nums; ++slot)
    {
        const int at = word(offsets + 2 * slot, swapped);
        if (at == 0) continue;
        // Testing at against n first keeps the length given to memchr above 0.
        if (at >= n || !memchr(area + at, 0, static_cast<size_t>(n - at))) return false;
    }
    return true;
}

int tqLastStringEnd(const TqRecordLayout& layout, const unsigned char* record, bool swapped, int length)
{
    if (length <= 0) return 0;
    // Strings lie one after the other: the one at the highest offset ends
    // last (a string before it runs at most into it).
    const unsigned char* offsets = record + layout.At(64);
    int last = 0;
    for (int slot = 0; slot < TQFLD_Nums; ++slot)
    {
        const int at = word(offsets + 2 * slot, swapped);
        if (at < length && at > last) last = at;
    }
    const char* area = reinterpret_cast<const char*>(record + layout.HeaderBytes);
    // The terminator is counted: a three-letter string at offset 7 ends at 11. An unterminated one
    // would end one past length, hence the cut below.
    const int end = last + static_cast<int>(strnlen(area + last, static_cast<size_t>(length - last))) + 1;
    return end < length ? end : length;
}

int tqFindRecord(const TqRecordLayout& layout, const unsigned char* bytes, int from, int to, size_t avail)
{
    const int sync = layout.SyncAt();
    // If avail is too small for a sync word, this is negative and the loop does not run.
    const int last = static_cast<int>(avail) - sync - 2; // the last start whose sync word is readable
    if (to > last + 1) to = last + 1;
    for (int q = from < 0 ? 0 : from; q < to; ++q)
    {
        const unsigned char* s = bytes + q + sync;
        if (s[0] != s[1] || !isSyncByte(s[0])) continue;
        // The check gets only the bytes from q on, so a record cut off by the end is not found.
        if (tqIsWholeRecord(layout, bytes + q, avail - static_cast<size_t>(q))) return q;
    }
    return -1;
}
