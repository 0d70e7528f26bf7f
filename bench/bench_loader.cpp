// The document loader beside the engine's load loop on the same
// 2-million-record files, in the same run: raw, data, list, CSV and SysLog
// files through DocLoader::Load and through TqLoadRecords alone (goal: a
// ratio of at most 1.05, peak memory at most 20 MB above, memory after the
// table is released within 50 MB of before); a raw file with a companion of
// the same size (goals: the longest gap between progress calls under
// 0.25 s, a cancel at 50 % back from Load within 0.3 s); and tqdump --count
// beside TqLoadRecords (goal: at most 5 % more).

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
#include <memory>
#include <string>
#include <sys/resource.h>

namespace
{

constexpr int64_t RECORDS = 2000000;
constexpr int ROUNDS = 7;

struct Sample
{
    const char* Name;
    std::string Path;
    int Type;
};

// Processor seconds (user and system, every thread) of this process, or
// of its waited-for children.
double cpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Figures
{
    std::vector<double> Runs; // seconds of each round
    std::vector<double> Cpu;  // processor seconds of each round
    double Seconds = 1e9;
    double PeakMb = 0;     // above the resident memory before the load
    double ReleasedMb = 0; // resident memory after release, above before
};

void keep(Figures& best, double seconds, double cpu, double peak, double released)
{
    best.Cpu.push_back(cpu);
    best.Runs.push_back(seconds);
    best.Seconds = std::min(best.Seconds, seconds);
    best.PeakMb = std::max(best.PeakMb, peak);
    best.ReleasedMb = std::max(best.ReleasedMb, released);
}

TqReader* directReader(const Sample& s)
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
void loadDirect(const Sample& s, Figures& best)
{
    const double before = residentMb();
    resetPeak();
    const double cpu = cpuSeconds(RUSAGE_SELF);
    const auto start = BenchClock::now();
    std::unique_ptr<TqReader> reader(directReader(s));
    reader->Open();
    TqTable* table = new TqTable(s.Path.c_str(), "sample", prefTqTable);
    TqLoadRecords(*table, *reader, reader->GetSize(), TqLoadOptions(), nullptr);
    const double seconds = benchSeconds(start);
    const double used = cpuSeconds(RUSAGE_SELF) - cpu;
    const double peak = peakMb() - before;
    table->Release();
    reader.reset();
    keep(best, seconds, used, peak, residentMb() - before);
}

void loadThroughLoader(const Sample& s, Figures& best)
{
    const double before = residentMb();
    resetPeak();
    const double cpu = cpuSeconds(RUSAGE_SELF);
    const auto start = BenchClock::now();
    std::unique_ptr<DocLoader> loader(new DocLoader(QFileInfo(QString::fromStdString(s.Path)), s.Type));
    TqTable* table = loader->Load(-1);
    const double seconds = benchSeconds(start);
    const double used = cpuSeconds(RUSAGE_SELF) - cpu;
    const double peak = peakMb() - before;
    if (!table) fprintf(stderr, "bench_loader: %s did not load\n", s.Name);
    loader.reset();
    keep(best, seconds, used, peak, residentMb() - before);
}

// The progress of the companion run: the longest gap between two calls, and
// the time from a cancel to the return of Load.
class TimedProgress : public DocLoaderProgress
{
public:
    int CancelAt = 101;
    double LongestGap = 0;
    BenchClock::time_point Cancelled;
    BenchClock::time_point Returned;
    bool IsCancelled = false;

