// The document loader beside the engine's load loop on the same
// 2-million-record files, in the same run: raw, data, list, CSV and SysLog
// files through DocLoader::Load and through TqLoadRecords alone (goal: a
// ratio of at most 1.05, peak memory at most 20 MB above, memory after the
// table is released within 50 MB of before); tqdump --count beside
// TqLoadRecords (goal: at most 5 % more); and an Abort at half of the bar of
// each kind and of a raw file with a companion of the same size (goal: the
// longest gap between event passes plus the time from the cancel seen to
// the return of Load at most 0.2 s, beside the whole load of the same file).
// "--aborts" runs the Abort figures alone.
//
// Every comparison runs its two sides in pairs, after a pair not counted,
// the side that goes first changing from pair to pair, and gives the median
// of the pairs' ratios. Most of a load's time is the system clearing fresh
// memory, whose speed on these shared machines swings tenfold from one run to
// the next, so each ratio is given in wall time, in processor time and in
// user time alone: the user time is the work of the code compared, and the
// memory both sides touch is the same.

#include "BenchFiles.h"
#include "BenchSamples.h"
#include "DocLoader.h"
#include "DocLoaderProgress.h"
#include "FileTq.h"
#include "FileTqd.h"
#include "FileTql.h"
#include "ImportGenerator.h"
#include "ImportReader.h"
#include "PrefData.h"
#include "ShellMessages.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace
{

constexpr int64_t RECORDS = 2000000;
constexpr int PAIRS = 5;
// At most this ratio of user times, loader (or tool) beside the load loop.
constexpr double USER_GOAL = 1.05;

using BenchSample = BenchSample;

// Processor seconds (every thread) of this process, or of its waited-for
// children: user and system time, and user time alone.
struct Processor
{
    double Cpu = 0;
    double User = 0;

    static Processor Now(int who)
    {
        rusage u{};
        getrusage(who, &u);
        const double user =
            static_cast<double>(u.ru_utime.tv_sec) + static_cast<double>(u.ru_utime.tv_usec) / 1e6;
        const double system =
            static_cast<double>(u.ru_stime.tv_sec) + static_cast<double>(u.ru_stime.tv_usec) / 1e6;
        return {user + system, user};
    }
    Processor Since(const Processor& before) const { return {Cpu - before.Cpu, User - before.User}; }
};

// The figures of one side of a comparison, a run at a time.
struct Figures
{
    std::vector<double> Runs; // wall seconds of each run
    std::vector<double> Cpu;  // processor seconds of each run
    std::vector<double> User; // user seconds of each run
    double PeakMb = 0;        // above the resident memory before the load
    double ReleasedMb = 0;    // resident memory after release, above before

    void Keep(double seconds, const Processor& used)
    {
        Runs.push_back(seconds);
        Cpu.push_back(used.Cpu);
        User.push_back(used.User);
    }
    // Forgets the runs of the pair not counted.
    void Forget()
    {
        Runs.clear();
        Cpu.clear();
        User.clear();
        PeakMb = ReleasedMb = 0;
    }
};

double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void keepMemory(Figures& f, double peak, double released)
{
    f.PeakMb = std::max(f.PeakMb, peak);
    f.ReleasedMb = std::max(f.ReleasedMb, released);
}

TqReader* directReader(const BenchSample& s)
{
    switch (s.Type)
    {
        case DocLoader::TYPE_RAW:
            return new FileTq(s.Path.c_str());
        case DocLoader::TYPE_DATA:
            return new FileTqd(s.Path.c_str());
        case DocLoader::TYPE_LIST:
            return new FileTql(s.Path.c_str());
        default:
            break;
    }
    DocLoaderImportFormat columns;
    std::string error;
    return ImportCreateReader(PrefGlobal::ImportModesList, s.Type, s.Path.c_str(), columns, &error);
}

// One load through TqLoadRecords alone; the table is released untimed.
void loadDirect(const BenchSample& s, Figures& best)
{
    const double before = residentMb();
    resetPeak();
    const Processor cpu = Processor::Now(RUSAGE_SELF);
    const auto start = BenchClock::now();
    std::unique_ptr<TqReader> reader(directReader(s));
    reader->Open();
    TqTable* table = new TqTable(s.Path.c_str(), "sample", prefTqTable);
    TqLoadRecords(*table, *reader, reader->GetSize(), TqLoadOptions(), nullptr);
    best.Keep(benchSeconds(start), Processor::Now(RUSAGE_SELF).Since(cpu));
    const double peak = peakMb() - before;
    table->Release();
    reader.reset();
    keepMemory(best, peak, residentMb() - before);
}

void loadThroughLoader(const BenchSample& s, Figures& best)
{
    const double before = residentMb();
    resetPeak();
    const Processor cpu = Processor::Now(RUSAGE_SELF);
    const auto start = BenchClock::now();
    std::unique_ptr<DocLoader> loader(new DocLoader(QFileInfo(QString::fromStdString(s.Path)), s.Type));
    TqTable* table = loader->Load(-1);
    best.Keep(benchSeconds(start), Processor::Now(RUSAGE_SELF).Since(cpu));
    const double peak = peakMb() - before;
    if (!table) fprintf(stderr, "bench_loader: %s did not load\n", s.Name);
    loader.reset();
    keepMemory(best, peak, residentMb() - before);
}

// The progress of a timed load: the longest gap between two event passes
// while the dialog shows (a click waits that long to be seen), and, for a
// load told to cancel at a value, the moment the cancel was seen and the
// moments the dialog closed and Load returned.
class TimedProgress : public DocLoaderProgress
{
public:
    int CancelAt = 101;
    double LongestGap = 0;
    BenchClock::time_point Started, Cancelled, Closed, Returned;
    bool IsCancelled = false;

    void Show(const QString&) override
    {
        Shown = true;
        Last = BenchClock::now();
    }
    void ProcessEvents() override
    {
        if (!Shown) return;
        const auto now = BenchClock::now();
        LongestGap = std::max(LongestGap, std::chrono::duration<double>(now - Last).count());
        Last = now;
    }
    void SetValue(int value) override
    {
        if (value >= CancelAt && !IsCancelled)
        {
            IsCancelled = true;
            Cancelled = BenchClock::now();
        }
    }
    bool WasCanceled() override { return IsCancelled; }
    void Close() override
    {
        if (Shown) Closed = BenchClock::now();
        Shown = false;
    }

    double Whole() const { return seconds(Started, Returned); }
    // From the cancel seen to the dialog gone, and to the partial table back.
    double ToClose() const { return seconds(Cancelled, Closed); }
    double ToReturn() const { return seconds(Cancelled, Returned); }

private:
    static double seconds(BenchClock::time_point from, BenchClock::time_point to)
    {
        return std::chrono::duration<double>(to - from).count();
    }

    bool Shown = false;
    BenchClock::time_point Last;
};

// Loads the sample with progress; the rows loaded, -1 for none.
int loadWithProgress(const BenchSample& s, TimedProgress& progress)
{
    DocLoaderProgress::Install(&progress);
    int rows = -1;
    {
        DocLoader loader(QFileInfo(QString::fromStdString(s.Path)), s.Type);
        progress.Started = BenchClock::now();
        const TqTable* table = loader.Load(-1);
        progress.Returned = BenchClock::now();
        rows = table ? table->RecordCount : -1;
    }
    DocLoaderProgress::Install(nullptr);
    return rows;
}

// An Abort clicked at a moment the loader cannot choose: the click waits for
// the next event pass (at worst the longest gap between two), then the load
// stops. The figure is that gap plus the median time from a seen cancel to
// the return of Load, beside the goal of 0.2 s and the time of the whole
// load of the same file.
constexpr double ABORT_GOAL = 0.2;
constexpr int ABORT_RUNS = 3;

void abortFigures(const std::vector<BenchSample>& samples)
{
    printf("Abort at half of the bar, each kind of file (whole load once, then %d aborted loads; the click\n"
           "waits at worst the longest gap between event passes, then the load stops):\n",
           ABORT_RUNS);
    printf("  %-7s %9s %9s %9s %9s %9s %11s %9s\n", "file", "whole s", "gap s", "to close", "to return",
           "click s", "goal s", "rows kept");
    for (const BenchSample& s : samples)
    {
        TimedProgress whole;
        const int rows = loadWithProgress(s, whole);
        std::vector<double> toClose, toReturn;
        int kept = -1;
        double longestGap = whole.LongestGap;
        for (int run = 0; run < ABORT_RUNS; ++run)
        {
            TimedProgress cancel;
            // a TCP capture's bar counts its companion first: half of the
            // main file
            cancel.CancelAt = QFileInfo(QString::fromStdString(s.Path)).suffix() == "tqtcp" ? 75 : 50;
            kept = loadWithProgress(s, cancel);
            toClose.push_back(cancel.ToClose());
            toReturn.push_back(cancel.ToReturn());
            longestGap = std::max(longestGap, cancel.LongestGap);
        }
        const double click = longestGap + median(toReturn);
        printf("  %-7s %9.3f %9.3f %9.3f %9.3f %9.3f %11.1f %9d of %d\n", s.Name, whole.Whole(), longestGap,
               median(toClose), median(toReturn), click, ABORT_GOAL, kept, rows);
        benchAtMost(std::string(s.Name) + ": Abort at 50 %, click to the partial table", click, ABORT_GOAL,
                    " s (whole load " + benchFormat(whole.Whole()) + " s)");
    }
}

// The median of the pairs' ratios b/a: each pair ran back to back, so a
// machine that other work slows for a while slows both sides of a pair.
double pairedRatio(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        ratios.push_back(a[i] > 0 ? b[i] / a[i] : 0);
    return median(ratios);
}

// Runs the two sides of a comparison in pairs: one pair not counted, then at
// least PAIRS pairs, the side that goes first changing from pair to pair (the
// first of a pair may find the memory the other gave back, or a cache the
// other warmed), and more until the median of the pairs' user-time ratios b/a
// is clear of the goal or the time budget is spent. The system samples user
// time at its clock tick, so a load's user time swings by 10 % or more from
// run to run: a goal 5 % above the work's own takes tens of pairs.
BenchPair inPairs(Figures& a, Figures& b, const std::function<void(Figures&)>& runA,
                  const std::function<void(Figures&)>& runB)
{
    runB(b);
    runA(a);
    a.Forget();
    b.Forget();
    const BenchClock::time_point start = BenchClock::now();
    std::vector<double> ratios;
    BenchPair settling;
    for (int pair = 0; !benchPairsDone(ratios, PAIRS, start, settling, USER_GOAL); ++pair)
    {
        if (pair % 2 == 0)
        {
            runA(a);
            runB(b);
        }
        else
        {
            runB(b);
            runA(a);
        }
        ratios.push_back(a.User.back() > 0 ? b.User.back() / a.User.back() : 0);
    }
    return settling;
}

// Runs a command, its output dropped, into its wall and processor seconds.
void runCommand(const std::string& command, Figures& figures)
{
    const Processor cpu = Processor::Now(RUSAGE_CHILDREN);
    const auto start = BenchClock::now();
    if (system((command + " >/dev/null 2>&1").c_str()) != 0)
        fprintf(stderr, "bench_loader: failed: %s\n", command.c_str());
    figures.Keep(benchSeconds(start), Processor::Now(RUSAGE_CHILDREN).Since(cpu));
}

// "--direct FILE": a whole process that loads a raw file through
// TqLoadRecords alone, as tqdump did before it took the loader.
int directProcess(const char* path)
{
    BenchSample s{"raw", path, DocLoader::TYPE_RAW};
    Figures ignored;
    loadDirect(s, ignored);
    return 0;
}

// The shared samples with a list file of the raw one after the data file.
std::vector<BenchSample> writeSamples(BenchDir& dir, std::string& tcp)
{
    std::vector<BenchSample> samples = benchWriteSamples(dir, RECORDS);
    {
        DocLoader raw(QFileInfo(QString::fromStdString(samples[0].Path)), DocLoader::TYPE_RAW);
        BenchSample list{"list", dir.File("sample.tql"), DocLoader::TYPE_LIST};
        FileTql(list.Path.c_str()).Create(*raw.Load(-1));
        samples.insert(samples.begin() + 2, list);
    }
    tcp = benchWriteCapture(dir, RECORDS);
    return samples;
}

} // namespace

