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

#include "BenchGoals.h"
#include "BenchFiles.h"
#include "BenchPairs.h"
#include "FileTql.h"
#include "TqGenerator.h"
#include "TqLoad.h"
#include "textio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int ROWS = 1000000;

struct TableDeleter
{
    void operator()(TqTable* t) const { t->Release(); }
};
using TablePtr = std::unique_ptr<TqTable, TableDeleter>;

TablePtr numbered(int n)
{
    benchQuietTrace();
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
        const BenchClock::time_point start = BenchClock::now();
        for (int i = 0; i < ROWS; i += 2)
            t->RecordSelectHelper(i, (*t)[i], 1);
        for (int i = 0; i < ROWS; i += 2)
            t->BookmarkSet(i, true);
        took += benchSeconds(start);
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
        std::vector<OriginalIndex> rows;
        for (int j = 0; j < ROWS; ++j)
            if (j % 10 != 5) rows.push_back(OriginalIndex(j));
        t->FilterOnRows(rows);
        // 500,000 selected rows in runs of five, two kinds
        int selected = 0;
        for (int v = 0; v < t->Size && selected < 500000; v += 9)
            for (int k = 0; k < 5 && v + k < t->Size; ++k, ++selected)
                t->RecordSelectHelper(v + k, (*t)[v + k], 1 + (v / 9) % 2);
        state.ResumeTiming();
        const BenchClock::time_point start = BenchClock::now();
        t->ClearFilter();
        took += benchSeconds(start);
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
        const BenchClock::time_point start = BenchClock::now();
        t->DelRecords();
        took += benchSeconds(start);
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

private:
    BenchDir Dir{"listfile", benchMemoryDir()};

public:
    const std::string Raw = Dir.File("sample.tq"), List = Dir.File("sample.tql");

private:
    Files()
    {
        benchQuietTrace();
        TqGenOptions o = benchSample(ROWS);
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

// The times of one round: a raw load, the save of its table, the update of
// the saved file's metadata and the open of the saved file.
struct ListFileRound
{
    double Raw = 0, Save = 0, Update = 0, Open = 0;
};

ListFileRound saveAndOpen(const Files& files)
{
    ListFileRound round;
    BenchClock::time_point start = BenchClock::now();
    TqTable* table = load(files.Raw);
    round.Raw = benchSeconds(start);
    for (int i = 0; i < table->Size; i += 100)
        table->BookmarkSet(i, true);
    table->SelRangeSet(10, 5000, true, 3);

    start = BenchClock::now();
    if (!FileTql(files.List.c_str()).Create(*table)) abort();
    round.Save = benchSeconds(start);

    // saved again with other bookmarks: the records are copied from the file
    table->BookmarkSet(1, true);
    start = BenchClock::now();
    if (!FileTql(files.List.c_str()).UpdateMetadata(*table)) abort();
    round.Update = benchSeconds(start);
    table->Release();

    start = BenchClock::now();
    TqTable* back = load(files.List);
    round.Open = benchSeconds(start);
    if (back->RecordCount != ROWS) abort();
    back->Release();
    return round;
}

// Each round's save and open beside its own raw load, the medians of those
// ratios: the first touch of fresh memory swings a load by half from one
// round to the next on a shared machine, and the best load of a few rounds
// beside the best save measured the luckiest load rather than the save.
// Rounds go on until both medians are clear of their goal or the time
// budget is spent.
void BM_SaveAndOpenListFile(benchmark::State& state)
{
    constexpr double GOAL = 1.5;
    const Files& files = Files::Get();
    TqTable* warm = load(files.Raw); // first touches of the page cache and of huge pages
    warm->Release();
    std::vector<double> raws, saves, updates, opens, saveRatios, openRatios;
    BenchPair saving, opening;
    for (auto _ : state)
    {
        const BenchClock::time_point start = BenchClock::now();
        for (;;)
        {
            const ListFileRound round = saveAndOpen(files);
            raws.push_back(round.Raw);
            saves.push_back(round.Save);
            updates.push_back(round.Update);
            opens.push_back(round.Open);
            saveRatios.push_back(round.Save / round.Raw);
            openRatios.push_back(round.Open / round.Raw);
            const bool saved = benchPairsDone(saveRatios, 5, start, saving, GOAL);
            if (benchPairsDone(openRatios, 5, start, opening, GOAL) && saved) break;
        }
    }
    printf("  (save beside the raw load: %s; open: %s)\n", saving.Note().c_str(), opening.Note().c_str());
    state.counters["rounds"] = static_cast<double>(saveRatios.size());
    state.counters["raw_load_s"] = benchMedian(raws);
    state.counters["save_s"] = benchMedian(saves);
    state.counters["update_s"] = benchMedian(updates);
    state.counters["open_s"] = benchMedian(opens);
    state.counters["save_ratio_goal_" + benchFormat(GOAL)] = benchMedian(saveRatios);
    state.counters["open_ratio_goal_" + benchFormat(GOAL)] = benchMedian(openRatios);
}

BENCHMARK(BM_SelectThenBookmarkEverySecondRow)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearFilter)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DelRecords)->Iterations(3)->Unit(benchmark::kMillisecond);
// Before a timed write: what is dirty so far goes to disk now, so that
// neither side's final fsync writes out what the other side (or another
// process) left dirty.
void startClean()
{
    sync();
}

