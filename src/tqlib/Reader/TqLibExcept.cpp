/*
 * Builds the exceptions the reader throws, each pairing a code with a formatted message. The
 * public constructor picks a fixed text by code, while the static makers bring a text of their own
 * and go through the private constructor. Messages are formatted with the buffer size as limit, so
 * a long reason is cut rather than written past the end.
 */
#include "TqLibExcept.h"

#include "str.h"

#include <cstdio>

// The base starts with a null message because the text is only formatted in the body. What a, b
// and c mean depends on the code: for the end of the stream a is the accepted and b the bad count,
// otherwise a is the record number.
TqLibExcept::TqLibExcept(uint32_t code, int a, int b, int c) : Halvo::TqExcept(code, nullptr)
{
    char* text = Halvo::autostrGet();
    const size_t room = Halvo::AUTOSTR_BUFSIZE;
    switch (code)
    {
        case TQLIB_ERR_END_OF_STREAM:
            snprintf(text, room, "End of Stream: %d records accepted, %d bad records", a, b);
            break;
        case TQLIB_ERR_SOCKET_READ:
            snprintf(text, room, "Record #%d: Error reading from UDP socket (res = %d)", a, b);
            break;
        case TQLIB_ERR_FILE_IO:
            snprintf(text, room, "Record #%d: File IO Error)", a);
            break;
        case TQLIB_ERR_TOO_SHORT:
            snprintf(text, room,
                     "Record #%d: Received TqProt msg too short: size < TqProt::LEN_HEADER (%d < %d)", a, b,
                     c);
            break;
        case TQLIB_ERR_TOO_LONG:
            snprintf(
                text, room,
                "Record #%d: Received TqProt msg too long: hdr.opt_len > TqProt::LEN_STRFIELDS (%d > %d)", a,
                b, c);
            break;
        case TQLIB_ERR_BAD_MAGIC:
            snprintf(text, room, "Record #%d: Bad MAGIC Number!", a);
            break;
        default:
            snprintf(text, room, "Undefined error #%d", static_cast<int>(code));
            break;
    }
    Message = text;
}

TqLibExcept TqLibExcept::WithText(uint32_t code, const char* text)
{
    return TqLibExcept(code, text);
}

TqLibExcept TqLibExcept::Damaged(int record, const char* why)
{
    char* text = Halvo::autostrGet();
    snprintf(text, Halvo::AUTOSTR_BUFSIZE, "Record #%d: %s", record, why);
    return TqLibExcept(TQLIB_ERR_DAMAGED, text);
}

TqLibExcept TqLibExcept::Scanning(int record, int64_t bytes)
{
    char* text = Halvo::autostrGet();
    snprintf(text, Halvo::AUTOSTR_BUFSIZE, "Record #%d: no record header in the next %lld bytes", record,
             static_cast<long long>(bytes));
    TqLibExcept signal(TQLIB_SCANNING, text);
    // The count also travels as a number, so a handler need not read it out of the message.
    signal.Scanned = bytes;
    return signal;
}
