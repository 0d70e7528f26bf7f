/*
 * Turns a record image into the bytes of one file record, working on a copy so that the caller's
 * image keeps its byte order.
 */
#include "TqFileWriter.h"

#include <cstring>

int TqEncodeRecord(const TqdProt& rec, TqFileKind kind, bool swapped, unsigned char* out)
{
    TqdProt image = rec;
    // Taken before the swap, while TextLen is still in this machine's order; the length below
    // depends on it.
    const int area = image.TextLen > TqdProt::LEN_STRFIELDS ? TqdProt::LEN_STRFIELDS : image.TextLen;
    if (swapped)
    {
        // the reader's swap is its own inverse, except for the sync word
        image.SwapHeader();
        image.STime = __builtin_bswap64(image.STime);
        image.Magic = TqdProt::MAGIC_SWAPPED;
    }
    else
        image.Magic = TqdProt::MAGIC;
    const int start = kind == TqFileKind::Raw ? TqdProt::LEN_PREFIX : 0;
    const int length = TqdProt::LEN_PREFIX + TqdProt::LEN_HEADER + area - start;
    memcpy(out, reinterpret_cast<const unsigned char*>(&image) + start, static_cast<size_t>(length));
    return length;
}
