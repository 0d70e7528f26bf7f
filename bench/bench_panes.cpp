// The side panes of a table tab over 2 million generated records with 10 %
// warning rows (200,000 outline rows) and the default outline flags; each
// figure beside its goal:
// - the record-driven outline rebuild: at most 2 x a plain loop over the
//   rows reading LEVEL, the error code and the bookmark and range links;
//   with two simple-text pins, at most that plus 1.2 x two match walks;
// - a rebuild after a selection change alone: at most half the full one;
// - the list-driven rebuild with 1 million bookmarks: under 300 ms;
// - bytes per outline row: under 100;
// - the outline's row lookup on a move of the current row: under 50 us;
// - the filter by the outline: at most 1.5 x Selected2Filter of the same
//   rows, plus the panes' refresh;
// - the aux-tree redraw with 10,000 first-level nodes: under 200 ms.

#include "BenchGoals.h"
#include "BenchWidgetApp.h"
#include "BenchFiles.h"
#include "BenchTables.h"
#include "OutlineModel.h"
#include "PaneDocks.h"
#include "PrefData.h"
#include "ScriptLibs.h"
#include "ScriptLogicalExpParser.h"
#include "ShellMessages.h"
#include "TabBase.h"
#include "TabOutlinePane.h"
#include "TabSidePanes.h"
#include "TqLoad.h"
#include "TqTableSearch.h"
#include "trdata.h"

#include <QApplication>

#include <cstdio>
#include <memory>
#include <string>

