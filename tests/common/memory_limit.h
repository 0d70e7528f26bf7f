#pragma once
// Running a piece of a test with little memory left: a child process whose
// address space may grow by a few record blocks only, so that a load runs out
// of memory without the test program (or the machine) doing so.

#include <fstream>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vtltest
{

// Room for a few record blocks beyond what the process holds now.
constexpr rlim_t MEMORY_HEADROOM = rlim_t(72) << 20;

inline rlim_t addressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 7, "VmSize:") == 0) return static_cast<rlim_t>(std::stoull(line.substr(7))) << 10;
    return 0;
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
