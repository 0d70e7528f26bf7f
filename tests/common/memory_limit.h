#pragma once
// Running a piece of a test with little memory left: a child process whose
// address space may grow by a few record blocks only, so that a load runs out
// of memory without the test program (or the machine) doing so.

#include <functional>
#include <string>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vtltest
{

// Room for a few record blocks beyond what the process holds now.
constexpr rlim_t MEMORY_HEADROOM = rlim_t(72) << 20;

// The address space this process holds, to a page: the lowest soft limit
// under which one more page can still be mapped. The soft limit is this
// process's own (the hard one stays), so it is set back afterwards.
inline rlim_t addressSpaceInUse()
{
    struct rlimit saved;
    if (getrlimit(RLIMIT_AS, &saved) != 0) return 0;
    const rlim_t page = static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    rlim_t low = 0, high = rlim_t(1) << 50; // a page fits under high, not under low
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < high) high = saved.rlim_max;
    while (high - low > page)
    {
        const rlim_t middle = low + (high - low) / 2;
        struct rlimit trial = {middle, saved.rlim_max};
        if (setrlimit(RLIMIT_AS, &trial) != 0) break;
        void* probe = mmap(nullptr, page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (probe == MAP_FAILED)
            low = middle;
        else
        {
            munmap(probe, page);
            high = middle;
        }
    }
    setrlimit(RLIMIT_AS, &saved);
    return high - page;
}

// Runs body in a child process whose address space may grow by
// MEMORY_HEADROOM only; returns what body returned, "" when the child did
// not end normally.
inline std::string underMemoryLimit(const std::function<std::string()>& body)
{
    int out[2];
    if (pipe(out) != 0) return "";
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        close(out[0]);
        struct rlimit limit = {addressSpaceInUse() + MEMORY_HEADROOM, RLIM_INFINITY};
        if (limit.rlim_cur == MEMORY_HEADROOM || setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
        const std::string result = body();
        if (write(out[1], result.data(), result.size()) < 0) _exit(4);
        _exit(0);
    }
    close(out[1]);
    std::string result;
    char buffer[4096];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<size_t>(got));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : "";
}

} // namespace vtltest
