// Selections, bookmarks, the filter and the list file over 1 million rows,
// each figure printed beside its goal:
// - selecting, then bookmarking every second row: under 1 s;
// - ClearFilter with 500,000 selected rows and 100,000 hidden bookmarks:
//   under 1 s;
// - DelRecords of 100,000 scattered selected rows: under 2 s;
// - saving a list file and opening it again: each at most 1.5 times the load
//   of the same records from a raw file. The files live on a memory file
//   system when there is one (/dev/shm), so the sync of the final rename
//   costs nothing and the page cache is what is measured.

#include "FileTql.h"
#include "TqGenerator.h"
#include "TqLoad.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr int ROWS = 1000000;

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

struct TableDeleter
{
    void operator()(TqTable* t) const { t->Release(); }
};
using TablePtr = std::unique_ptr<TqTable, TableDeleter>;

void quietTrace()
{
    static bool done = false;
    if (done) return;
    done = true;
    Halvo::TQ::Init(Halvo::TRDATA_WARNING, false, nullptr, 0, false);
    TqTable::Tq.Construct(0);
    TqReader::Tq.Construct(0);
}

TablePtr numbered(int n)
{
    quietTrace();
    TablePtr t(new TqTable(nullptr, "bench", prefTqTable));
    for (int i = 0; i < n; ++i)
    {
        TqdRecord* r = t->NewRecord();
        r->Seq = static_cast<uint32_t>(i);
        r->Time = static_cast<uint64_t>(i);
    }
    return t;
}

void BM_SelectThenBookmarkEverySecondRow(benchmark::State& state)
{
    double took = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        TablePtr t = numbered(ROWS);
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < ROWS; i += 2)
            t->RecordSelectHelper(i, (*t)[i], 1);
        for (int i = 0; i < ROWS; i += 2)
            t->BookmarkSet(i, true);
        took += seconds(start);
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
    state.counters["seconds_goal_1"] = took / static_cast<double>(state.iterations());
}

void BM_ClearFilter(benchmark::State& state)
{
    double took = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        TablePtr t = numbered(ROWS);
        // 100,000 bookmarks on rows the filter hides (every tenth row)
        for (int j = 5; j < ROWS; j += 10)
            t->BookmarkSet(j, true);
        std::vector<int32_t> rows;
        for (int j = 0; j < ROWS; ++j)
            if (j % 10 != 5) rows.push_back(j);
        t->FilterOnRows(rows);
        // 500,000 selected rows in runs of five, two kinds
        int selected = 0;
        for (int v = 0; v < t->Size && selected < 500000; v += 9)
            for (int k = 0; k < 5 && v + k < t->Size; ++k, ++selected)
                t->RecordSelectHelper(v + k, (*t)[v + k], 1 + (v / 9) % 2);
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        t->ClearFilter();
        took += seconds(start);
        state.counters["selected"] = t->NumSelected;
        state.counters["bookmarks"] = t->Bkmarks.Length();
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
    state.counters["seconds_goal_1"] = took / static_cast<double>(state.iterations());
}

void BM_DelRecords(benchmark::State& state)
{
    double took = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        TablePtr t = numbered(ROWS);
        for (int i = 3; i < ROWS; i += 10)
            t->RecordSelectHelper(i, (*t)[i], 1);
        for (int i = 0; i < ROWS; i += 7)
            if (!(*t)[i].Bkmark) t->BookmarkSet(i, true);
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        t->DelRecords();
        took += seconds(start);
        state.counters["left"] = t->RecordCount;
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
    state.counters["seconds_goal_2"] = took / static_cast<double>(state.iterations());
}

// The sample raw file and the list file, in a private directory.
class Files
{
public:
    static Files& Get()
    {
        static Files files;
        return files;
    }
    std::string Raw, List;

    ~Files()
    {
        unlink(Raw.c_str());
        unlink(List.c_str());
        rmdir(Dir.c_str());
    }

private:
    std::string Dir;

    Files()
    {
        quietTrace();
        struct stat st;
        std::string pattern = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
        pattern += "/bench-listfile-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        Dir = mkdtemp(buffer.data()) ? buffer.data() : "/tmp";
        Raw = Dir + "/sample.tq";
        List = Dir + "/sample.tql";
        TqGenOptions o;
        o.Records = ROWS;
        o.Processes = 4;
        o.Threads = 16;
        o.MaxDepth = 12;
        if (!TqGenerate(Raw.c_str(), o, nullptr)) abort();
    }
};

TqTable* load(const std::string& path)
{
    std::unique_ptr<TqReader> reader(path.size() > 4 && path.compare(path.size() - 4, 4, ".tql") == 0
                                         ? new FileTql(path.c_str())
                                         : TqCreateNativeReader(path.c_str()));
    if (reader->Open() != 0) abort();
    TqTable* table = new TqTable(path.c_str(), nullptr, prefTqTable);
    TqLoadRecords(*table, *reader, reader->GetSize(), TqLoadOptions(), nullptr);
    if (FileTql* list = dynamic_cast<FileTql*>(reader.get())) list->ReadMetadata(*table);
    return table;
}

// The machine is shared: each figure is the best of the iterations, the
// usual reading of a noisy timing.
void BM_SaveAndOpenListFile(benchmark::State& state)
{
    const Files& files = Files::Get();
    double raw = 1e9, save = 1e9, open = 1e9;
    TqTable* warm = load(files.Raw); // first touches of the page cache and of huge pages
    warm->Release();
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        TqTable* table = load(files.Raw);
        raw = std::min(raw, seconds(start));
        for (int i = 0; i < table->Size; i += 100)
            table->BookmarkSet(i, true);
        table->SelRangeSet(10, 5000, true, 3);

        start = Clock::now();
        if (!FileTql(files.List.c_str()).Create(*table)) abort();
        save = std::min(save, seconds(start));
        table->Release();

        start = Clock::now();
        TqTable* back = load(files.List);
        open = std::min(open, seconds(start));
        if (back->RecordCount != ROWS) abort();
        back->Release();
    }
    state.counters["raw_load_s"] = raw;
    state.counters["save_s"] = save;
    state.counters["open_s"] = open;
    state.counters["save_ratio_goal_1.5"] = save / raw;
    state.counters["open_ratio_goal_1.5"] = open / raw;
}

BENCHMARK(BM_SelectThenBookmarkEverySecondRow)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearFilter)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DelRecords)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAndOpenListFile)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
