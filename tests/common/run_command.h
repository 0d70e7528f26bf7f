#pragma once
// Runs a shell command and keeps its standard output, for the tests that run
// the command-line tools as a user would.

#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace vtltest
{

struct CommandRun
{
    std::string Out;
    int Status = -1; // the exit code; -1 when it did not start or exit normally
};

// The command goes to the shell as it stands: redirections of its standard
// error are the caller's.
inline CommandRun runCommand(const std::string& command)
{
    CommandRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.Out.append(buffer, n);
    const int status = pclose(pipe);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// One shell word that stands for s whatever it holds.
inline std::string shellQuote(const std::string& s)
{
    std::string quoted = "'";
    for (char c : s)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace vtltest
