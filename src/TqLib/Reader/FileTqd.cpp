/*
 * Reads fixed-layout records through the base's chunked file, giving its header search the sync
 * word offset 20 and the length offset 84.
 */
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
    // Starting one byte past the bad header's start keeps the search from finding it again.
    if (File.Handle) SeekNextHeader(Tell() - headerBytes + 1, 20, 84);
}

void FileTqd::SkipBadArea(int n, int headerBytes)
{
    SkipOrResync(n, headerBytes, 20, 84);
}

int FileTqd::ReadRecord()
{
    return ReadImage(BLOCK, true);
}
