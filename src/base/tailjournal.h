#pragma once
// Rewriting the end of a large file in place, without copying what comes
// before it, yet safe on a crash or a full disk: the file always holds a
// whole copy of either the old or the new end.
//
// The new end is first appended to the file as a journal (the new bytes,
// then a footer giving where they belong, their size and their checksum)
// and synced; only then is it written over the old end, synced again, and
// the file cut back to just after it, which drops the journal. A reader
// that finds a whole journal at the end of a file takes the bytes from
// there on from it: the place they belong to may hold the old end, the new
// one or a mixture. A write that fails before the journal is whole cuts the
// file back to its old size.

#include <cstddef>
#include <cstdint>

namespace Halvo
{

// A whole journal found at the end of a file.
struct TailJournal
{
    int64_t At = 0;        // where the new end belongs
    int64_t Size = 0;      // its size
    int64_t JournalAt = 0; // where the journal's copy of it lies in the file
};

// Replaces the bytes of the file at path from at on with the size bytes of
// tail; the file then ends with them. False when the file cannot be opened
// for writing or a write fails; the file then holds the old end, or, when
// only the writing in place failed, a journal of the new one.
bool RewriteTail(const char* path, int64_t at, const char* tail, size_t size);

// The first step alone, as a crash right after it leaves the file: the
// journal of the new end appended to fd's file of fileSize bytes, and
// synced. On failure the file is cut back to fileSize.
bool AppendTailJournal(int fd, int64_t fileSize, int64_t at, const char* tail, size_t size);

// Whether fd's file, of fileSize bytes, ends with a whole journal whose
// bytes match their checksum.
bool FindTailJournal(int fd, int64_t fileSize, TailJournal& found);

} // namespace Halvo
