/*
 * Reads bytes of a raw trace file into the current record.
 */
#include "FileTq.h"

FileTq::FileTq(const char* path) : File2Tqd(path)
{
    Halvo::TQ::Print(Tq, 0, 1, "FileTq::FileTq", "FileTq::FileTq");
}

int FileTq::Read(int n, int offset)
{
    // Offset 0 lands just past the receiver prefix.
    const int at = TqdProt::LEN_PREFIX + offset;
    if (n <= 0 || at + n > static_cast<int>(sizeof(TqdProt))) return 0;
    return ReadBytes(reinterpret_cast<char*>(Rec) + at, n);
}
