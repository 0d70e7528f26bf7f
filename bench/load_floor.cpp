// load_floor: the least a load of a file can cost as a whole process on this
// machine, to be timed beside `tqdump --count` on the same file: one thread
// reads the file through a 1 MiB buffer and first-touches as much record
// memory as a table of its records holds, in plain anonymous mappings of a
// block's size with no advice about page sizes: under the kernel's usual
// setting for transparent huge pages ("madvise") they get 4 KiB pages, and
// the kernel never compacts memory for them.
//
// usage: load_floor FILE [RECORDS]
//   RECORDS  the records the table would hold. Without it: for raw and data
//            files (.tq .tqtcp .tqudp .tqd) the records found by walking
//            their lengths, for any other file one record per line.
// Prints "records N" on standard output.

#include "TqTblock.h"
#include "TqdProt.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr size_t CHUNK = size_t(1) << 20;

bool endsWith(const std::string& s, const char* tail)
{
    const size_t n = strlen(tail);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, tail) == 0;
}

// Counts records or lines while the file streams by.
class Counter
{
public:
    explicit Counter(const std::string& path)
        : Native(endsWith(path, ".tq") || endsWith(path, ".tqtcp") || endsWith(path, ".tqudp") ||
                 endsWith(path, ".tqd")),
          Header(endsWith(path, ".tqd") ? 88 : 72), Prefix(endsWith(path, ".tqd") ? 16 : 0)
    {
    }

    // Takes the bytes [at, at + n) of the file; returns the bytes of them
    // still needed (a header cut by the chunk's end).
    size_t Take(const unsigned char* bytes, int64_t at, size_t n)
    {
        if (!Native)
        {
            for (const unsigned char* p = bytes;
                 (p = static_cast<const unsigned char*>(memchr(p, '\n', n - static_cast<size_t>(p - bytes))));
                 ++p)
                ++Count;
            LastByte = n ? bytes[n - 1] : LastByte;
            return 0;
        }
        while (Next + Header <= at + static_cast<int64_t>(n))
        {
            const unsigned char* h = bytes + (Next - at);
            const bool swapped = h[Prefix + 4] == 0xAB;
            const int length =
                swapped ? h[Prefix + 68] << 8 | h[Prefix + 69] : h[Prefix + 68] | h[Prefix + 69] << 8;
            Next += Header + std::min(length, TqdProt::LEN_STRFIELDS);
            ++Count;
        }
        return static_cast<size_t>(std::max<int64_t>(0, at + static_cast<int64_t>(n) - Next));
    }

    int64_t Records() const { return Native || LastByte == '\n' ? Count : Count + 1; }

private:
    const bool Native;
    const int Header, Prefix;
    int64_t Next = 0, Count = 0;
    int LastByte = '\n';
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        fputs("usage: load_floor FILE [RECORDS]\n", stderr);
        return 2;
    }
    const std::string path = argv[1];
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        perror(argv[1]);
        return 1;
    }
    Counter counter(path);
    std::vector<unsigned char> chunk(CHUNK + 128);
    size_t kept = 0; // bytes carried over from the last chunk
    int64_t at = 0;  // file offset of chunk[0]
    for (;;)
    {
        const ssize_t got = read(fd, chunk.data() + kept, CHUNK);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        const size_t n = kept + static_cast<size_t>(got);
        const size_t left = std::min<size_t>(counter.Take(chunk.data(), at, n), 128);
        memmove(chunk.data(), chunk.data() + n - left, left);
        at += static_cast<int64_t>(n - left);
        kept = left;
    }
    close(fd);
    const int64_t records = argc == 3 ? strtoll(argv[2], nullptr, 10) : counter.Records();

    // the record memory of the table, block by block, touched page by page
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::vector<void*> blocks;
    for (int64_t left = records; left > 0; left -= TqTblock::SIZE)
    {
        void* mapped = mmap(nullptr, TqTblock::MappedBytes(), PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        char* block = mapped == MAP_FAILED ? nullptr : static_cast<char*>(mapped);
        if (!block)
        {
            fputs("load_floor: out of memory\n", stderr);
            return 1;
        }
        const size_t bytes = sizeof(TqdRecord) * static_cast<size_t>(std::min<int64_t>(left, TqTblock::SIZE));
        for (size_t b = 0; b < bytes; b += page)
            block[b] = 1;
        blocks.push_back(block);
    }
    printf("records %lld\n", static_cast<long long>(records));
    return 0;
}
