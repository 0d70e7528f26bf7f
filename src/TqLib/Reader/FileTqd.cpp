#include "FileTqd.h"

namespace
{
constexpr int BLOCK = TqdProt::LEN_PREFIX + TqdProt::LEN_HEADER;
}

FileTqd::FileTqd(const char* path) : File2Tqd(path)
{
    Halvo::TQ::Print(Tq, 0, 1, "FileTqd::FileTqd", "FileTqd::FileTqd");
}

int FileTqd::Read(int n, int offset)
{
    if (n <= 0 || offset < 0 || offset + n > static_cast<int>(sizeof(TqdProt))) return 0;
    return ReadBytes(reinterpret_cast<char*>(Rec) + offset, n);
}

void FileTqd::Resync(int headerBytes)
{
    if (File.Handle) SeekNextHeader(Tell() - headerBytes + 1, 20, 84);
}

void FileTqd::SkipBadArea(int n, int headerBytes)
{
    SkipOrResync(n, headerBytes, 20, 84);
}

int FileTqd::ReadRecord()
{
    const int got = Read(BLOCK, 0);
    if (got == 0) EndOfStream();
    if (got < BLOCK) Truncated("header");
    bool swapped = false;
    if (!CheckSync(swapped))
    {
        ++NumBad;
        TqLibExcept bad(TQLIB_ERR_BAD_MAGIC, NumRead);
        Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, __func__, "%s", bad.What());
        Resync(BLOCK);
        throw bad;
    }
    if (swapped)
    {
        Rec->SwapHeader();
        Rec->STime = __builtin_bswap64(Rec->STime);
    }
    const int n = Rec->TextLen;
    if (n > TqdProt::LEN_STRFIELDS)
    {
        ++NumBad;
        SkipBadArea(n, BLOCK);
        TqLibExcept bad(TQLIB_ERR_TOO_LONG, NumRead, n, TqdProt::LEN_STRFIELDS);
        Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, __func__, "%s", bad.What());
        throw bad;
    }
    const int area = n > 0 ? Read(n, BLOCK) : 0;
    if (area < n) Truncated("string area");
    if (n >= 1 && Rec->Strings[n - 1] != 0)
        Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, __func__, "Last byte in received TqProt msg != 0");
    Rec->SanitizeStrings();
    ++NumRead;
    return BLOCK + area;
}
