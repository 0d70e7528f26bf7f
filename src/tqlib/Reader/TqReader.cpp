/*
 * Default behaviour of a record source: ReadRecord fills the image at Rec through the virtual
 * Read, header first and then the text whose length the header gives. Bad records and the end of
 * the stream leave it as exceptions, so a return means a whole record.
 */
#include "TqReader.h"

Halvo::TQCLASS TqReader::Tq("READER");

void TqReader::Skip(int) {}
int TqReader::Read(int, int)
{
    return 0;
}
int64_t TqReader::GetSize()
{
    return 0;
}

void TqReader::EndOfStream()
{
    TqLibExcept end(TQLIB_ERR_END_OF_STREAM, NumRead, NumBad);
    Halvo::TQ::Prints(Tq, 0, 1, "ReadRecord", end.What());
    throw end;
}

void TqReader::Truncated(const char* what)
{
    Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, "ReadRecord",
                       "Record #%d: %s cut off by the end of the file", NumRead, what);
    EndOfStream();
}

bool TqReader::CheckSync(bool& swapped)
{
    // Equal marks leave 0; a difference of 0x0101 counts as the other byte order, and ReadRecord
    // then swaps the header before it uses TextLen.
    const uint16_t mark = static_cast<uint16_t>(Rec->Magic ^ TqdProt::MAGIC);
    swapped = mark == 0x0101;
    return mark == 0 || swapped;
}

int TqReader::ReadRecord()
{
    const int headerBytes = TqdProt::LEN_HEADER;
    const int got = Read(headerBytes, 0);
    if (got == 0) EndOfStream();
    if (got < headerBytes) Truncated("header");
    bool swapped = false;
    if (!CheckSync(swapped))
    {
        ++NumBad;
        TqLibExcept bad(TQLIB_ERR_BAD_MAGIC, NumRead);
        Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, "ReadRecord", "%s", bad.What());
        throw bad;
    }
    if (swapped) Rec->SwapHeader();
    const int n = Rec->TextLen;
    if (n > TqdProt::LEN_STRFIELDS)
    {
        ++NumBad;
        // Passing over the text leaves a reader that implements Skip at the next header, so
        // reading can go on after the exception.
        Skip(n);
        TqLibExcept bad(TQLIB_ERR_TOO_LONG, NumRead, n, TqdProt::LEN_STRFIELDS);
        Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, "ReadRecord", "%s", bad.What());
        throw bad;
    }
    const int area = n > 0 ? Read(n, headerBytes) : 0;
    if (area < n) Truncated("string area");
    if (n >= 1 && Rec->Strings[n - 1] != 0)
        Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, "ReadRecord",
                           "Last byte in received TqProt msg != 0");
    Rec->SanitizeStrings();
    ++NumRead;
    return headerBytes + area;
}
