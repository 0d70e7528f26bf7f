#pragma once
// Work that once hung for ever (a FIFO opened for reading waits for a
// writer; /dev/zero never ends) run in a child process with a time limit: a
// test of it fails instead of hanging the whole program. The limit is one
// that only a hang reaches; the parent waits for the child's end, not for a
// time.

#include <sys/syscall.h>
#include <sys/wait.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace vtltest
{

struct BoundedRun
{
    bool TimedOut = false;
    int ExitCode = -1; // the child's exit code; 128 + signal when a signal ended it
};

// Runs work in a forked child, which ends with its result as exit code
// (_exit: the child runs no exit handlers of the parent's). A child not
// ended after seconds is killed and the run TimedOut.
inline BoundedRun runBounded(const std::function<int()>& work, int seconds = 60)
{
    fflush(stdout);
    fflush(stderr);
    BoundedRun run;
    const pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) _exit(work());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // A descriptor that becomes readable when the child ends, where the
    // system has one; otherwise a poll of the child's state.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    int status = 0;
    for (;;)
    {
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.TimedOut = true;
            break;
        }
        if (pidfd >= 0)
        {
            pollfd end{pidfd, POLLIN, 0};
            poll(&end, 1, static_cast<int>(left.count()));
        }
        else
        {
            pollfd none{-1, 0, 0};
            poll(&none, 1, 5);
        }
    }
    if (pidfd >= 0) close(pidfd);
    if (!run.TimedOut) run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

} // namespace vtltest
