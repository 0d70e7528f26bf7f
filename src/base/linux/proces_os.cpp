// Program start through posix_spawn.
#include "process.h"

#include "tq.h"

#include <spawn.h>
#include <unistd.h>

#include <vector>

// Starts a program with this process's environment and returns its process id without waiting, or
// 0 for unusable arguments or a failed start.
extern char** environ;

namespace Halvo
{

int32_t PROCESS::Spawn(const char* path, int argc, const char* const* args)
{
    TQ::Print(TQ::Sys, 0, TRDATA_INFO, "Spawn", "About to call posix_spawn '%s', argc = %d", path ? path : "",
              argc);
    if (!path || argc < 0 || (argc > 0 && !args)) return 0;

    // posix_spawn takes char* const*; it does not write through them.
    std::vector<char*> argv;
    // Room for path as argument zero and the closing null: argc = 3 gives five entries.
    argv.reserve(static_cast<size_t>(argc) + 2);
    argv.push_back(const_cast<char*>(path));
    for (int i = 0; i < argc; ++i)
        argv.push_back(const_cast<char*>(args[i]));
    argv.push_back(nullptr);

    pid_t pid = 0;
    // No PATH search is made; an error comes back as the result, not in errno.
    const int status = posix_spawn(&pid, path, nullptr, nullptr, argv.data(), environ);
    if (status != 0)
    {
        TQ::Print(TQ::Sys, 0, TRDATA_INFO, "Spawn", "posix_spawn failed with status %d", status);
        return 0;
    }
    return static_cast<int32_t>(pid);
}

} // namespace Halvo
