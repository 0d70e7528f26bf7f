// Reading CSV files and text logs of 2 million lines: lines a second of the
// readers alone (one record image reused) and of whole loads into a table,
// with the line workers and on the loading thread alone (the reference, in
// the same run). The share of a log's time spent in the regular-expression
// engine is printed beside the reader. The loads run in a process that
// loaded the file before: they reuse memory given back, which costs far less
// to touch than fresh memory, so they are no cold load (bench/lnav_compare.sh
// times whole processes).
//
// Goals, each beside a plain program over the same file in the same run (in
// pairs of this thread's processor time, the median of their ratios): the
// CSV reader at most 7.5 times the time of reading the file's bytes and
// splitting them into lines, the SysLog reader (which matches every line
// against the format's template) at most 26 times.

#include "BenchGoals.h"
#include "BenchFiles.h"
#include "BenchPairs.h"
#include "FileCsv.h"
#include "ImportGenerator.h"
#include "ImportReader.h"
#include "Log2Tqd.h"
#include "TqLoad.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int64_t LINES = 2000000;

// The sample files, written once into a private temporary directory.
class Files
{
public:
    static Files& Get()
    {
        static Files files;
        return files;
    }

private:
    BenchDir Dir{"import"};

public:
    const std::string Csv = Dir.File("sample.csv"), Formats = Dir.File("TqFormats.ini"),
                      Log = Dir.File("sample.log");
    std::vector<ImportFormatData> List;
    int CsvFormat = -1;

private:
    Files()
    {
        benchQuietTrace();
        TqGenTextOptions o;
        o.Lines = LINES;
        std::string error;
        if (!TqGenerateCsv(Csv.c_str(), Formats.c_str(), o, &error) ||
            !TqGenerateSyslog(Log.c_str(), o, &error))
            fprintf(stderr, "bench_import: %s\n", error.c_str());
        LoadImportFile(Formats.c_str(), List, false, false);
        for (size_t i = 0; i < List.size(); ++i)
            if (List[i].Name == TQGEN_CSV_FORMAT) CsvFormat = static_cast<int>(i);
    }
};

TqReader* makeReader(bool csv)
{
    Files& f = Files::Get();
    DocLoaderImportFormat columns;
    std::string error;
    TqReader* reader = csv ? ImportCreateReader(f.List, f.CsvFormat, f.Csv.c_str(), columns, &error)
                           : ImportCreateReader(ImportPredefinedFormats(), 0, f.Log.c_str(), columns, &error);
    if (!reader) fprintf(stderr, "bench_import: %s\n", error.c_str());
    return reader;
}

// Reads every line into one image; returns the lines read.
int64_t readAll(TqReader& reader)
{
    TqdProt image{};
    reader.Rec = &image;
    int64_t lines = 0;
    for (;;)
    {
        try
        {
            benchmark::DoNotOptimize(reader.ReadRecord());
            ++lines;
        }
        catch (const TqLibExcept& e)
        {
            if (e.ERRCODE == TQLIB_ERR_END_OF_STREAM) break;
        }
    }
    return lines;
}

