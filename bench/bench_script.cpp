// Throughput of the search-expression evaluator over a table in memory.
//
// Data: a table of 2,000,000 records built in memory. LEVEL cycles 0..5, so
// half of the records have LEVEL > 2. TEXT is 40 to 80 characters of log-like
// words; one record in 20 holds "timeout", one in 20 "timed", the rest
// neither. PID, TID, TIME, LINE and TQKEY vary; PNAME and TNAME are short
// names. Searches run without match case (the folded comparison) unless the
// name says "Case". Each search is one TqTableSearch::SearchAll pass over the
// whole table, as selecting, bookmarking or filtering by the expression does.

#include "BenchGoals.h"
#include "PrefTqTable.h"
#include "ScriptLibs.h"
#include "TqTable.h"
#include "TqTableSearch.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

constexpr int RECORDS = 2000000;

const char* const WORDS[] = {"connection", "request", "handler", "socket", "buffer", "queue", "worker",
                             "session",    "retry",   "closed",  "opened", "write",  "read",  "status"};

TqTable& table()
{
    static TqTable* t = nullptr;
    if (t) return *t;
    TqTable::Tq.Construct(0); // the table's trace calls go nowhere
    t = new TqTable("bench", "bench", prefTqTable);
    uint64_t x = 12345;
    std::string text;
    for (int i = 0; i < RECORDS; ++i)
    {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        TqdRecord* r = t->NewRecord();
        TqdProt image{};
        image.Magic = TqdProt::MAGIC;
        image.Flags = 0;
        image.Level = static_cast<int8_t>(i % 6);
        image.Pid = 1000 + (x >> 60);
        image.Tid = 0x4000 + ((x >> 40) & 0xFF);
        image.Time = 1700000000000000ull + static_cast<uint64_t>(i) * 1000;
        image.Line = static_cast<uint32_t>((x >> 20) & 0xFFF);
        image.TqKey = x;
        text.clear();
        uint64_t y = x;
        while (text.size() < 40 + (x >> 58))
        {
            text += WORDS[(y >> 33) % 14];
            text += ' ';
            y = y * 6364136223846793005ull + 1;
        }
        text += i % 20 == 7 ? "timeout" : (i % 20 == 13 ? "timed" : "done");
        const char* strings[TQFLD_Nums] = {"host",    "node", "server",     "worker", "NET",
                                           "net.cpp", "Send", text.c_str(), "",       ""};
        image.SetTextValues(strings, nullptr);
        static_cast<TqdProt&>(*r) = image;
        r->ProcessLine4Client(false);
    }
    return *t;
}

// `goal`: the least records a second, if the search has one.
void runSearch(benchmark::State& state, const char* text, bool matchCase, int mode, double goal = 0)
{
    ScriptCreateLibraryLists();
    TqTable& t = table();
    TqTableSearch search;
    if (search.SearchSetExpression(t, text, matchCase, mode) != 1) state.SkipWithError("expression not set");
    std::vector<ViewIndex> rows;
    rows.reserve(RECORDS);
    for (auto _ : state)
    {
        search.SearchAll(t, rows);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * t.Size);
    state.counters["matches"] = static_cast<double>(rows.size());
    if (goal > 0) benchRateGoal(state, "records", static_cast<double>(state.iterations()) * t.Size, goal);
}

// Goal: at least 2 million records a second.
void BM_SimpleText(benchmark::State& state)
{
    runSearch(state, "timeout", false, TqTableSearch::SEARCH_SIMPLE, 2e6);
}
void BM_SimpleTextCase(benchmark::State& state)
{
    runSearch(state, "timeout", true, TqTableSearch::SEARCH_SIMPLE);
}
// A plain text that numbers can show, so every numeric cell is formatted.
void BM_SimpleTextDigits(benchmark::State& state)
{
    runSearch(state, "4711", false, TqTableSearch::SEARCH_SIMPLE);
}
// Goal: at least 5 million records a second.
void BM_LevelAndText(benchmark::State& state)
{
    runSearch(state, "LEVEL > 2 && TEXT ~ \"timeout\"", false, TqTableSearch::SEARCH_EXPRESSION, 5e6);
}
// Goal: at least 1 million records a second.
void BM_Regex(benchmark::State& state)
{
    runSearch(state, "TEXT =~ \".*time(out|d)\"", false, TqTableSearch::SEARCH_EXPRESSION, 1e6);
}

// Setting an expression: construct, parse and prepare once.
void parseLoop(benchmark::State& state, const std::string& text)
{
    ScriptCreateLibraryLists();
    for (auto _ : state)
    {
        ScriptLogicalExpParser* e = new ScriptLogicalExpParser();
        e->Construct(text.c_str(), false, false);
        benchmark::DoNotOptimize(e->Parse());
        e->Release();
    }
    state.SetItemsProcessed(state.iterations());
}
void BM_ParseShort(benchmark::State& state)
{
    parseLoop(state, "LEVEL > 2 && TEXT ~ \"timeout\"");
}
// The deepest balanced nesting that fits the text's capacity.
void BM_ParseDeep(benchmark::State& state)
{
    parseLoop(state, std::string(549, '(') + "a" + std::string(549, ')'));
}

// Selecting, bookmarking and filtering by an expression: LEVEL > n matches
// (5 - n) / 6 of the records, so the time grows with the matches in a line.
template <class Op, class Undo> void runMarks(benchmark::State& state, Op op, Undo undo)
{
    ScriptCreateLibraryLists();
    TqTable& t = table();
    TqTableSearch search;
    int mode = TqTableSearch::SEARCH_EXPRESSION;
    const std::string text = "LEVEL > " + std::to_string(state.range(0));
    if (search.SearchSetExpression(t, text.c_str(), false, mode) != 1)
        state.SkipWithError("expression not set");
    int result = 0;
    for (auto _ : state)
    {
        result = op(search, t);
        state.PauseTiming();
        undo(t);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * t.Size);
    state.counters["matches"] = result;
}
void BM_SelectionOn(benchmark::State& state)
{
    runMarks(
        state, [](TqTableSearch& s, TqTable& t) { return s.SearchSelectionOn(t, 1); },
        [](TqTable& t) { t.ClearSelections(); });
}
void BM_BookmarksOn(benchmark::State& state)
{
    runMarks(
        state, [](TqTableSearch& s, TqTable& t) { return s.SearchBookmarksOn(t); },
        [](TqTable& t) { t.ClearBookmarks(); });
}
void BM_FilterOn(benchmark::State& state)
{
    runMarks(
        state, [](TqTableSearch& s, TqTable& t) { return s.SearchFilterOn(t); },
        [](TqTable& t) { t.ClearFilter(); });
}

BENCHMARK(BM_SelectionOn)->Arg(4)->Arg(2)->Arg(-1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookmarksOn)->Arg(4)->Arg(2)->Arg(-1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterOn)->Arg(4)->Arg(2)->Arg(-1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseShort)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseDeep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimpleText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimpleTextCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimpleTextDigits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelAndText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Regex)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchRunWithGoals(argc, argv);
}
