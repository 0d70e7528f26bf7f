#include "File2Tqd.h"

#include "str.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace
{
constexpr size_t STREAM_BUFFER = size_t(1) << 20;
constexpr size_t CHUNK = size_t(1) << 20;
// A scan through damaged bytes hands control back once it has covered this
// much, which it does a chunk at a time: at least every MiB.
constexpr int64_t SCAN_STEP = int64_t(1) << 19;
constexpr int MAX_RECORD = TqdProt::LEN_PREFIX + TqdProt::LEN_HEADER + TqdProt::LEN_STRFIELDS;
// The most a read asks to be readable at once: a record and whatever follows
// it, up to a whole record more.
constexpr size_t MOST_WANTED = 2 * MAX_RECORD;
// Our own chunk holds a piece read ahead and what was left before it.
constexpr size_t OWN_CHUNK = CHUNK + MOST_WANTED;
// Smaller files are read on the loading thread: a thread costs more than
// reading them.
constexpr int64_t AHEAD_LEAST_BYTES = int64_t(8) << 20;
} // namespace

File2Tqd::~File2Tqd()
{
    // the reading thread first: it reads the file's descriptor
    Pieces.reset();
    File.Close();
    free(Buffer);
    free(OwnChunk);
    free(Stitch);
}

int File2Tqd::Open()
{
    Halvo::TQ::Print(Tq, 0, 1, "Open", "About to open \"%s\"", File.Str);
    Opened = Halvo::FileIdentity();
    if (!File.Open("rb")) return 6;
    struct stat status;
    if (fstat(fileno(File.Handle), &status) != 0 || S_ISDIR(status.st_mode))
    {
        File.Close();
        return 6;
    }
    // from the descriptor: a file put in its place at that name since is
    // not the one read
    Opened = Halvo::FileIdentity::OfDescriptor(fileno(File.Handle));
    // Lines are read a few bytes at a time; a large buffer keeps that to
    // memory copies.
    Buffer = static_cast<char*>(malloc(STREAM_BUFFER));
    if (Buffer) setvbuf(File.Handle, Buffer, _IOFBF, STREAM_BUFFER);
    return 0;
}

int64_t File2Tqd::GetSize()
{
    return static_cast<int64_t>(Halvo::FILEB::GetSize64_(File.Str));
}

char* File2Tqd::ReadLine(int* length)
{
    char* line = Halvo::autostrGet();
    if (!File.Handle || !fgets(line, 1100, File.Handle)) throw 1;
    *length = static_cast<int>(strlen(line));
    return line;
}

size_t File2Tqd::Ensure(size_t want)
{
    size_t avail = ChunkLen - ChunkPos;
    if (avail >= want || !File.Handle || Failed) return avail;
    if (Pieces)
    {
        if (TakeAhead(want)) return ChunkLen - ChunkPos;
        avail = ChunkLen - ChunkPos;
    }
    if (!OwnChunk) OwnChunk = static_cast<unsigned char*>(malloc(OWN_CHUNK));
    if (!OwnChunk) throw std::bad_alloc();
    // the bytes not yet consumed move to the front; the binary records are
    // read straight from the file descriptor (the stream stays unused)
    if (avail) memmove(OwnChunk, Chunk + ChunkPos, avail);
    Chunk = OwnChunk;
    ChunkStart += static_cast<int64_t>(ChunkPos);
    ChunkPos = 0;
    ChunkLen = avail;
    const int fd = fileno(File.Handle);
    while (ChunkLen < want)
    {
        const ssize_t got = read(fd, Chunk + ChunkLen, OWN_CHUNK - ChunkLen);
        if (got > 0)
            ChunkLen += static_cast<size_t>(got);
        else if (got == 0)
            break;
        else if (errno != EINTR)
        {
            // a file that failed once is not read again: the next read ends it
            Failed = true;
            ChunkLen = 0;
            throw TqLibExcept(TQLIB_ERR_FILE_IO, NumRead);
        }
    }
    return ChunkLen;
}

