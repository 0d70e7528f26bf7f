#pragma once
// A stopwatch and the comparison of a figure with its reference in pairs,
// for the benchmarks of every library (nothing here needs the engine).

#include "BenchGoals.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

using BenchClock = std::chrono::steady_clock;

inline double benchSeconds(BenchClock::time_point from)
{
    return std::chrono::duration<double>(BenchClock::now() - from).count();
}

// The best of a few runs: the machine is shared.
inline double benchBest(int runs, const std::function<void()>& work)
{
    double fastest = 1e9;
    for (int i = 0; i < runs; ++i)
    {
        const BenchClock::time_point start = BenchClock::now();
        work();
        fastest = std::min(fastest, benchSeconds(start));
    }
    return fastest;
}

inline double benchMedian(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A figure beside its reference on a shared machine: the measured work and
// the reference alternate in pairs, the one that goes first changing from
// pair to pair; the medians of the two times and of the pairs' ratios.
// Another process's work spreads the ratios, so after five pairs more are
// run until the middle half of the ratios lies within 10 % of their median
// (settled) or the time budget is spent: VANTREL_BENCH_BUDGET seconds a
// comparison, 20 unless set.
//
// A comparison given its goal runs instead until the pairs tell the median
// apart from the goal: a ratio a few per cent from a tight goal, with pairs
// that spread by 20 % (a load's user time is sampled by the clock tick),
// lands on either side of it from run to run when judged after a few pairs.
struct BenchPair
{
    double Work = 0, Reference = 0, Ratio = 0;
    int Pairs = 0;
    double Spread = 0; // of the middle half of the ratios, beside their median
    bool Settled = false;
    double Goal = 0; // the ratio the pairs were told apart from; 0 for none
    std::string Note() const
    {
        char text[96];
        const char* how = !Settled ? "time budget spent" : Goal > 0 ? "clear of the goal" : "settled";
        snprintf(text, sizeof text, "%d pairs, spread %.0f %%, %s", Pairs, Spread * 100, how);
        return text;
    }
};
inline double benchSpread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double middle = benchMedian(values);
    return middle > 0 ? (values[(3 * n) / 4] - values[n / 4]) / middle : 0;
}
inline double benchBudget()
{
    const char* budgetText = getenv("VANTREL_BENCH_BUDGET");
    return budgetText ? atof(budgetText) : 20;
}
// Whether the median of these ratios lies clear of goal: outside its rough
// 95 % interval, a box plot's notch (1.57 times the width of the middle half
// over the root of the count).
inline bool benchClearOf(const std::vector<double>& ratios, double goal)
{
    std::vector<double> sorted = ratios;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    const double notch = 1.57 * (sorted[(3 * n) / 4] - sorted[n / 4]) / std::sqrt(static_cast<double>(n));
    return std::abs(benchMedian(sorted) - goal) > notch;
}
// Whether a comparison begun at `start` may stop after the pairs whose ratios
// these are, at least `firstPairs` of them; their count, spread and whether
// they settled go into `pair`. A comparison whose pairs are so slow that
// three budgets pass before the first few are done has its answer already:
// it stops with what it has rather than run on for minutes. Given its goal
// (above 0), a comparison settles once its median is clear of the goal,
// after at least 15 pairs (fewer say little of their own spread), and may
// take four budgets to get there. The goal is scaled as benchAtMost scales
// it.
inline bool benchPairsDone(const std::vector<double>& ratios, int firstPairs, BenchClock::time_point start,
                           BenchPair& pair, double goal = 0)
{
    constexpr int MostPairs = 201;
    constexpr double SmallSpread = 0.10;
    constexpr int FewestBesideGoal = 15;
    constexpr int BudgetsBesideGoal = 4;
    const int fewest = goal > 0 ? std::max(firstPairs, FewestBesideGoal) : firstPairs;
    pair.Goal = goal;
    pair.Pairs = static_cast<int>(ratios.size());
    if (pair.Pairs == 0) return false;
    if (pair.Pairs < fewest && benchSeconds(start) <= 3 * benchBudget()) return false;
    pair.Spread = benchSpread(ratios);
    pair.Settled = pair.Pairs >= fewest &&
                   (goal > 0 ? benchClearOf(ratios, goal * benchGoalFactor()) : pair.Spread <= SmallSpread);
    const double budget = benchBudget() * (goal > 0 ? BudgetsBesideGoal : 1);
    return pair.Settled || benchSeconds(start) > budget || pair.Pairs >= std::max(MostPairs, firstPairs);
}
// `work` and `reference` return the seconds they measured; `goal`, when
// above 0, is the ratio the pairs are to be told apart from.
inline BenchPair benchAlternateTimed(const std::function<double()>& work,
                                     const std::function<double()>& reference, double goal = 0)
{
    constexpr int FirstPairs = 5;
    const BenchClock::time_point start = BenchClock::now();
    std::vector<double> works, references, ratios;
    BenchPair pair;
    for (int round = 0; !benchPairsDone(ratios, FirstPairs, start, pair, goal); ++round)
    {
        const bool workFirst = round % 2 == 0;
        const double first = workFirst ? work() : reference();
        const double second = workFirst ? reference() : work();
        works.push_back(workFirst ? first : second);
        references.push_back(workFirst ? second : first);
        ratios.push_back(works.back() / references.back());
    }
    pair.Work = benchMedian(works);
    pair.Reference = benchMedian(references);
    pair.Ratio = benchMedian(ratios);
    return pair;
}
// Each side of a pair the best of `runs`.
inline BenchPair benchAlternate(int runs, const std::function<void()>& work,
                                const std::function<void()>& reference, double goal = 0)
{
    return benchAlternateTimed([&] { return benchBest(runs, work); },
                               [&] { return benchBest(runs, reference); }, goal);
}

// The processor time of the calling thread, in seconds: on a shared machine
// the wall time of a side also counts the time other processes held the
// processor, which spreads the ratios of work that runs on one thread.
inline double benchThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
// The least processor time of the calling thread over `runs` of work.
inline double benchBestThreadTime(int runs, const std::function<void()>& work)
{
    double fastest = 1e9;
    for (int i = 0; i < runs; ++i)
    {
        const double start = benchThreadSeconds();
        work();
        fastest = std::min(fastest, benchThreadSeconds() - start);
    }
    return fastest;
}
// benchAlternate in the processor time of the calling thread, for work and
// references that run on it alone.
inline BenchPair benchAlternateThreadTime(int runs, const std::function<void()>& work,
                                          const std::function<void()>& reference, double goal = 0)
{
    return benchAlternateTimed([&] { return benchBestThreadTime(runs, work); },
                               [&] { return benchBestThreadTime(runs, reference); }, goal);
}

// A ratio goal of a pair; the figure says whether its pairs settled.
inline bool benchPairAtMost(const std::string& what, const BenchPair& pair, double goal)
{
    printf("  (%s: %s)\n", what.c_str(), pair.Note().c_str());
    return benchAtMost(what, pair.Ratio, goal, " x (" + pair.Note() + ")");
}
