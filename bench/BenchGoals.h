#pragma once
// The goals of a benchmark program beside the figures measured for them.
// The program still prints every figure its own way; it records each goal
// here as well, and returns benchGoalsExit() from main: non-zero when a
// goal was missed, so a slower build fails the run of ./bench.sh. Each
// goal is also appended as a line "program<TAB>goal<TAB>figure<TAB>met" to
// the file named by VANTREL_BENCH_GOALS, from which ./bench.sh prints its
// summary table.
//
// VANTREL_BENCH_GOAL_FACTOR (default 1) scales the limits of benchAtMost
// and benchAtLeast: 0.001 makes those goals impossible, which shows that a
// missed goal fails the run.
//
// Google Benchmark programs run through benchRunWithGoals: every counter
// named "<figure>_goal_<limit>" is a goal, at least the limit when the
// figure is a rate ("per_s" in its name), else at most the limit.
//
// A goal of a whole load given as an absolute time or rate (benchAbsoluteAtMost)
// holds on machines whose first touch of fresh memory costs what it cost
// where the goal was set, and most of a large load's time is that first
// touch. ./bench.sh measures the machine's cost (bench/fresh_memory) and
// hands it on in VANTREL_BENCH_FRESH_MEMORY, seconds per GiB. Where it is
// more than twice the figure of the machines the goals were set on, such a
// goal is shown with its figure beside the floor of the same run, marked
// "not judged on this machine", and does not fail the run: the goals judged
// beside the floor decide there. Unset, every goal is judged.

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

struct BenchGoalLine
{
    std::string Goal, Figure;
    bool Met = false;
    bool Judged = true;
};

// By name: Google Benchmark calls a benchmark function several times while
// it finds its iteration count, and only the last figure counts.
inline std::map<std::string, BenchGoalLine>& benchGoalLines()
{
    static std::map<std::string, BenchGoalLine> lines;
    return lines;
}

inline std::string benchFormat(double value)
{
    char text[32];
    snprintf(text, sizeof text, "%.4g", value);
    return text;
}

inline double benchGoalFactor()
{
    const char* factor = getenv("VANTREL_BENCH_GOAL_FACTOR");
    const double value = factor ? atof(factor) : 1;
    return value > 0 ? value : 1;
}

// Seconds per GiB that the first touch of fresh memory in plain pages cost
// on the machines the goals were set on (README.md), and the most at which
// an absolute goal of a whole load is judged (bench/fresh_memory.sh holds
// the same for the scripts).
constexpr double BENCH_FRESH_MEMORY_SET_ON = 0.35;
constexpr double BENCH_FRESH_MEMORY_JUDGED = 2 * BENCH_FRESH_MEMORY_SET_ON;

// This machine's cost as ./bench.sh measured it; 0 when unknown.
inline double benchFreshMemory()
{
    const char* figure = getenv("VANTREL_BENCH_FRESH_MEMORY");
    const double value = figure ? atof(figure) : 0;
    return value > 0 ? value : 0;
}

inline bool benchAbsoluteJudged()
{
    return benchFreshMemory() <= BENCH_FRESH_MEMORY_JUDGED;
}

// What the summary says of a goal.
inline std::string benchVerdict(const BenchGoalLine& g)
{
    if (!g.Judged)
        return "not judged on this machine (fresh memory " + benchFormat(benchFreshMemory()) + " s/GiB)";
    return g.Met ? "met" : "MISSED";
}

// The same in the summary file of ./bench.sh, which counts the "NO"s.
inline std::string benchSummaryVerdict(const BenchGoalLine& g)
{
    if (!g.Judged) return benchVerdict(g);
    return g.Met ? "yes" : "NO";
}

// A goal judged by the program itself (several conditions at once).
inline bool benchGoal(const std::string& what, const std::string& goal, const std::string& figure, bool met)
{
    benchGoalLines()[what] = {what + ": " + goal, figure, met};
    return met;
}

inline bool benchAtMost(const std::string& what, double figure, double limit, const std::string& unit = "")
{
    limit *= benchGoalFactor();
    return benchGoal(what, "<= " + benchFormat(limit) + unit, benchFormat(figure) + unit, figure <= limit);
}

inline bool benchAtLeast(const std::string& what, double figure, double limit, const std::string& unit = "")
{
    limit /= benchGoalFactor();
    return benchGoal(what, ">= " + benchFormat(limit) + unit, benchFormat(figure) + unit, figure >= limit);
}

// A goal of a whole load given as an absolute time: the figure goes with
// `beside`, its ratio to the floor of the same run; judged only where fresh
// memory costs about what it cost where the goal was set. True unless it was
// judged and missed.
inline bool benchAbsoluteAtMost(const std::string& what, double figure, double limit, const std::string& unit,
                                const std::string& beside)
{
    limit *= benchGoalFactor();
    BenchGoalLine& line = benchGoalLines()[what];
    line = {what + ": <= " + benchFormat(limit) + unit, benchFormat(figure) + unit + ", " + beside,
            figure <= limit, benchAbsoluteJudged()};
    return line.Met || !line.Judged;
}

// What main returns: prints the goals, appends them to the summary file
// of ./bench.sh and tells whether every one was met.
inline int benchGoalsExit()
{
    int missed = 0;
    FILE* summary = nullptr;
    if (const char* path = getenv("VANTREL_BENCH_GOALS")) summary = fopen(path, "a");
    printf("\n");
    for (const auto& entry : benchGoalLines())
    {
        const BenchGoalLine& g = entry.second;
        missed += g.Met || !g.Judged ? 0 : 1;
        printf("goal %-60s %-14s %s\n", g.Goal.c_str(), g.Figure.c_str(), benchVerdict(g).c_str());
        if (summary)
            fprintf(summary, "%s\t%s\t%s\t%s\n", program_invocation_short_name, g.Goal.c_str(),
                    g.Figure.c_str(), benchSummaryVerdict(g).c_str());
    }
    if (summary) fclose(summary);
    if (missed) printf("%d of %zu goals missed\n", missed, benchGoalLines().size());
    return missed ? 1 : 0;
}

// Turns the goal counters of every run into goals, after printing the run.
class BenchGoalReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& reports) override
    {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports)
            for (const auto& counter : run.counters)
            {
                const std::string& name = counter.first;
                const size_t at = name.find("_goal_");
                if (at == std::string::npos) continue;
                const std::string what = run.benchmark_name() + " " + name.substr(0, at);
                const double limit = atof(name.c_str() + at + 6);
                if (name.find("per_s") < at)
                    benchAtLeast(what, counter.second.value, limit);
                else
                    benchAtMost(what, counter.second.value, limit);
            }
    }
};

// A rate goal of a Google Benchmark function: at least `limit` of `what`
// a second, over the items the run processed.
inline void benchRateGoal(benchmark::State& state, const std::string& what, double items, double limit)
{
    state.counters[what + "_per_s_goal_" + benchFormat(limit)] =
        benchmark::Counter(items, benchmark::Counter::kIsRate);
}

inline int benchRunWithGoals(int argc, char** argv, BenchGoalReporter&& reporter = BenchGoalReporter())
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return benchGoalsExit();
}