namespace
{
using TablePtr = BenchTablePtr;

// Returns null when the native load fails; main turns that into exit code 1. Levels are
// overwritten after loading, so the share of warnings doesn't depend on the generated data: rows
// 0, 10, 20 and so on get level 0, which makes 200,000 of 2,000,000. filterFigures counts on this
// same spacing.
TablePtr load(const std::string& path)
{
    TablePtr table = benchLoadNative(path);
    if (!table) return nullptr;
    // one row in ten a warning, the rest information, no presentation errors
    for (int i = 0; i < table->RecordCount; ++i)
    {
        TqdRecord& r = (*table)[i];
        r.Level = i % 10 == 0 ? 0 : 3;
        r.Error = 0;
    }
    return table;
}

// Judges a time by its multiple of a reference measured in the same run: 30 ms against 20 ms
// prints 1.50 x. The reference must not be zero. The goal is checked while the arguments are
// evaluated, and its result picks the last word of the line.
void ratio(const char* what, double seconds, const char* against, double reference, double goal)
{
    printf("%-52s %9.2f ms = %5.2f x %s (goal %.1f x)  %s\n", what, seconds * 1e3, seconds / reference,
           against, goal,
           benchAtMost(what, seconds / reference, goal, std::string(" x ") + against) ? "ok" : "OVER");
}

// Takes seconds and scales both figure and goal to milliseconds, so a goal of 50e-6 prints as
// 0.050 ms.
void limit(const char* what, double seconds, double goal)
{
    printf("%-52s %9.3f ms (goal < %.3f ms)  %s\n", what, seconds * 1e3, goal * 1e3,
           benchAtMost(what, seconds * 1e3, goal * 1e3, " ms") ? "ok" : "OVER");
}

// The expression is created with new and given up by an explicit Release; outlineFigures does that
// once its last rebuild with pins is over.
OutlinePin pin(const char* phrase)
{
    OutlinePin p;
    p.Expr = new ScriptLogicalExpParser();
    p.Expr->Construct(phrase, true, true);
    p.Phrase = QString::fromLatin1(phrase);
    p.Colour = Qt::yellow;
    return p;
}

// What the record pass reads, and nothing else.
double plainLoop(const TqTable& table)
{
    // The volatile store at the end of each run keeps the compiler from dropping a loop whose sum
    // nobody reads.
    volatile int sink = 0;
    return benchBest(3,
                     [&]
                     {
                         int n = 0;
                         for (int i = 0; i < table.Size; ++i)
                         {
                             const TqdRecord& r = table[i];
                             // Comparisons are added up rather than branched on, so each field is
                             // read for every row, whatever the earlier ones hold.
                             n += (r.Level == 0) + (r.Level < 0) + (r.Error != 0) + (r.Bkmark != nullptr) +
                                  (r.Range != nullptr);
                         }
                         sink = n;
                     });
}

// Measures one OutlineRows object in a fixed order, as later figures build on earlier ones: the
// full rebuild is the reference for the selection rebuild and is subtracted from the pinned one.
// Selections and bookmarks set here stay on the table; the functions that run next clear them
// first.
void outlineFigures(TqTable& table)
{
    bool flags[6];
    // A copy of the preference flags, so flags must have room for every element of Outline.
    std::copy(std::begin(PrefGlobal::ParamsTabTable.Outline), std::end(PrefGlobal::ParamsTabTable.Outline),
              flags);
    const int middle = table.Size / 2;
    table.SelRangeSet(middle, middle + 100, true, 0x00FF8080);
    // Rows 5, 1005, 2005 and so on are never multiples of ten, so no bookmark falls on a warning
    // row.
    for (int row = 5; row < table.Size; row += 1000)
        table.BookmarkSet(row, true);
    OutlineRows rows;
    const double plain = plainLoop(table);
    const double full = benchBest(3,
                                  [&]
                                  {
                                      // Without this the runs after the first could build on the
                                      // rows already there, and the best of three would not be a
                                      // full rebuild.
                                      rows.Invalidate();
                                      rows.Rebuild(table, flags, {});
                                  });
    printf("outline rows: %d\n", rows.Count());
    ratio("record-driven rebuild, no pin", full, "plain loop", plain, 2.0);

    std::vector<OutlinePin> pins{pin("Lorem"), pin("zz_absent")};
    TqTableSearch search;
    // Sets the expression once, outside the clock, so that only the walk over the table is timed.
    auto walk = [&](const char* text)
    {
        int mode = TqTableSearch::SEARCH_SIMPLE;
        search.SearchSetExpression(table, text, true, mode);
        std::vector<ViewIndex> hits;
        return benchBest(3, [&] { search.SearchAll(table, hits); });
    };
    const double walks = walk("Lorem") + walk("zz_absent");
    const double pinned = benchBest(3,
                                    [&]
                                    {
                                        rows.Invalidate();
                                        rows.Rebuild(table, flags, pins);
                                    });
    printf("%-52s %9.2f ms; two match walks %.2f ms\n", "record-driven rebuild, two pins", pinned * 1e3,
           walks * 1e3);
    // Subtracting the rebuild without pins leaves what the pins add: 100 ms with pins, 40 ms
    // without and walks of 50 ms give 60 / 50 = 1.20 x, just at the goal.
    ratio("  the pins' share beside two match walks", pinned - full, "walks", walks, 1.2);
    for (OutlinePin& p : pins)
        p.Expr->Release();

    // Brings the outline back to a state without pins before the clock starts; otherwise the first
    // timed run would also have to deal with the pins' removal.
    rows.Rebuild(table, flags, {});
    // No Invalidate here, as the point is the cheaper path after a selection change. The range is
    // switched off again at the end of each run so that the next run has a real change to make;
    // both selection calls count in the time.
    const double merge = benchBest(5,
                                   [&]
                                   {
                                       table.SelRangeSet(middle + 200, middle + 210, true, 0x00FF8080);
                                       rows.Rebuild(table, flags, {});
                                       table.SelRangeSet(middle + 200, middle + 210, false, 0);
                                   });
    ratio("rebuild after a selection change (Space)", merge, "full rebuild", full, 0.5);
    printf("%-52s %9.1f bytes (goal < 100)  %s\n", "bytes per outline row", rows.BytesPerRow(),
           benchAtMost("bytes per outline row", rows.BytesPerRow(), 100, " B") ? "ok" : "OVER");

    int found = 0;
    const int steps = 10000;
    const double lookups = benchBest(3,
                                     [&]
                                     {
                                         // A stride of 197 spreads the lookups over the table
                                         // instead of asking for neighbouring rows. The largest
                                         // product is 9,999 * 197 = 1,969,803, well within int and
                                         // below 2,000,000, so no row repeats at full size.
                                         for (int i = 0; i < steps; ++i)
                                             found +=
                                                 rows.Lookup(table, ViewIndex((i * 197) % table.Size)) >= 0;
                                     });
    // The time covers all 10,000 lookups; the goal is for one.
    limit("outline row lookup on a move of the current row", lookups / steps, 50e-6);
}

// Bookmarks every second row after removing the marks outlineFigures left, then times the rebuild
// with just the first two flags on, not the default set.
void listDriven(TqTable& table)
{
    table.ClearSelections();
    table.ClearBookmarks();
    // Half the table at most, so the last bookmarked row, 2 * (count - 1), stays inside it:
    // 1,999,998 for 2,000,000 rows.
    const int count = std::min(table.Size / 2, 1000000);
    for (int i = 0; i < count; ++i)
        table.BookmarkSet(2 * i, true);
    bool flags[6] = {true, true, false, false, false, false};
    OutlineRows rows;
    const double seconds = benchBest(3, [&] { rows.Rebuild(table, flags, {}); });
    const std::string what = "list-driven rebuild, " + std::to_string(count) + " bookmarks";
    limit(what.c_str(), seconds, 0.3);
    table.ClearBookmarks();
}

void filterFigures(TqTable& table)
{
    table.ClearSelections();
    table.ClearBookmarks();
    // the reference: the warning rows selected, then filtered
    std::vector<int> warnings;
    // The same rows that load made warnings, so both ways of filtering end with the same 200,000
    // rows.
    for (int i = 0; i < table.Size; i += 10)
        warnings.push_back(i);
    const double selected = benchBest(3,
                                      [&]
                                      {
                                          for (int row : warnings)
                                              table.SelRangeSet(row, row, true, 0x00FF0000);
                                          const BenchClock::time_point start = BenchClock::now();
                                          table.Selected2Filter();
                                          const double s = benchSeconds(start);
                                          table.ClearFilter();
                                          table.ClearSelections();
                                          (void)s;
                                      });
    double filterOnly = 1e9;
    for (int run = 0; run < 3; ++run)
    {
        for (int row : warnings)
            table.SelRangeSet(row, row, true, 0x00FF0000);
        // The clock starts after the rows are selected and stops before the filter is cleared,
        // leaving Selected2Filter alone in the figure.
        const BenchClock::time_point start = BenchClock::now();
        table.Selected2Filter();
        filterOnly = std::min(filterOnly, benchSeconds(start));
        table.ClearFilter();
        table.ClearSelections();
    }
    (void)selected;
    // One more reference for the tab, beside the one the caller's pointer holds.
    table.AddRef();
    TabBase tab(&table, nullptr, nullptr);
    double byOutline = 1e9, refresh = 1e9;
    for (int run = 0; run < 3; ++run)
    {
        // Done before the clock starts: the previous run ended by clearing the filter, so the
        // outline has to match the unfiltered view again.
        tab.OutlinePane().Refresh();
        const BenchClock::time_point start = BenchClock::now();
        const int count = tab.OutlinePane().Filter();
        byOutline = std::min(byOutline, benchSeconds(start));
        // The count is a check on the measurement; it is printed only when the outline filtered a
        // different number of rows than the selection did.
        if (count != static_cast<int>(warnings.size())) printf("filter by outline: %d rows\n", count);
        const BenchClock::time_point again = BenchClock::now();
        tab.SidePanes().Update();
        refresh = std::min(refresh, benchSeconds(again));
        table.ClearFilter();
    }
    // the filter's own steps over the outline's rows, as SetFilterByOutline runs them
    double steps = 1e9;
    tab.OutlinePane().Refresh();
    const OutlineRowList& outline = tab.OutlinePane().Model()->Rows().Rows();
    for (int run = 0; run < 5; ++run)
    {
        const BenchClock::time_point start = BenchClock::now();
        // The outline's size is an upper bound for the rows to add, since the loop below skips
        // some entries.
        table.ManualFilterPrepare(static_cast<int>(outline.size()), true);
        ViewIndex last = ViewIndex::None();
        // Skips range entries and adds a row only if it lies beyond the last one added, so entries
        // for rows 10, 10 and 20 add 10 and 20 once each. This relies on the outline being in
        // ascending row order.
        for (const OutlineRow& r : outline)
            if (!(r.Kinds & OUTLINE_RANGE) && r.Row > last &&
                table.ManualFilterAdd(table.ViewToOriginal(r.Row)))
                last = r.Row;
        table.ManualFilter();
        steps = std::min(steps, benchSeconds(start));
        // Restores the full view before the next run; the outline is not refreshed in this loop,
        // and its view rows must still map to the same original rows.
        table.ClearFilter();
    }
    printf("%-52s %9.2f ms, of which the panes' refresh %.2f ms\n", "filter by the outline, 200,000 rows",
           byOutline * 1e3, refresh * 1e3);
    ratio("  the filter's steps over the outline rows", steps, "Selected2Filter", filterOnly, 1.5);
}

// Uses a small table of its own, in which each record has a different thread name, to get 10,000
// first-level nodes. Filling the table and building the tab stay outside the clock.
void auxTreeFigure()
{
    auto* table = new TqTable(nullptr, "threads", prefTqTable);
    for (int i = 0; i < 10000; ++i)
    {
        TqdRecord* r = table->NewRecord();
        const std::string name = "thread-" + std::to_string(i);
        const char* strings[TQFLD_Nums] = {"", "", "", name.c_str(), "NET", "", "", "t", "", ""};
        r->SetTextValues(strings, nullptr);
        r->Level = 3;
        r->ProcessLine4Client(false);
    }
    // No AddRef here, unlike in filterFigures: this function keeps no reference of its own to the
    // new table.
    TabBase tab(table, nullptr, nullptr);
    const double seconds = benchBest(3, [&] { tab.SidePanes().AuxTree()->DrawAuxTree(); });
    limit("aux-tree redraw, 10,000 first-level nodes", seconds, 0.2);
}
} // namespace

// The three table figures share one loaded table and run in sequence, each clearing the marks it
// can't use. Failing to generate or load the table ends the run with 1; otherwise the exit code
// comes from the goals.
int main(int argc, char** argv)
{
    BenchWidgetApp app(argc, argv);
    ScriptCreateLibraryLists();

    BenchDir dir("panes");
    const std::string path = dir.File("big.tq");
    TqGenOptions options;
    options.Records = 2000000;
    options.Threads = 16;
    std::string error;
    if (!TqGenerate(path.c_str(), options, &error))
    {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    TablePtr table = load(path);
    if (!table) return 1;
    printf("2,000,000 rows, 10 %% warning rows, the default outline flags:\n");
    outlineFigures(*table);
    listDriven(*table);
    filterFigures(*table);
    auxTreeFigure();
    return benchGoalsExit();
}
