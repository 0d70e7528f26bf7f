#pragma once
// The reader exception: an error code and its message. Code 1 is the end of
// the stream; every other code is one bad record.

#include "ErrCodes.h"
#include "tqexcept.h"

class TqLibExcept : public Halvo::TqExcept
{
public:
    TqLibExcept(uint32_t code, int a = 0, int b = 0, int c = 0);
    // An exception with a message of the reader's own (code as given).
    static TqLibExcept WithText(uint32_t code, const char* text);
    // A damaged record (code TQLIB_ERR_DAMAGED): "Record #%d: " and why.
    static TqLibExcept Damaged(int record, const char* why);
    // A long scan under way (code TQLIB_SCANNING), bytes scanned since the
    // last record or signal.
    static TqLibExcept Scanning(int record, int64_t bytes);

    int64_t Scanned = 0; // bytes consumed by a scan that found nothing yet

private:
    TqLibExcept(uint32_t code, const char* text) : Halvo::TqExcept(code, text) {}
};