void readerOnly(benchmark::State& state, bool csv)
{
    Files::Get(); // written before the clock runs
    int64_t lines = 0;
    double matchShare = 0;
    for (auto _ : state)
    {
        std::unique_ptr<TqReader> reader(makeReader(csv));
        if (!reader || reader->Open() != 0)
        {
            state.SkipWithError("cannot open the sample");
            return;
        }
        lines = readAll(*reader);
    }
    state.counters["lines/s"] = benchmark::Counter(
        static_cast<double>(lines) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (!csv)
    {
        // a separate pass with the matcher timed (the clock reads cost time
        // of their own, so this pass is not the one measured above)
        std::unique_ptr<TqReader> reader(makeReader(false));
        auto& log = static_cast<Log2TqdMulti&>(*reader);
        log.Profile = true;
        reader->Open();
        const auto start = std::chrono::steady_clock::now();
        readAll(*reader);
        const double total =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        matchShare = total > 0 ? static_cast<double>(log.MatchNanos) / total : 0;
        state.counters["regex share %"] = 100.0 * matchShare;
        state.counters["unmatched"] = static_cast<double>(log.Unmatched);
    }
}

// Loads the sample into a new table; null when it cannot be opened.
TqTable* loadSample(bool csv, TqHelperThreads helpers, int64_t& lines)
{
    std::unique_ptr<TqReader> reader(makeReader(csv));
    if (!reader || reader->Open() != 0) return nullptr;
    TqTable* table = new TqTable(csv ? "sample.csv" : "sample.log", "sample", prefTqTable);
    TqLoadOptions options;
    options.HelperThreads = helpers;
    const TqLoadStats stats = TqLoadRecords(*table, *reader, reader->GetSize(), options, nullptr);
    lines = table->RecordCount + stats.Errors;
    return table;
}

void wholeLoad(benchmark::State& state, bool csv, TqHelperThreads helpers)
{
    Files::Get();
    int64_t lines = 0;
    // Memory the machine has never handed out costs several times more to
    // touch first than memory given back by an earlier load: one untimed
    // load gives every iteration the same start.
    if (TqTable* warm = loadSample(csv, helpers, lines)) warm->Release();
    for (auto _ : state)
    {
        TqTable* table = loadSample(csv, helpers, lines);
        if (!table)
        {
            state.SkipWithError("cannot open the sample");
            return;
        }
        // giving the memory back is not part of the load
        state.PauseTiming();
        table->Release();
        state.ResumeTiming();
    }
    state.counters["lines/s"] = benchmark::Counter(
        static_cast<double>(lines) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CsvReader(benchmark::State& state)
{
    readerOnly(state, true);
}
void BM_SysLogReader(benchmark::State& state)
{
    readerOnly(state, false);
}
void BM_CsvLoadReusingMemory(benchmark::State& state)
{
    wholeLoad(state, true, TqHelperThreads::WithSeveralProcessors);
}
void BM_CsvLoadReusingMemoryOneThread(benchmark::State& state)
{
    wholeLoad(state, true, TqHelperThreads::Never);
}
void BM_SysLogLoadReusingMemory(benchmark::State& state)
{
    wholeLoad(state, false, TqHelperThreads::WithSeveralProcessors);
}
void BM_SysLogLoadReusingMemoryOneThread(benchmark::State& state)
{
    wholeLoad(state, false, TqHelperThreads::Never);
}

// The reference: the file's bytes read in large pieces and split into lines;
// returns the lines.
int64_t plainLines(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return 0;
    static std::vector<char> buffer(1 << 20);
    int64_t lines = 0;
    for (ssize_t got; (got = read(fd, buffer.data(), buffer.size())) > 0;)
        for (const char *at = buffer.data(), *end = at + got;
             (at = static_cast<const char*>(memchr(at, '\n', static_cast<size_t>(end - at)))) != nullptr;
             ++at)
            ++lines;
    close(fd);
    return lines;
}

// Times one whole read of the sample; the lines read go to `lines`.
double timedRead(bool csv, int64_t& lines)
{
    const double start = benchThreadSeconds();
    std::unique_ptr<TqReader> reader(makeReader(csv));
    if (!reader || reader->Open() != 0) abort();
    lines = readAll(*reader);
    return benchThreadSeconds() - start;
}

void readerGoal(bool csv, double goal)
{
    Files& f = Files::Get();
    const std::string& path = csv ? f.Csv : f.Log;
    int64_t read = 0, split = 0;
    const BenchPair pair = benchAlternateTimed([&] { return timedRead(csv, read); },
                                               [&]
                                               {
                                                   const double start = benchThreadSeconds();
                                                   split = plainLines(path);
                                                   return benchThreadSeconds() - start;
                                               },
                                               goal);
    // both sides saw every line
    if (read < LINES || split < LINES) abort();
    const char* what =
        csv ? "CSV reader beside splitting the lines" : "SysLog reader beside splitting the lines";
    printf("%s: %.0f ms beside %.0f ms\n", what, pair.Work * 1e3, pair.Reference * 1e3);
    benchPairAtMost(what, pair, goal);
}

} // namespace

BENCHMARK(BM_CsvReader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SysLogReader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CsvLoadReusingMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_CsvLoadReusingMemoryOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_SysLogLoadReusingMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_SysLogLoadReusingMemoryOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

int main(int argc, char** argv)
{
    readerGoal(true, 7.5);
    readerGoal(false, 26);
    return benchRunWithGoals(argc, argv);
}