void File2Tqd::ReadChunksAhead()
{
    if (Pieces || !File.Handle || Failed) return;
    struct stat status;
    const int fd = fileno(File.Handle);
    // the descriptor stands after the chunk: the pieces go on from there
    const int64_t from = ChunkStart + static_cast<int64_t>(ChunkLen);
    if (fstat(fd, &status) != 0 || status.st_size - from < AHEAD_LEAST_BYTES) return;
    try
    {
        if (!Stitch) Stitch = static_cast<unsigned char*>(malloc(MOST_WANTED));
        if (!Stitch) return;
        Pieces.reset(new TqReadAhead(fd, from, status.st_size - from, TqReadAhead::PieceFor(MOST_WANTED),
                                     MOST_WANTED));
    }
    catch (const std::bad_alloc&)
    {
        // read on the loading thread
    }
    catch (const std::system_error&)
    {
    }
}

bool File2Tqd::TakeAhead(size_t want)
{
    if (want > MOST_WANTED)
    {
        LeaveAhead();
        return false;
    }
    while (ChunkLen - ChunkPos < want)
    {
        // the reader may refill the piece in use once the next is taken:
        // what is left of it waits aside
        const size_t left = ChunkLen - ChunkPos;
        if (left) memcpy(Stitch, Chunk + ChunkPos, left);
        ChunkStart += static_cast<int64_t>(ChunkPos);
        Chunk = Stitch;
        ChunkPos = 0;
        ChunkLen = left;
        size_t length = 0;
        unsigned char* piece = Pieces->Next(length);
        if (length == 0)
        {
            LeaveAhead();
            return false;
        }
        Chunk = piece - left;
        if (left) memcpy(Chunk, Stitch, left);
        ChunkLen = left + length;
    }
    return true;
}

void File2Tqd::LeaveAhead()
{
    // what is left of the chunk moves to our own before the pieces go
    if (!OwnChunk) OwnChunk = static_cast<unsigned char*>(malloc(OWN_CHUNK));
    if (!OwnChunk) throw std::bad_alloc();
    const size_t left = ChunkLen - ChunkPos;
    if (left) memmove(OwnChunk, Chunk + ChunkPos, left);
    Chunk = OwnChunk;
    ChunkStart += static_cast<int64_t>(ChunkPos);
    ChunkPos = 0;
    ChunkLen = left;
    Pieces.reset();
    // the descriptor still stands where reading ahead began
    lseek(fileno(File.Handle), ChunkStart + static_cast<int64_t>(ChunkLen), SEEK_SET);
}

void File2Tqd::Reposition(int64_t offset)
{
    Pieces.reset();
    lseek(fileno(File.Handle), offset, SEEK_SET);
    ChunkStart = offset;
    ChunkPos = ChunkLen = 0;
}

int File2Tqd::ReadBytes(void* dest, int n)
{
    if (n <= 0) return 0;
    const size_t got = std::min(Ensure(static_cast<size_t>(n)), static_cast<size_t>(n));
    memcpy(dest, Here(), got);
    ChunkPos += got;
    return static_cast<int>(got);
}

void File2Tqd::SkipBytes(int n)
{
    if (!File.Handle || n <= 0) return;
    if (static_cast<size_t>(n) <= ChunkLen - ChunkPos)
        ChunkPos += static_cast<size_t>(n);
    else
        Reposition(Tell() + n);
}

void File2Tqd::Reject(const TqLibExcept& bad, int to, bool scan)
{
    ++NumBad;
    Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, "ReadRecord", "%s", bad.What());
    ChunkPos += static_cast<size_t>(to);
    Resyncing = scan;
    throw bad;
}

void File2Tqd::CutOff(const char* what)
{
    char why[80];
    snprintf(why, sizeof why, "%s cut off by the end of the file", what);
    ChunkPos = ChunkLen;
    Resyncing = false;
    ++NumBad;
    const TqLibExcept bad = TqLibExcept::Damaged(NumRead, why);
    Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, "ReadRecord", "%s", bad.What());
    throw bad;
}

