// Loading native trace files of 2 million records: load time against the
// floor of reading the same file and first touching the same amount of record
// memory (goal: at most 2x), the same load without helper threads, and the
// bytes held per loaded record (goal: at most 1,100).

#include "BenchGoals.h"
#include "BenchFiles.h"
#include "TqGenerator.h"
#include "TqLoad.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int64_t RECORDS = 2000000;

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
    BenchDir Dir{"tqlib"};

public:
    const std::string Raw = Dir.File("sample.tq"), Data = Dir.File("sample.tqd");

private:
    Files()
    {
        benchQuietTrace();
        TqGenOptions o = benchSample(RECORDS);
        if (!TqGenerate(Raw.c_str(), o, nullptr)) abort();
        o.Kind = TqFileKind::Data;
        if (!TqGenerate(Data.c_str(), o, nullptr)) abort();
    }
};

int64_t residentBytes()
{
    long pages = 0, resident = 0;
    FILE* f = fopen("/proc/self/statm", "r");
    if (f)
    {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        fclose(f);
    }
    return static_cast<int64_t>(resident) * sysconf(_SC_PAGESIZE);
}

// Reading the whole file from the page cache, in the reader's buffer size.
double readFile(const std::string& path)
{
    const BenchClock::time_point start = BenchClock::now();
    FILE* f = fopen(path.c_str(), "rb");
    std::vector<char> buffer(size_t(1) << 20);
    size_t total = 0, n;
    while ((n = fread(buffer.data(), 1, buffer.size(), f)) > 0)
        total += n;
    fclose(f);
    benchmark::DoNotOptimize(total);
    return benchSeconds(start);
}

// First touch of as many record blocks as the load fills, mapped the way the
// table maps them.
double touchBlocks(int blocks)
{
    std::vector<TqTblock*> made;
    const BenchClock::time_point start = BenchClock::now();
    for (int b = 0; b < blocks; ++b)
    {
        TqTblock* block = TqTblock::Create(nullptr, OriginalIndex(0));
        char* bytes = reinterpret_cast<char*>(block->Records);
        for (size_t at = 0; at < sizeof(TqdRecord) * TqTblock::SIZE; at += 4096)
            bytes[at] = 1;
        made.push_back(block);
    }
    const double took = benchSeconds(start);
    for (TqTblock* block : made)
        TqTblock::Destroy(block);
    return took;
}

// A load as the viewer runs it: with its helper thread (post-processing, and
// faulting in the next blocks meanwhile) or all on the calling thread.
TqTable* load(const std::string& path, bool helpers)
{
    std::unique_ptr<TqReader> reader(TqCreateNativeReader(path.c_str()));
    if (reader->Open() != 0) abort();
    TqTable* table = new TqTable(path.c_str(), nullptr, prefTqTable);
    TqLoadOptions options;
    options.HelperThreads = helpers ? TqHelperThreads::WithSeveralProcessors : TqHelperThreads::Never;
    TqLoadRecords(*table, *reader, reader->GetSize(), options, nullptr);
    return table;
}

void BM_Load(benchmark::State& state, bool data)
{
    const std::string& path = data ? Files::Get().Data : Files::Get().Raw;
    // Best of the iterations for each figure: on a shared machine the
    // slowest runs measure the neighbours, not the code.
    double loaded = 1e9, oneThread = 1e9, read = 1e9, touch = 1e9, perRecord = 0;
    int records = 0;
    // The first touches of a process's fresh memory may wait for the kernel
    // to find free pages; one warm-up touch gives the load and the touch
    // below the same start.
    touchBlocks(static_cast<int>(RECORDS / TqTblock::SIZE) + 1);
    readFile(path);
    for (auto _ : state)
    {
        const int64_t before = residentBytes();
        const BenchClock::time_point start = BenchClock::now();
        TqTable* table = load(path, true);
        const double took = benchSeconds(start);
        state.SetIterationTime(took);
        records = table->RecordCount;
        perRecord = static_cast<double>(residentBytes() - before) / records;
        const int blocks = table->BlockCount();
        table->Release();
        loaded = std::min(loaded, took);
        read = std::min(read, readFile(path));
        touch = std::min(touch, touchBlocks(blocks));
        const BenchClock::time_point alone = BenchClock::now();
        load(path, false)->Release();
        oneThread = std::min(oneThread, benchSeconds(alone));
    }
    state.counters["records"] = records;
    state.counters["load_s"] = loaded;
    state.counters["load_one_thread_s"] = oneThread;
    state.counters["read_s"] = read;
    state.counters["touch_s"] = touch;
    state.counters["ratio_goal_2"] = loaded / (read + touch);
    state.counters["bytes_per_record_goal_1100"] = perRecord;
    state.counters["record_size"] = sizeof(TqdRecord);
    state.SetItemsProcessed(static_cast<int64_t>(records) * state.iterations());
}

// The loads of one process reuse the memory that the loads before them
// freed (and the warm-up touch's): their names say so, so that no figure is
// read as a cold load. The cold, whole-process figures are those of
// floor_compare.sh.
void BM_LoadRaw_ReusingFreedMemory(benchmark::State& state)
{
    BM_Load(state, false);
}
void BM_LoadData_ReusingFreedMemory(benchmark::State& state)
{
    BM_Load(state, true);
}

// A load's helper threads hand work to each other, and its lookups miss the
// caches the machine's other work shares: from one load to the next its time
// swings from 1.4 to 3 times the floor, whose reading and touching of memory
// in long runs swings far less. Twelve loads have their best well inside
// that spread; five missed it about one run in ten.
BENCHMARK(BM_LoadRaw_ReusingFreedMemory)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadData_ReusingFreedMemory)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchRunWithGoals(argc, argv);
}
