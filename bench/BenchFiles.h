#pragma once
// What the engine's benchmarks share: trace classes that print nothing (the
// work is measured, not the trace), a private scratch directory for the
// sample files, removed with the files in it at exit, and a stopwatch.

#include "BenchGoals.h"
#include "TqGenerator.h"
#include "TqReader.h"
#include "TqTable.h"
#include "tq.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <algorithm>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using BenchClock = std::chrono::steady_clock;

// Resident memory now (VmRSS) and at its peak since the last
// benchResetPeak (VmHWM), in MB.
inline double benchStatusMb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, n, key) == 0) return std::stod(line.substr(n + 1)) / 1024.0;
    return 0;
}
inline double residentMb()
{
    return benchStatusMb("VmRSS");
}
inline double peakMb()
{
    return benchStatusMb("VmHWM");
}
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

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
struct BenchPair
{
    double Work = 0, Reference = 0, Ratio = 0;
    int Pairs = 0;
    double Spread = 0; // of the middle half of the ratios, beside their median
    bool Settled = false;
    std::string Note() const
    {
        char text[96];
        snprintf(text, sizeof text, "%d pairs, spread %.0f %%, %s", Pairs, Spread * 100,
                 Settled ? "settled" : "time budget spent");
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
// Whether a comparison begun at `start` may stop after the pairs whose ratios
// these are, at least `firstPairs` of them; their count, spread and whether
// they settled go into `pair`. A comparison whose pairs are so slow that
// three budgets pass before the first few are done has its answer already:
// it stops with what it has rather than run on for minutes.
inline bool benchPairsDone(const std::vector<double>& ratios, int firstPairs, BenchClock::time_point start,
                           BenchPair& pair)
{
    constexpr int MostPairs = 201;
    constexpr double SmallSpread = 0.10;
    pair.Pairs = static_cast<int>(ratios.size());
    if (pair.Pairs == 0) return false;
    if (pair.Pairs < firstPairs && benchSeconds(start) <= 3 * benchBudget()) return false;
    pair.Spread = benchSpread(ratios);
    pair.Settled = pair.Pairs >= firstPairs && pair.Spread <= SmallSpread;
    return pair.Settled || benchSeconds(start) > benchBudget() ||
           pair.Pairs >= std::max(MostPairs, firstPairs);
}
// `work` and `reference` return the seconds they measured.
inline BenchPair benchAlternateTimed(const std::function<double()>& work,
                                     const std::function<double()>& reference)
{
    constexpr int FirstPairs = 5;
    const BenchClock::time_point start = BenchClock::now();
    std::vector<double> works, references, ratios;
    BenchPair pair;
    for (int round = 0; !benchPairsDone(ratios, FirstPairs, start, pair); ++round)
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
                                const std::function<void()>& reference)
{
    return benchAlternateTimed([&] { return benchBest(runs, work); },
                               [&] { return benchBest(runs, reference); });
}

// A ratio goal of a pair; the figure says whether its pairs settled.
inline bool benchPairAtMost(const std::string& what, const BenchPair& pair, double goal)
{
    printf("  (%s: %s)\n", what.c_str(), pair.Note().c_str());
    return benchAtMost(what, pair.Ratio, goal, " x (" + pair.Note() + ")");
}

// Wall and user time at a moment, and between two.
struct BenchTimes
{
    double Wall = 0, User = 0;
    static BenchTimes Now()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return {std::chrono::duration<double>(BenchClock::now().time_since_epoch()).count(),
                usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6};
    }
    BenchTimes operator-(const BenchTimes& from) const { return {Wall - from.Wall, User - from.User}; }
};

inline void benchQuietTrace()
{
    static bool done = false;
    if (done) return;
    done = true;
    Halvo::TQ::Init(Halvo::TRDATA_WARNING, false, nullptr, 0, false);
    TqTable::Tq.Construct(0);
    TqReader::Tq.Construct(0);
}

// The options of the sample trace files: several processes and threads,
// calls nested up to 12 deep.
inline TqGenOptions benchSample(int64_t records)
{
    TqGenOptions o;
    o.Records = records;
    o.Processes = 4;
    o.Threads = 16;
    o.MaxDepth = 12;
    return o;
}

// The memory file system when there is one, else /tmp.
inline const char* benchMemoryDir()
{
    struct stat st;
    return stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
}

class BenchDir
{
public:
    // A new directory "bench-NAME-XXXXXX" under base.
    explicit BenchDir(const char* name, const char* base = "/tmp")
    {
        std::string pattern = std::string(base) + "/bench-" + name + "-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        if (!mkdtemp(buffer.data()))
        {
            perror(pattern.c_str());
            abort();
        }
        Dir = buffer.data();
    }
    ~BenchDir()
    {
        for (const std::string& f : Made)
            unlink(f.c_str());
        rmdir(Dir.c_str());
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;

    // The path of a file in the directory, removed with it.
    std::string File(const char* name)
    {
        Made.push_back(Dir + "/" + name);
        return Made.back();
    }

private:
    std::string Dir;
    std::vector<std::string> Made;
};
