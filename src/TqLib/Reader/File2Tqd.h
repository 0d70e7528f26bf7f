#pragma once
// A reader over one file: opens it for reading, knows its size, reads lines,
// and finds the next plausible record header after a bad one.

#include "TqReader.h"
#include "file.h"

#include <cstring>

class File2Tqd : public TqReader
{
public:
    explicit File2Tqd(const char* path) : File(path) {}
    ~File2Tqd() override;

    int Open() override;
    int64_t GetSize() override;
    // The next line (at most 1099 characters, the newline kept when it fits)
    // in a scratch buffer; throws the integer 1 at the end of the file.
    char* ReadLine(int* length);

protected:
    Halvo::FILEB File;

    // Reads n bytes to dest; returns the bytes read. A read error throws code
    // 7 once; the stream then ends. Bytes inside the current chunk (nearly
    // every header and string area) are one bounds check and one copy; the
    // rest takes the chunk-edge path.
    int ReadBytes(void* dest, int n)
    {
        if (n > 0 && static_cast<size_t>(n) <= ChunkLen - ChunkPos)
        {
            memcpy(dest, Chunk + ChunkPos, static_cast<size_t>(n));
            ChunkPos += static_cast<size_t>(n);
            return n;
        }
        return ReadBytesAcross(dest, n);
    }
    void SkipBytes(int n);
    // The offset of the next byte ReadBytes gives.
    int64_t Tell() const { return ChunkStart + static_cast<int64_t>(ChunkPos); }
    // Positions the file at the first offset after from where a record of
    // this layout plausibly starts: the sync word (either byte order) at
    // syncOffset and an area length of at most 384 at lengthOffset. At the
    // end of the file when there is none.
    void SeekNextHeader(int64_t from, int syncOffset, int lengthOffset);
    // Skips n bytes when a sync word or the end of the file follows them (the
    // input is in step); otherwise seeks the next plausible header after the
    // bad one.
    void SkipOrResync(int n, int headerBytes, int syncOffset, int lengthOffset);

private:
    char* Buffer = nullptr;
    bool Failed = false;
    // Records are read from a chunk of the file of our own: a record is then
    // two memory copies, without a call into the stream per field.
    char* Chunk = nullptr;
    size_t ChunkPos = 0;
    size_t ChunkLen = 0;
    int64_t ChunkStart = 0; // file offset of Chunk[0]

    bool Refill();
    // ReadBytes across the end of the chunk (or at the end of the stream).
    int ReadBytesAcross(void* dest, int n);
    // Moves the file to offset, dropping the chunk (after direct use of the
    // stream).
    void Reposition(int64_t offset);
};
