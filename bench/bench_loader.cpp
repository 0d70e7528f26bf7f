// The document loader beside the engine's load loop on the same
// 2-million-record files, in the same run: raw, data, list, CSV and SysLog
// files through DocLoader::Load and through TqLoadRecords alone (goal: a
// ratio of at most 1.05, peak memory at most 20 MB above, memory after the
// table is released within 50 MB of before); a raw file with a companion of
// the same size (goals: the longest gap between progress calls under
// 0.25 s, a cancel at 50 % back from Load within 0.3 s); and tqdump --count
// beside TqLoadRecords (goal: at most 5 % more).

#include "BenchFiles.h"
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
#include <fstream>
#include <memory>
#include <string>

namespace
{

constexpr int64_t RECORDS = 2000000;
constexpr int ROUNDS = 5;

// Resident memory now and at its peak since the last ResetPeak, in MB.
double statusMb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, n, key) == 0) return std::stod(line.substr(n + 1)) / 1024.0;
    return 0;
}
double residentMb()
{
    return statusMb("VmRSS");
}
double peakMb()
{
    return statusMb("VmHWM");
}
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Sample
{
    const char* Name;
    std::string Path;
    int Type;
};

struct Figures
{
    double Seconds = 1e9;
    double PeakMb = 0;     // above the resident memory before the load
    double ReleasedMb = 0; // resident memory after release, above before
};

void keep(Figures& best, double seconds, double peak, double released)
{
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
    const auto start = BenchClock::now();
    std::unique_ptr<TqReader> reader(directReader(s));
    reader->Open();
    TqTable* table = new TqTable(s.Path.c_str(), "sample", prefTqTable);
    TqLoadRecords(*table, *reader, reader->GetSize(), TqLoadOptions(), nullptr);
    const double seconds = benchSeconds(start);
    const double peak = peakMb() - before;
    table->Release();
    reader.reset();
    keep(best, seconds, peak, residentMb() - before);
}

void loadThroughLoader(const Sample& s, Figures& best)
{
    const double before = residentMb();
    resetPeak();
    const auto start = BenchClock::now();
    std::unique_ptr<DocLoader> loader(new DocLoader(QFileInfo(QString::fromStdString(s.Path)), s.Type));
    TqTable* table = loader->Load(-1);
    const double seconds = benchSeconds(start);
    const double peak = peakMb() - before;
    if (!table) fprintf(stderr, "bench_loader: %s did not load\n", s.Name);
    loader.reset();
    keep(best, seconds, peak, residentMb() - before);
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

double runTqdump(const std::string& path)
{
    const std::string command = std::string(TQDUMP_PATH) + " --count " + path + " >/dev/null 2>&1";
    const auto start = BenchClock::now();
    if (system(command.c_str()) != 0) fprintf(stderr, "bench_loader: tqdump failed on %s\n", path.c_str());
    return benchSeconds(start);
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
    TqGenTextOptions t;
    t.Lines = RECORDS;
    const std::string formats = dir.File("TqFormats.ini");
    samples.push_back({"csv", dir.File("sample.csv"), -1});
    TqGenerateCsv(samples.back().Path.c_str(), formats.c_str(), t, &error);
    LoadImportFile(formats.c_str(), PrefGlobal::ImportModesList, false, false);
    for (size_t i = 0; i < PrefGlobal::ImportModesList.size(); ++i)
        if (PrefGlobal::ImportModesList[i].Name == TQGEN_CSV_FORMAT)
            samples.back().Type = static_cast<int>(i);
    samples.push_back({"syslog", dir.File("sample.log"), 0});
    TqGenerateSyslog(samples.back().Path.c_str(), t, &error);
    o = benchSample(RECORDS);
    tcp = dir.File("capture.tqtcp");
    TqGenerate(tcp.c_str(), o, &error);
    o.Seed = 2;
    TqGenerate(dir.File("capture.tqudp").c_str(), o, &error);
}

} // namespace

int main()
{
    benchQuietTrace();
    tqGui.Construct(0);
    tqSysLog.Construct(0);
    PrefGlobal::Reset();
    BenchDir dir("loader");
    std::vector<Sample> samples;
    std::string tcp;
    writeSamples(dir, samples, tcp);

    printf("DocLoader::Load beside TqLoadRecords, %lld records (best of %d):\n",
           static_cast<long long>(RECORDS), ROUNDS);
    printf("  %-7s %10s %10s %7s %12s %12s %12s\n", "file", "direct s", "loader s", "ratio", "peak +MB",
           "loader +MB", "released MB");
    for (const Sample& s : samples)
    {
        Figures direct;
        Figures loader;
        for (int r = 0; r < ROUNDS; ++r)
        {
            loadDirect(s, direct);
            loadThroughLoader(s, loader);
        }
        printf("  %-7s %10.3f %10.3f %7.3f %12.1f %12.1f %12.1f\n", s.Name, direct.Seconds, loader.Seconds,
               loader.Seconds / direct.Seconds, direct.PeakMb, loader.PeakMb - direct.PeakMb,
               loader.ReleasedMb);
    }
    printf("  goals: ratio <= 1.05, loader +MB <= 20, released MB <= 50\n");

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

    Figures direct;
    double tool = 1e9;
    for (int r = 0; r < ROUNDS; ++r)
    {
        loadDirect(samples[0], direct);
        tool = std::min(tool, runTqdump(samples[0].Path));
    }
    printf("tqdump --count %.3f s beside TqLoadRecords %.3f s on the raw file: %+.1f %% (goal <= 5 %%)\n",
           tool, direct.Seconds, 100.0 * (tool / direct.Seconds - 1));
    return 0;
}