// Writing bytes bytes to a new file in dir in pieces of 1 MiB, with a final
// fsync: the floor of saving a file of that size to that disk.
double writeFloor(const std::string& path, int64_t bytes)
{
    std::vector<char> piece(size_t(1) << 20, 'x');
    startClean();
    const BenchClock::time_point start = BenchClock::now();
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    for (int64_t left = bytes; left > 0; left -= static_cast<int64_t>(piece.size()))
        if (fwrite(piece.data(), 1, static_cast<size_t>(std::min<int64_t>(left, piece.size())), f) == 0)
            abort();
    if (fflush(f) != 0 || fsync(fileno(f)) != 0) abort();
    fclose(f);
    const double took = benchSeconds(start);
    unlink(path.c_str());
    return took;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Saving a list file to a file on disk beside writing as many bytes with a
// final fsync, in pairs after one not counted, the side that goes first
// changing from pair to pair: the medians, and the median of the pairs'
// ratios (goal: at most 1.2). A disk's write speed drifts with what other
// processes write, so only the two sides of one pair are compared. The
// table reuses the memory of earlier loads, which does not matter here: only
// the save is timed.
void BM_SaveListFileToDisk(benchmark::State& state)
{
    const Files& files = Files::Get();
    BenchDir disk("listsave", "/var/tmp");
    const std::string list = disk.File("saved.tql"), floor = disk.File("floor.bin");
    TqTable* table = load(files.Raw);
    for (int i = 0; i < table->Size; i += 100)
        table->BookmarkSet(i, true);
    auto save = [&]
    {
        startClean();
        const BenchClock::time_point start = BenchClock::now();
        if (!FileTql(list.c_str()).Create(*table)) abort();
        const double took = benchSeconds(start);
        // the previous copy's blocks are freed after the save: not while
        // the floor is timed
        Halvo::FileReplacement::AwaitReleases();
        return took;
    };
    auto bytes = [&]
    {
        struct stat st;
        if (stat(list.c_str(), &st) != 0) abort();
        return static_cast<int64_t>(st.st_size);
    };
    std::vector<double> saves, floors, ratios;
    save(); // the pair not counted: the first save also creates the file
    writeFloor(floor, bytes());
    int pair = 0;
    for (auto _ : state)
    {
        double saved = 0, floored = 0;
        if (pair++ % 2 == 0)
        {
            saved = save();
            floored = writeFloor(floor, bytes());
        }
        else
        {
            floored = writeFloor(floor, bytes());
            saved = save();
        }
        saves.push_back(saved);
        floors.push_back(floored);
        ratios.push_back(saved / floored);
    }
    state.counters["bytes"] = static_cast<double>(bytes());
    table->Release();
    state.counters["save_s"] = median(saves);
    state.counters["floor_s"] = median(floors);
    state.counters["ratio_goal_1.2"] = median(ratios);
}

BENCHMARK(BM_SaveAndOpenListFile)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveListFileToDisk)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchRunWithGoals(argc, argv);
}