int main(int argc, char** argv)
{
    benchQuietTrace();
    if (argc == 3 && !strcmp(argv[1], "--direct")) return directProcess(argv[2]);
    tqGui.Construct(0);
    tqSysLog.Construct(0);
    PrefGlobal::Reset();
    BenchDir dir("loader");
    std::string tcp;
    const std::vector<BenchSample> samples = writeSamples(dir, tcp);
    std::vector<BenchSample> aborted = samples;
    aborted.push_back({"tcp", tcp, DocLoader::TYPE_RAW});
    // "--aborts": the figures of the Abort alone
    if (argc == 2 && !strcmp(argv[1], "--aborts"))
    {
        abortFigures(aborted);
        return benchGoalsExit();
    }

    printf("DocLoader::Load beside TqLoadRecords, %lld records (at least %d pairs after one not counted,\n"
           "more until the user-time ratios settle; medians, ratios loader/direct as the median of the\n"
           "pairs' ratios):\n",
           static_cast<long long>(RECORDS), PAIRS);
    printf("  %-7s %9s %9s %7s %7s %7s %9s %11s %12s\n", "file", "direct s", "loader s", "wall", "cpu",
           "user", "peak +MB", "loader +MB", "released MB");
    for (const BenchSample& s : samples)
    {
        Figures direct;
        Figures loader;
        const BenchPair settling = inPairs(
            direct, loader, [&](Figures& f) { loadDirect(s, f); },
            [&](Figures& f) { loadThroughLoader(s, f); });
        printf("  %-7s %9.3f %9.3f %7.3f %7.3f %7.3f %9.1f %11.1f %12.1f  (%s)\n", s.Name,
               median(direct.Runs), median(loader.Runs), pairedRatio(direct.Runs, loader.Runs),
               pairedRatio(direct.Cpu, loader.Cpu), pairedRatio(direct.User, loader.User), direct.PeakMb,
               loader.PeakMb - direct.PeakMb, loader.ReleasedMb, settling.Note().c_str());
        const std::string name = s.Name;
        benchAtMost(name + " through the loader, user time beside the load loop",
                    pairedRatio(direct.User, loader.User), USER_GOAL, " x (" + settling.Note() + ")");
        benchAtMost(name + " through the loader, peak memory above the load loop",
                    loader.PeakMb - direct.PeakMb, 20, " MB");
        benchAtMost(name + " through the loader, memory kept after the release", loader.ReleasedMb, 50,
                    " MB");
    }
    printf(
        "  goals: ratio <= 1.05, loader +MB <= 20, released MB <= 50 (cpu: processor time, user: user time\n"
        "  alone, which the system's clearing of fresh memory does not swing)\n");

    Figures process;
    Figures tool;
    const std::string& raw = samples[0].Path;
    const BenchPair settling = inPairs(
        process, tool, [&](Figures& f) { runCommand(std::string(argv[0]) + " --direct " + raw, f); },
        [&](Figures& f) { runCommand(std::string(TQDUMP_PATH) + " --count " + raw, f); });
    printf("tqdump --count beside a process of TqLoadRecords alone on the raw file, median of the pairs' "
           "ratios:\n"
           "  wall %+.1f %%, processor %+.1f %%, user %+.1f %% (goal <= 5 %%); medians %.3f s beside %.3f s\n"
           "  (%s)\n",
           100.0 * (pairedRatio(process.Runs, tool.Runs) - 1),
           100.0 * (pairedRatio(process.Cpu, tool.Cpu) - 1),
           100.0 * (pairedRatio(process.User, tool.User) - 1), median(tool.Runs), median(process.Runs),
           settling.Note().c_str());
    benchAtMost("tqdump --count beside the load loop, user time", pairedRatio(process.User, tool.User),
                USER_GOAL, " x (" + settling.Note() + ")");
    abortFigures(aborted);
    return benchGoalsExit();
}