void File2Tqd::Scan(const TqRecordLayout& layout)
{
    const size_t window = static_cast<size_t>(layout.HeaderBytes + TqdProt::LEN_STRFIELDS);
    int64_t scanned = 0;
    for (;;)
    {
        const size_t avail = Ensure(window + 1);
        // a start is looked at only once all of its record is readable, or
        // at the end of the file
        const bool atEnd = avail <= window;
        const int to = atEnd ? static_cast<int>(avail) : static_cast<int>(avail - window);
        const int q = tqFindRecord(layout, Here(), 0, to, avail);
        if (q >= 0)
        {
            ChunkPos += static_cast<size_t>(q);
            Resyncing = false;
            return;
        }
        ChunkPos += static_cast<size_t>(to);
        scanned += to;
        if (atEnd)
        {
            Resyncing = false;
            EndOfStream();
        }
        if (scanned >= SCAN_STEP) throw TqLibExcept::Scanning(NumRead, scanned);
    }
}

int File2Tqd::ReadBinaryRecord(const TqRecordLayout& layout)
{
    if (Resyncing) Scan(layout);
    const int h = layout.HeaderBytes;
    // the record and the header after it
    size_t avail = Ensure(static_cast<size_t>(2 * h + TqdProt::LEN_STRFIELDS));
    if (avail == 0) EndOfStream();
    if (avail < static_cast<size_t>(h)) CutOff("header");
    bool swapped = false;
    int n = 0;
    switch (tqCheckHeader(layout, Here(), &swapped, &n))
    {
        case TqHeaderCheck::Good:
            break;
        case TqHeaderCheck::BadSync:
            Reject(TqLibExcept(TQLIB_ERR_BAD_MAGIC, NumRead), 1, true);
        case TqHeaderCheck::BadField:
            Reject(TqLibExcept::Damaged(NumRead, "Reserved header fields are not 0"), 1, true);
        case TqHeaderCheck::TooLong:
            // the claimed length skips nothing: the scan checks every byte
            Reject(TqLibExcept(TQLIB_ERR_TOO_LONG, NumRead, n, TqdProt::LEN_STRFIELDS), 1, true);
    }
    const int size = h + n;
    if (avail < static_cast<size_t>(size)) CutOff("string area");

    // A header that begins after the last string wins over the length: a
    // grown length never swallows the next record.
    const int end = tqLastStringEnd(layout, Here(), swapped, n);
    if (end < n)
    {
        avail = Ensure(MOST_WANTED);
        const int q = tqFindRecord(layout, Here(), h + end, size, avail);
        if (q >= 0)
            Reject(TqLibExcept::Damaged(NumRead, "A record header begins inside the string area"), q, false);
    }
    if (!tqHeaderFollows(layout, Here() + size, avail - static_cast<size_t>(size)))
    {
        // The length is wrong when another record begins inside this one or
        // its own area is not laid out as the format says; otherwise the
        // damage lies in what follows, and this record stands.
        avail = Ensure(MOST_WANTED);
        const int q = tqFindRecord(layout, Here(), 1, size, avail);
        if (q >= 0 || !tqIsWholeRecord(layout, Here(), avail))
            Reject(TqLibExcept::Damaged(NumRead, "No record header follows the string area"), q >= 0 ? q : 1,
                   q < 0);
    }

    const unsigned char* from = Here();
    memcpy(reinterpret_cast<unsigned char*>(Rec) + layout.ImageStart, from, static_cast<size_t>(size));
    ChunkPos += static_cast<size_t>(size);
    if (n >= 1 && from[h + n - 1] != 0)
        Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, "ReadRecord",
                           "Last byte in received TqProt msg != 0");
    if (swapped)
    {
        Rec->SwapHeader();
        if (layout.ImageStart == 0) Rec->STime = __builtin_bswap64(Rec->STime);
        Rec->SanitizeStrings();
    }
    else
        Rec->SanitizeCopiedStrings(from + layout.At(offsetof(TqdProt, Offsets)), n);
    ++NumRead;
    return size;
}
