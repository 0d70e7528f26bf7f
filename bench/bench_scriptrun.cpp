// Speed of the script interpreter running scripts, each figure beside the bare loop measured
// in the same run, and its goal.
//
// Scripts: the bare loop "s += i" of 1,000,000 passes; the same loop by label
// and goto; with a call of a small user function; with a call of math.floor;
// "=~" with the pattern in a variable and as a literal; 1,000,000 joins of two
// 50-byte texts into one variable (peak memory beside 100,000 joins); and
// 1,000,000 csv.add_line calls of 5 values. Then the cost of a paused run
// and the time a stop takes to reach a busy loop.

#include "BenchGoals.h"
#include "BenchScripts.h"
#include "CodeParser.h"
#include "ScriptExport.h"
#include "ScriptLibs.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace
{

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The best of three runs, in seconds.
double timeScript(const std::string& text)
{
    double best = 1e9;
    for (int round = 0; round < 3; ++round)
        best = std::min(best, benchScriptSeconds(text));
    return best;
}

long peakKb()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// `goal`: the most times the bare loop, if the figure has a ratio goal.
void report(const char* name, double value, double reference, const char* goal, double goalRatio = 0)
{
    printf("%-44s %9.3f s   %6.2f x bare loop   goal %s\n", name, value, value / reference, goal);
    if (goalRatio > 0) benchAtMost(name, value / reference, goalRatio, " x bare loop");
}

double cpuSeconds()
{
    struct timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

} // namespace

int main()
{
    ScriptCreateLibraryLists();
    ScriptExport::Init(CodeParserBase::ActiveLibs);

    const std::string loopHead = "var s = 0; for (var i = 0; i < 1000000; i++) { ";
    const double bare = timeScript(loopHead + "s += i; }");
    printf("%-44s %9.3f s   goal under 3 s\n", "bare loop, 1,000,000 passes", bare);
    benchAtMost("bare loop, 1,000,000 passes", bare, 3, " s");
    report("label and goto",
           timeScript("var s = 0; var i = 0;\nL: s += i; i++; if (i < 1000000) { goto L; }"), bare, "<= 2 x",
           2);
    report("small user function",
           timeScript("function add(a, b) { return a + b; }\n" + loopHead + "s = add(s, i); }"), bare,
           "<= 4 x", 4);
    report("math.floor", timeScript(loopHead + "s += math.floor(1.5); }"), bare, "<= 3 x", 3);
    const double literal = timeScript(loopHead + "s += 'abc123' =~ '[a-z]+([0-9]+)'; }");
    const double variable = timeScript("var p = '[a-z]+([0-9]+)';\n" + loopHead + "s += 'abc123' =~ p; }");
    report("=~ with a literal pattern", literal, bare, "(reference of the next)");
    printf("%-44s %9.3f s   %6.2f x literal pattern  goal <= 1.5 x\n", "=~ with the pattern in a variable",
           variable, variable / literal);
    benchAtMost("=~ with the pattern in a variable", variable / literal, 1.5, " x literal");

    const std::string joins = "var a = '01234567890123456789012345678901234567890123456789';\n"
                              "var b = 'abcdefghijabcdefghijabcdefghijabcdefghijabcdefghij'; var t;\n"
                              "for (var i = 0; i < N; i++) { t = a + b; }";
    auto withCount = [&](const char* n)
    {
        std::string text = joins;
        text.replace(text.find('N'), 1, n);
        return text;
    };
    timeScript(withCount("100000"));
    const long after100k = peakKb();
    const double joinTime = timeScript(withCount("1000000"));
    const long after1m = peakKb();
    report("1,000,000 joins of two 50-byte texts", joinTime, bare, "(memory below)");
    printf("%-44s %9ld KB after 100,000, %ld KB after 1,000,000: %.3f x  goal <= 1.2 x\n", "peak memory",
           after100k, after1m, static_cast<double>(after1m) / static_cast<double>(after100k));
    benchAtMost("peak memory after 1,000,000 joins beside 100,000",
                static_cast<double>(after1m) / static_cast<double>(after100k), 1.2, " x");

    char csvPath[] = "/tmp/bench_interp_XXXXXX";
    const int fd = mkstemp(csvPath);
    if (fd >= 0) close(fd);
    const double csv = timeScript("var f = csv.open('" + std::string(csvPath) + "', 5);\n" + loopHead +
                                  "csv.add_line(f, i, 2.5, 'text', 'a,b', s); }\ncsv.close(f);");
    unlink(csvPath);
    report("1,000,000 csv.add_line of 5 values", csv, bare, "under 2 s");
    benchAtMost("1,000,000 csv.add_line of 5 values", csv, 2, " s");

    // Paused: the callback blocks on the next event, here a 20 ms wait.
    {
        std::unique_ptr<CodeParser> parser(CodeParser::CreateFromText("while (1) { }"));
        double pausedCpu = 0, pausedWall = 0;
        double cpuAtPause = 0;
        Clock::time_point wallAtPause;
        int events = 0;
        CodeParser::EventCallback = [&]
        {
            if (++events == 1)
            {
                parser->RequestPause();
                cpuAtPause = cpuSeconds();
                wallAtPause = Clock::now();
            }
        };
        ScriptBase::ScriptPauseCallback = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
        static CodeParser* current = nullptr;
        current = parser.get();
        std::thread stopper(
            [&]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1100));
                current->StopScript();
            });
        try
        {
            parser->Run();
        }
        catch (const CodeParser::ExitCode&)
        {
        }
        pausedCpu = cpuSeconds() - cpuAtPause;
        pausedWall = seconds(Clock::now() - wallAtPause);
        stopper.join();
        printf("%-44s %9.2f %% of one core over %.2f s     goal under 2 %%\n", "paused run",
               100.0 * pausedCpu / pausedWall, pausedWall);
        benchAtMost("paused run", 100.0 * pausedCpu / pausedWall, 2, " % of a core");
    }
    // A stop reaches a busy loop through the event hook: the user's click
    // (from another thread, at a moment the loop does not know) waits as a
    // pending event until the run processes its events.
    {
        std::unique_ptr<CodeParser> parser(CodeParser::CreateFromText("L: goto L;"));
        ScriptBase::ScriptPauseCallback = nullptr;
        std::atomic<bool> clicked{false};
        Clock::time_point clickTime{};
        CodeParser::EventCallback = [&]
        {
            if (clicked) parser->StopScript();
        };
        std::thread user(
            [&]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(237));
                clickTime = Clock::now();
                clicked = true;
            });
        try
        {
            parser->Run();
        }
        catch (const CodeParser::ExitCode&)
        {
        }
        const Clock::time_point end = Clock::now();
        user.join();
        printf("%-44s %9.1f ms from the click to the end of the run   goal under 100 ms\n",
               "stop of a busy loop", 1000.0 * seconds(end - clickTime));
        benchAtMost("stop of a busy loop", 1000.0 * seconds(end - clickTime), 100, " ms");
        CodeParser::EventCallback = nullptr;
    }
    return benchGoalsExit();
}
