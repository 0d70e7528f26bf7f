#pragma once
// A reader over one file: opens it for reading, knows its size, reads lines,
// and reads the records of the two binary record files, resynchronising
// after damage without losing an intact record.

#include "RecordLayout.h"
#include "TqReadAhead.h"
#include "TqReader.h"
#include "file.h"

#include <cstring>
#include <memory>

class File2Tqd : public TqReader
{
public:
    explicit File2Tqd(const char* path) : File(path) {}
    ~File2Tqd() override;

    int Open() override;
    int64_t GetSize() override;
    Halvo::FileIdentity OpenedFile() const override { return Opened; }
    // The next line (at most 1099 characters, the newline kept when it fits)
    // in a scratch buffer; throws the integer 1 at the end of the file.
    char* ReadLine(int* length);

protected:
    Halvo::FILEB File;

    // Reads n bytes to dest; returns the bytes read (fewer at the end of the
    // file).
    int ReadBytes(void* dest, int n);
    void SkipBytes(int n);
    // The offset of the next byte to be read.
    int64_t Tell() const { return ChunkStart + static_cast<int64_t>(ChunkPos); }

    // Reads the next record of this layout into the image and returns its
    // bytes. A record is taken only when a record header (or the end of the
    // file) follows it and no header begins in the bytes after its last
    // string; a record whose own area is whole and holds no header is also
    // taken when the damage lies in what follows. Anything else is one bad
    // record, and the next call scans on from inside it for the first whole
    // record. Throws the end of the stream, a bad record, or TQLIB_SCANNING
    // after each MiB of a scan that found nothing (so a load can report
    // progress and be cancelled).
    int ReadBinaryRecord(const TqRecordLayout& layout);

    // Makes want bytes from the position readable; returns the bytes readable
    // (fewer only at the end of the file).
    size_t Ensure(size_t want);
    // The next byte to be read, and a step past bytes taken from there.
    const unsigned char* Here() const { return Chunk + ChunkPos; }
    void Consume(size_t n) { ChunkPos += n; }
    // Reads on from offset.
    void Reposition(int64_t offset);
    // Has the rest of the file, as far as it reaches now, read on a thread of
    // its own into the chunk; for the binary records (a large file only).
    // Where the pieces read ahead end (the end of the file, a failed read,
    // a file that grew), the chunk is read on from the descriptor as before.
    void ReadChunksAhead();

private:
    Halvo::FileIdentity Opened;
    char* Buffer = nullptr;
    bool Failed = false;
    // Records are read from a chunk of the file of our own: a record is
    // checked in place and copied once. The chunk keeps the bytes not yet
    // consumed when it is refilled, so a record and the header after it are
    // always readable together.
    unsigned char* Chunk = nullptr;
    unsigned char* OwnChunk = nullptr; // read into from the descriptor
    size_t ChunkPos = 0;
    size_t ChunkLen = 0;
    int64_t ChunkStart = 0; // file offset of Chunk[0]
    bool Resyncing = false; // the next read scans for a whole record first
    // Read ahead, the chunk is a piece of the reader's with what was left of
    // the one before copied in front of it (through Stitch: the reader may
    // refill the old piece once the next is taken).
    std::unique_ptr<TqReadAhead> Pieces;
    unsigned char* Stitch = nullptr;

    // Moves the chunk on to the pieces read ahead until want bytes are
    // readable; false when they ran out first (reading ahead ended).
    bool TakeAhead(size_t want);
    // Ends reading ahead: the rest of the chunk moves to our own and the
    // descriptor is set after it.
    void LeaveAhead();

    // Positions the input at the first whole record, scanning at most a MiB.
    void Scan(const TqRecordLayout& layout);
    // Counts a bad record, positions the input at offset from its start (at
    // a whole record, or to scan on from there) and throws bad.
    [[noreturn]] void Reject(const TqLibExcept& bad, int to, bool scan);
    // The header or area of the last record cut off by the end of the file.
    [[noreturn]] void CutOff(const char* what);
};
