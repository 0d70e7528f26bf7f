/*
 * Replaces the end of a file by way of a journal, so that an interrupted in-place write can be
 * completed from a copy. RewriteTail has AppendTailJournal write the new bytes and a footer past
 * both the old and the new end and sync them, then writes the same bytes in place, syncs again and
 * cuts the journal off. FindTailJournal goes backwards from the last bytes of the file: the footer
 * gives the target offset and size, and the checksum tells whether the copy is complete. Writer
 * and reader share the footer layout and the checksum, so both must change together.
 */
#include "tailjournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Halvo
{

namespace
{
// "\n<<<TAIL JOURNAL " at(20 digits) ' ' size(20 digits) ' ' sum(16 hex) ">>>\n"
constexpr char FOOTER_HEAD[] = "\n<<<TAIL JOURNAL ";
constexpr char FOOTER_TAIL[] = ">>>\n";
constexpr size_t HEAD = sizeof FOOTER_HEAD - 1;
constexpr size_t NUMBER = 20;
constexpr size_t SUM = 16;
// 17 + 20 + 1 + 20 + 1 + 16 + 4 = 79 bytes; the fixed size lets the reader find the footer from
// the file length alone.
constexpr size_t FOOTER_SIZE = HEAD + NUMBER + 1 + NUMBER + 1 + SUM + sizeof FOOTER_TAIL - 1;
constexpr size_t CHUNK = 1 << 16;

// FNV-1a over 64-bit words: the footer's numbers first, so that a footer
// whose numbers were damaged does not match its bytes either.
class Checksum
{
public:
    Checksum(int64_t at, int64_t size)
    {
        Word(static_cast<uint64_t>(at));
        Word(static_cast<uint64_t>(size));
    }
    // Splitting the bytes over several calls gives the same sum only if each call but the last has
    // a multiple of 8 bytes, because leftover bytes are hashed as one word each. CHUNK keeps to
    // this.
    void Add(const char* bytes, size_t n)
    {
        size_t k = 0;
        for (; k + 8 <= n; k += 8)
        {
            uint64_t w;
            memcpy(&w, bytes + k, 8);
            Word(w);
        }
        for (; k < n; ++k)
            Word(static_cast<unsigned char>(bytes[k]));
    }
    uint64_t Value() const { return Hash; }

private:
    void Word(uint64_t w) { Hash = (Hash ^ w) * 0x100000001b3ULL; }
    uint64_t Hash = 0xcbf29ce484222325ULL;
};

bool writeAll(int fd, const char* bytes, size_t n, int64_t at)
{
    while (n > 0)
    {
        const ssize_t put = pwrite(fd, bytes, n, static_cast<off_t>(at));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes += put;
        at += put;
        n -= static_cast<size_t>(put);
    }
    return true;
}

// Short reads are continued; reaching the end of the file before n bytes counts as failure.
bool readAll(int fd, char* bytes, size_t n, int64_t at)
{
    while (n > 0)
    {
        const ssize_t got = pread(fd, bytes, n, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        at += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

// Zeros over [from, to): the place the new end grows into is allocated
// before anything is written in place, so that writing there cannot run
// out of room.
bool writeZeros(int fd, int64_t from, int64_t to)
{
    static const char zeros[CHUNK] = {};
    for (; from < to; from += static_cast<int64_t>(CHUNK))
        if (!writeAll(fd, zeros, static_cast<size_t>(std::min<int64_t>(CHUNK, to - from)), from))
            return false;
    return true;
}

bool parseNumber(const char* field, size_t n, int base, uint64_t& value)
{
    value = 0;
    for (size_t k = 0; k < n; ++k)
    {
        const char c = field[k];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return false;
        // Tested before multiplying: 20 decimal digits can exceed 64 bits, and a wrapped value
        // could pass for a valid offset.
        if (value > (UINT64_MAX - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base)) return false;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    return true;
}
} // namespace

// With fileSize 1000, at 900 and size 300, the new end is 1200: zeros fill 1000 to 1200, the copy
// takes 1200 to 1500 and the footer ends at 1579. With size 50 the copy starts at 1000 and no
// zeros are needed.
bool AppendTailJournal(int fd, int64_t fileSize, int64_t at, const char* tail, size_t size)
{
    const int64_t end = at + static_cast<int64_t>(size);
    // beyond the old end and beyond the new one: writing the new end in
    // place never touches the journal
    const int64_t journalAt = std::max(fileSize, end);
    Checksum sum(at, static_cast<int64_t>(size));
    sum.Add(tail, size);
    char footer[FOOTER_SIZE + 1];
    const int length = snprintf(footer, sizeof footer, "%s%020lld %020lld %016llx%s", FOOTER_HEAD,
                                static_cast<long long>(at), static_cast<long long>(size),
                                static_cast<unsigned long long>(sum.Value()), FOOTER_TAIL);
    const bool ok = length == static_cast<int>(FOOTER_SIZE) && writeZeros(fd, fileSize, journalAt) &&
                    writeAll(fd, tail, size, journalAt) &&
                    writeAll(fd, footer, FOOTER_SIZE, journalAt + static_cast<int64_t>(size)) &&
                    fsync(fd) == 0;
    // Everything so far was written at or past fileSize, so cutting back to it restores the old
    // content.
    if (!ok && ftruncate(fd, static_cast<off_t>(fileSize)) == 0) fsync(fd);
    return ok;
}

bool FindTailJournal(int fd, int64_t fileSize, TailJournal& found)
{
    if (fileSize < static_cast<int64_t>(FOOTER_SIZE)) return false;
    char footer[FOOTER_SIZE];
    if (!readAll(fd, footer, FOOTER_SIZE, fileSize - static_cast<int64_t>(FOOTER_SIZE))) return false;
    const char* field = footer + HEAD;
    uint64_t at = 0, size = 0, stored = 0;
    if (memcmp(footer, FOOTER_HEAD, HEAD) != 0 || !parseNumber(field, NUMBER, 10, at) ||
        field[NUMBER] != ' ' || !parseNumber(field + NUMBER + 1, NUMBER, 10, size) ||
        field[2 * NUMBER + 1] != ' ' || !parseNumber(field + 2 * NUMBER + 2, SUM, 16, stored) ||
        memcmp(field + 2 * NUMBER + 2 + SUM, FOOTER_TAIL, sizeof FOOTER_TAIL - 1) != 0)
        return false;
    const int64_t room = fileSize - static_cast<int64_t>(FOOTER_SIZE);
    // Bounding both numbers by room keeps journalAt from going negative and the casts below in
    // range.
    if (size > static_cast<uint64_t>(room) || at > static_cast<uint64_t>(room)) return false;
    const int64_t journalAt = room - static_cast<int64_t>(size);
    // the journal lies past the place its bytes belong to
    if (static_cast<int64_t>(at + size) > journalAt) return false;
    Checksum sum(static_cast<int64_t>(at), static_cast<int64_t>(size));
    static thread_local char chunk[CHUNK];
    for (int64_t done = 0; done < static_cast<int64_t>(size);)
    {
        const size_t n = static_cast<size_t>(std::min<int64_t>(CHUNK, static_cast<int64_t>(size) - done));
        if (!readAll(fd, chunk, n, journalAt + done)) return false;
        sum.Add(chunk, n);
        done += static_cast<int64_t>(n);
    }
    if (sum.Value() != stored) return false;
    // Set only after the checksum matched; on failure the caller's struct is left as it was.
    found.At = static_cast<int64_t>(at);
    found.Size = static_cast<int64_t>(size);
    found.JournalAt = journalAt;
    return true;
}

// False does not mean the file is unchanged: if the write in place or its sync fails, the journal
// stays at the end for FindTailJournal to find. The first sync must come before that write, or a
// crash could damage the old end with no complete copy on disk.
bool RewriteTail(const char* path, int64_t at, const char* tail, size_t size)
{
    const int fd = open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status;
    bool ok = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && at >= 0 && at <= status.st_size &&
              AppendTailJournal(fd, status.st_size, at, tail, size);
    // From here on the file holds the new end whatever happens.
    ok = ok && writeAll(fd, tail, size, at) && fsync(fd) == 0;
    // The journal is only a copy now: when cutting it off fails, it stays.
    if (ok && ftruncate(fd, static_cast<off_t>(at + static_cast<int64_t>(size))) == 0) fsync(fd);
    // close comes first in the condition so that the descriptor is released on failure too.
    return close(fd) == 0 && ok;
}

} // namespace Halvo