    void Start() { Last = BenchClock::now(); }
    void ProcessEvents() override
    {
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

private:
    BenchClock::time_point Last;
};

// Loads path with progress; the rows loaded, -1 for none. The seconds since
// the cancel are read at the return of Load.
int loadWithProgress(const std::string& path, TimedProgress& progress)
{
    DocLoaderProgress::Install(&progress);
    DocLoader loader(QFileInfo(QString::fromStdString(path)), DocLoader::TYPE_RAW);
    progress.Start();
    const TqTable* table = loader.Load(-1);
    progress.Returned = BenchClock::now();
    DocLoaderProgress::Install(nullptr);
    return table ? table->RecordCount : -1;
}

// The median of the rounds' ratios b/a: each pair ran back to back, so a
// machine that other work slows for a while slows both sides of a pair.
double pairedRatio(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        ratios.push_back(b[i] / a[i]);
    if (ratios.empty()) return 0;
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
}

// Runs a command, its output dropped, into its wall and processor seconds.
void runCommand(const std::string& command, Figures& figures)
{
    const double cpu = cpuSeconds(RUSAGE_CHILDREN);
    const auto start = BenchClock::now();
    if (system((command + " >/dev/null 2>&1").c_str()) != 0)
        fprintf(stderr, "bench_loader: failed: %s\n", command.c_str());
    figures.Runs.push_back(benchSeconds(start));
    figures.Cpu.push_back(cpuSeconds(RUSAGE_CHILDREN) - cpu);
}

// "--direct FILE": a whole process that loads a raw file through
// TqLoadRecords alone, as tqdump did before it took the loader.
int directProcess(const char* path)
{
    Sample s{"raw", path, DocLoader::TYPE_RAW};
    Figures ignored;
    loadDirect(s, ignored);
    return 0;
}

void writeSamples(BenchDir& dir, std::vector<Sample>& samples, std::string& tcp)
{
    std::string error;
    TqGenOptions o = benchSample(RECORDS);
    samples.push_back({"raw", dir.File("sample.tq"), DocLoader::TYPE_RAW});
    TqGenerate(samples.back().Path.c_str(), o, &error);
    o.Kind = TqFileKind::Data;
    samples.push_back({"data", dir.File("sample.tqd"), DocLoader::TYPE_DATA});
    TqGenerate(samples.back().Path.c_str(), o, &error);
    {
        DocLoader raw(QFileInfo(QString::fromStdString(samples[0].Path)), DocLoader::TYPE_RAW);
        samples.push_back({"list", dir.File("sample.tql"), DocLoader::TYPE_LIST});
        FileTql(samples.back().Path.c_str()).Create(*raw.Load(-1));
    }
    samples.push_back({"csv", dir.File("sample.csv"), -1});
    samples.back().Type = benchWriteCsv(dir, samples.back().Path, RECORDS);
    TqGenTextOptions t;
    t.Lines = RECORDS;
    samples.push_back({"syslog", dir.File("sample.log"), 0});
    TqGenerateSyslog(samples.back().Path.c_str(), t, &error);
    tcp = benchWriteCapture(dir, RECORDS);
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
    std::vector<Sample> samples;
    std::string tcp;
    writeSamples(dir, samples, tcp);

    printf("DocLoader::Load beside TqLoadRecords, %lld records (best of %d; ratio: median of the rounds'):\n",
           static_cast<long long>(RECORDS), ROUNDS);
    printf("  %-7s %10s %10s %7s %9s %12s %12s %12s\n", "file", "direct s", "loader s", "ratio", "cpu ratio",
           "peak +MB", "loader +MB", "released MB");
    for (const Sample& s : samples)
    {
        Figures direct;
        Figures loader;
        for (int r = 0; r < ROUNDS; ++r)
        {
            // either side first in turn: the first of a pair may find the
            // memory the other gave back
            if (r % 2) loadThroughLoader(s, loader);
            loadDirect(s, direct);
            if (r % 2 == 0) loadThroughLoader(s, loader);
        }
        printf("  %-7s %10.3f %10.3f %7.3f %9.3f %12.1f %12.1f %12.1f\n", s.Name, direct.Seconds,
               loader.Seconds, pairedRatio(direct.Runs, loader.Runs), pairedRatio(direct.Cpu, loader.Cpu),
               direct.PeakMb, loader.PeakMb - direct.PeakMb, loader.ReleasedMb);
    }
    printf("  goals: ratio <= 1.05, loader +MB <= 20, released MB <= 50 (cpu ratio: the same in processor\n"
           "  time, which other work on the machine disturbs less)\n");

    TimedProgress whole;
    loadWithProgress(tcp, whole);
    printf("Raw file with a companion of the same size: longest gap between progress calls %.3f s "
           "(goal < 0.25 s)\n",
           whole.LongestGap);
    TimedProgress cancel;
    cancel.CancelAt = 75; // half of the main file, after its companion
    const int kept = loadWithProgress(tcp, cancel);
    printf(
        "Cancel half-way through the main file: back from Load after %.3f s (goal < 0.3 s), %d rows kept\n",
        std::chrono::duration<double>(cancel.Returned - cancel.Cancelled).count(), kept);

    Figures process;
    Figures tool;
    const std::string& raw = samples[0].Path;
    for (int r = 0; r < ROUNDS; ++r)
    {
        runCommand(std::string(argv[0]) + " --direct " + raw, process);
        runCommand(std::string(TQDUMP_PATH) + " --count " + raw, tool);
    }
    printf("tqdump --count beside a process of TqLoadRecords alone on the raw file, median of the rounds' "
           "ratios: wall %+.1f %%, processor %+.1f %% (goal <= 5 %%); best %.3f s beside %.3f s\n",
           100.0 * (pairedRatio(process.Runs, tool.Runs) - 1),
           100.0 * (pairedRatio(process.Cpu, tool.Cpu) - 1),
           *std::min_element(tool.Runs.begin(), tool.Runs.end()),
           *std::min_element(process.Runs.begin(), process.Runs.end()));
    return 0;
}
