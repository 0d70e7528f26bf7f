#pragma once
// Where the header fields of a raw or data record lie in the file, and the
// checks that tell a record header from other bytes. A header in step (the
// first of a file, or the one right after an accepted record) needs only what
// the format fixes: the sync word in either byte order, the reserved byte and
// the last word 0, an area of at most 384 bytes. A header found by a scan
// through damaged bytes must also hold its strings as the format lays them
// out, so that a stray sync word in a text or a number is not taken for one.

#include <cstddef>

struct TqRecordLayout
{
    int HeaderBytes; // bytes before the string area: 72 raw, 88 data
    int ImageStart;  // image offset of the record's first byte: 16 raw, 0 data

    // The offset in the file record of a byte of the record image.
    int At(int imageOffset) const { return imageOffset - ImageStart; }
    // Bytes before the sync word.
    int SyncAt() const { return At(20); }

    static const TqRecordLayout Raw;
    static const TqRecordLayout Data;
};

enum class TqHeaderCheck
{
    Good,
    BadSync,
    BadField, // the reserved byte or the last word is not 0
    TooLong,  // an area above 384 bytes
};

// The fixed fields of the header at record (HeaderBytes readable); swapped
// and length are set for a good header and for TooLong.
TqHeaderCheck tqCheckHeader(const TqRecordLayout& layout, const unsigned char* record, bool* swapped,
                            int* length);

// Whether the bytes at record (avail of them readable) begin a header in step:
// the fixed fields of its first HeaderBytes, or, for fewer bytes (a record cut
// off by the end of the file), its sync word as far as it goes.
bool tqHeaderFollows(const TqRecordLayout& layout, const unsigned char* record, size_t avail);

// Whether a whole record lies at record (avail bytes readable): a good header
// and an area of that length whose offsets lie inside it, each string ended
// within it, byte 0 NUL.
bool tqIsWholeRecord(const TqRecordLayout& layout, const unsigned char* record, size_t avail);

// The area offset after the NUL of the last string of a record of a good
// header: length when that string is not ended within the area.
int tqLastStringEnd(const TqRecordLayout& layout, const unsigned char* record, bool swapped, int length);

// The first q in [from, to) where a whole record starts (bytes holds avail
// readable bytes); -1 when there is none.
int tqFindRecord(const TqRecordLayout& layout, const unsigned char* bytes, int from, int to, size_t avail);
