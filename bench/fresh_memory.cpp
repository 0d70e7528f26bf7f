// fresh_memory: what the first touch of fresh memory costs on this machine,
// in seconds per GiB. Most of a large load's time is the system handing out
// and clearing the pages of its records, and that cost differs tenfold from
// one machine to the next: ./bench.sh prints this figure at its start and
// judges the goals given as an absolute time or rate only where it is close
// to the one the goals were set on (README.md, "Building, testing,
// benchmarks").
//
// Each run maps 1 GiB of anonymous memory in plain pages (told not to use
// huge pages, whatever the system's setting: a huge page is cleared in one
// go and would hide the cost of the small ones a load's floor pays), writes
// one byte into every page, and unmaps it; the figure is the best run, since
// another process's work only adds time.
//
// usage: fresh_memory [RUNS]   (default 3)
// Prints "fresh-memory-seconds-per-GiB S" on its last line.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/mman.h>
#include <unistd.h>

namespace
{

constexpr size_t GIB = size_t(1) << 30;

// The processor time of this thread.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Seconds to first-touch every page of a fresh GiB, printed with the
// processor time of the touch (the rest is other processes' turn on a busy
// machine); negative when the system refused the memory.
double touchOneGib(size_t page)
{
    void* mapped = mmap(nullptr, GIB, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return -1;
    madvise(mapped, GIB, MADV_NOHUGEPAGE);
    volatile char* bytes = static_cast<char*>(mapped);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = threadSeconds();
    for (size_t at = 0; at < GIB; at += page)
        bytes[at] = 1;
    const double cpu = threadSeconds() - cpuStart;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    munmap(mapped, GIB);
    printf("%.3f s (processor %.3f s)\n", seconds, cpu);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? atoi(argv[1]) : 3;
    if (argc > 2 || runs < 1)
    {
        fputs("usage: fresh_memory [RUNS]\n", stderr);
        return 2;
    }
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    double best = -1;
    for (int run = 0; run < runs; ++run)
    {
        printf("run %d: ", run + 1);
        fflush(stdout);
        const double seconds = touchOneGib(page);
        if (seconds < 0)
        {
            perror("fresh_memory: 1 GiB");
            return 1;
        }
        best = best < 0 ? seconds : std::min(best, seconds);
    }
    printf("fresh-memory-seconds-per-GiB %.3f\n", best);
    return 0;
}
