/*
 * Reads a file through its own chunk buffer and finds the next record header when the data does
 * not line up. ReadBytesAcross copies from the chunk and calls Refill when it runs out, and
 * SkipBytes stays inside the chunk where it can. SkipOrResync and SeekNextHeader read the stream
 * directly, which moves it away from the chunk, so they finish with Reposition to discard the
 * chunk and set both to one offset. Open has to succeed first.
 */
#include "File2Tqd.h"

#include "str.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <cstring>
#include <sys/stat.h>

namespace
{
constexpr size_t STREAM_BUFFER = size_t(1) << 20;
constexpr size_t CHUNK = size_t(1) << 20;
} // namespace

File2Tqd::~File2Tqd()
{
    // The stream is closed before Buffer is freed, because stdio uses that memory until then.
    File.Close();
    free(Buffer);
    free(Chunk);
}

int File2Tqd::Open()
{
    Halvo::TQ::Print(Tq, 0, 1, "Open", "About to open \"%s\"", File.Str);
    if (!File.Open("rb")) return 6;
    struct stat status;
    // On some systems opening a directory for reading succeeds, so it is rejected here with the
    // same code as a failed open.
    if (fstat(fileno(File.Handle), &status) != 0 || S_ISDIR(status.st_mode))
    {
        File.Close();
        return 6;
    }
    // Records are read a few bytes at a time; a large buffer keeps that to
    // memory copies.
    Buffer = static_cast<char*>(malloc(STREAM_BUFFER));
    // setvbuf has to precede the first read. If the allocation failed, the stream keeps its
    // default buffer.
    if (Buffer) setvbuf(File.Handle, Buffer, _IOFBF, STREAM_BUFFER);
    return 0;
}

int64_t File2Tqd::GetSize()
{
    return static_cast<int64_t>(Halvo::FILEB::GetSize64_(File.Str));
}

bool File2Tqd::Refill()
{
    if (!Chunk) Chunk = static_cast<char*>(malloc(CHUNK));
    if (!Chunk) throw std::bad_alloc();
    // Adds the old length before it is cleared, so ChunkStart remains the file offset of the
    // chunk's first byte.
    ChunkStart += static_cast<int64_t>(ChunkLen);
    ChunkPos = ChunkLen = 0;
    ChunkLen = fread_unlocked(Chunk, 1, CHUNK, File.Handle);
    if (ChunkLen == 0 && ferror_unlocked(File.Handle))
    {
        // a stream that failed once is not read again: the next read ends it
        Failed = true;
        throw TqLibExcept(TQLIB_ERR_FILE_IO, NumRead);
    }
    return ChunkLen > 0;
}

int File2Tqd::ReadBytesAcross(void* dest, int n)
{
    if (!File.Handle || n <= 0 || Failed) return 0;
    char* out = static_cast<char*>(dest);
    const size_t want = static_cast<size_t>(n);
    size_t done = 0;
    while (done < want)
    {
        // Asking for 10 bytes with 4 left takes the 4, refills and takes 6 more. At the end of the
        // file the loop stops, and the caller sees a count below n.
        if (ChunkPos == ChunkLen && !Refill()) break;
        const size_t take = std::min(want - done, ChunkLen - ChunkPos);
        memcpy(out + done, Chunk + ChunkPos, take);
        ChunkPos += take;
        done += take;
    }
    return static_cast<int>(done);
}

void File2Tqd::Reposition(int64_t offset)
{
    fseeko(File.Handle, offset, SEEK_SET);
    ChunkStart = offset;
    ChunkPos = ChunkLen = 0;
}

void File2Tqd::SkipBytes(int n)
{
    if (!File.Handle) return;
    const int64_t target = Tell() + n;
    // A target just past the chunk's last byte is accepted too: the position then equals the
    // length, and the next read refills.
    if (target >= ChunkStart && target <= ChunkStart + static_cast<int64_t>(ChunkLen))
        ChunkPos = static_cast<size_t>(target - ChunkStart);
    else
        Reposition(target);
}

char* File2Tqd::ReadLine(int* length)
{
    char* line = Halvo::autostrGet();
    if (!File.Handle || !fgets(line, 1100, File.Handle)) throw 1;
    *length = static_cast<int>(strlen(line));
    return line;
}

namespace
{
// Whether bytes hold a sync word in either byte order and an area length of
// at most 384 in that order.
bool plausibleHeader(const unsigned char* s, const unsigned char* l)
{
    int length;
    // The sync bytes decide the byte order of the length: 10 00 in hex reads as 16 after AA AA but
    // as 4096 after AB AB.
    if (s[0] == 0xAA && s[1] == 0xAA)
        length = l[0] | l[1] << 8;
    else if (s[0] == 0xAB && s[1] == 0xAB)
        length = l[1] | l[0] << 8;
    else
        return false;
    return length <= TqdProt::LEN_STRFIELDS;
}
} // namespace

void File2Tqd::SkipOrResync(int n, int headerBytes, int syncOffset, int lengthOffset)
{
    if (!File.Handle) return;
    const int64_t here = Tell();
    const int64_t size = static_cast<int64_t>(Halvo::FILEB::GetSize64_(File.Str));
    const int64_t next = here + n;
    // an area running past the end of the file is no area at all
    bool follows = next == size;
    if (next < size)
    {
        unsigned char probe[128];
        const int need = lengthOffset + 2;
        if (fseeko(File.Handle, next, SEEK_SET) == 0 &&
            static_cast<int>(fread_unlocked(probe, 1, static_cast<size_t>(need), File.Handle)) == need)
            follows = (probe[syncOffset] == 0xAA && probe[syncOffset + 1] == 0xAA) ||
                      (probe[syncOffset] == 0xAB && probe[syncOffset + 1] == 0xAB);
    }
    // Otherwise the header just read is taken as false, and the scan resumes one byte after its
    // start. With a 32-byte header at offset 1000, here is 1032 and the scan begins at 1001.
    if (follows)
        Reposition(next);
    else
        SeekNextHeader(here - headerBytes + 1, syncOffset, lengthOffset);
}

void File2Tqd::SeekNextHeader(int64_t from, int syncOffset, int lengthOffset)
{
    if (!File.Handle) return;
    constexpr int SCAN = 64 * 1024;
    // Static storage keeps the 64 KB off the stack, and thread_local gives each thread its own
    // copy.
    static thread_local unsigned char chunk[SCAN];
    const int need = lengthOffset + 2;
    int64_t base = from;
    for (;;)
    {
        if (fseeko(File.Handle, base, SEEK_SET) != 0) break;
        const int got = static_cast<int>(fread_unlocked(chunk, 1, SCAN, File.Handle));
        for (int i = 0; i + need <= got; ++i)
        {
            if (plausibleHeader(chunk + i + syncOffset, chunk + i + lengthOffset))
            {
                Reposition(base + i);
                return;
            }
        }
        if (got < SCAN) break;
        // Steps back need - 1 bytes so that a header split across two chunks is still found. With
        // need at 20, a full chunk advances the base by 65517.
        base += got - need + 1;
    }
    // With no header found the position goes to the end of the file, so the next read returns
    // nothing.
    Reposition(static_cast<int64_t>(Halvo::FILEB::GetSize64_(File.Str)));
}
