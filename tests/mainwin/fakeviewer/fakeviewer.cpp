// The help viewer of the tests: writes "args" and its arguments, then every
// line of its standard input, to the file that FAKEVIEWER_LOG names, one line
// each, as it reads them. It ends on the line "FakeViewerExit", at the end
// of its input, or at once when FAKEVIEWER_EXIT_AT_ONCE is set.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    const char* logPath = std::getenv("FAKEVIEWER_LOG");
    FILE* log = logPath ? std::fopen(logPath, "a") : nullptr;
    if (!log) return 2;
    std::string args = "args";
    for (int i = 1; i < argc; ++i)
        args += std::string(" ") + argv[i];
    std::fprintf(log, "%s\n", args.c_str());
    std::fflush(log);
    if (std::getenv("FAKEVIEWER_EXIT_AT_ONCE")) return 0;

    char line[4096];
    while (std::fgets(line, sizeof line, stdin))
    {
        std::fputs(line, log);
        if (!std::strchr(line, '\n')) std::fputc('\n', log);
        std::fflush(log);
        if (std::strncmp(line, "FakeViewerExit", 14) == 0) break;
    }
    std::fclose(log);
    return 0;
}
