/*
 * Reads bytes of a data file into the current record.
 */
#include "FileTqd.h"

FileTqd::FileTqd(const char* path) : File2Tqd(path)
{
    Halvo::TQ::Print(Tq, 0, 1, "FileTqd::FileTqd", "FileTqd::FileTqd");
}

int FileTqd::Read(int n, int offset)
{
    // Offset 0 is the prefix itself; a refused range consumes no input.
    if (n <= 0 || offset < 0 || offset + n > static_cast<int>(sizeof(TqdProt))) return 0;
    return ReadBytes(reinterpret_cast<char*>(Rec) + offset, n);
}
