// Selections, filter, bookmarks and the operation history of a table tab,
// over 2 million records in a 1600 x 1000 view with 10 columns, 10 % of
// whose TEXT holds "needle". Each command is timed from the call to the
// repainted view, beside the table's own work on the same state; the tab's
// share is the difference (goal: under 150 ms; the outline rebuild runs at
// the tab's next idle step and is not in it). Also:
// - "Select Function Context" on a call of 100,000 records of two
//   interleaved threads: under 200 ms;
// - recording 100,000 bookmark toggles with the History tree shown, the
//   event loop run after every 1,000: under 1 s, at most 200 bytes per
//   operation, the last 10,000 at most 1.2 x the first 10,000.

#include "BenchGoals.h"
#include "BenchWidgetApp.h"
#include "BenchFiles.h"
#include "BenchTables.h"
#include "ComActionId.h"
#include "HistoryView.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "TabTable.h"
#include "TabTableModel.h"
#include "TableContextMenus.h"
#include "TabTableView.h"
#include "TqTableSearch.h"
#include "trdata.h"

#include <QAction>
#include <QApplication>

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>

namespace
{
constexpr int Columns[] = {FIELD_STIME, FIELD_TIME,   FIELD_SEQ,  FIELD_PID,  FIELD_TID,
                           FIELD_LEVEL, FIELD_TQNAME, FIELD_FUNC, FIELD_TEXT, FIELD_NEST};

// A record at the next time of this run.
void addRecord(TqTable& table, uint64_t tid, uint32_t flags, const char* text)
{
    static uint64_t time = 0;
    benchAddRecord(table, ++time, tid, flags, text);
}

std::unique_ptr<TabTable> shownTab(TqTable* table)
{
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    prefs.Fields.Count = 10;
    std::copy(std::begin(Columns), std::end(Columns), prefs.Fields.Field);
    std::unique_ptr<TabTable> tab(new TabTable(table, &prefs, nullptr));
    tab->PostConstruct();
    tab->resize(1600, 1000);
    tab->show();
    QApplication::processEvents();
    return tab;
}

double timed(const std::function<void()>& work)
{
    const BenchClock::time_point start = BenchClock::now();
    work();
    return benchSeconds(start);
}

// The best of three runs of work, each after an untimed prepare.
double best(const std::function<void()>& prepare, const std::function<void()>& work)
{
    double fastest = 1e9;
    for (int i = 0; i < 3; ++i)
    {
        prepare();
        fastest = std::min(fastest, timed(work));
    }
    return fastest;
}

void share(const char* what, double whole, double table)
{
    const double tab = whole - table;
    printf("%-44s %8.1f ms, the table's work %8.1f ms, the tab's share %7.1f ms (goal < 150 ms)  %s\n", what,
           whole * 1e3, table * 1e3, tab * 1e3,
           benchAtMost(std::string(what) + ", the tab's share", tab * 1e3, 150, " ms") ? "ok" : "OVER");
}

void commands(TabTable& tab)
{
    TqTable& table = *tab.RecordTable();
    const unsigned colour = tab.ViewPrefs().ColorSelect;
    const auto repaint = [&] { tab.TableView()->viewport()->grab(); };

    const auto unselect = [&] { table.ClearSelections(); };
    const auto selectAll = [&] { table.SelectAll(colour); };
    share("Select All",
          best(unselect,
               [&]
               {
                   tab.SelectAll();
                   repaint();
               }),
          best(unselect, selectAll));
    share("Clear Selection",
          best(selectAll,
               [&]
               {
                   tab.ClearSelection();
                   repaint();
               }),
          best(selectAll, unselect));

    // one million rows selected, then filtered and the filter cleared
    const int half = 1000000;
    const auto selectHalf = [&]
    {
        if (table.FilterOn) table.ClearFilter();
        table.ClearSelections();
        table.SelRangeSet(0, half - 1, true, colour);
    };
    const double ownFilter = best(selectHalf, [&] { table.Selected2Filter(); });
    const double ownClear = best(
        [&]
        {
            selectHalf();
            table.Selected2Filter();
        },
        [&] { table.ClearFilter(); });
    share("Filter Selected, 1 million rows selected",
          best(selectHalf,
               [&]
               {
                   tab.FilterSelected();
                   repaint();
               }),
          ownFilter);
    share("Clear Filter",
          best(
              [&]
              {
                  selectHalf();
                  tab.FilterSelected();
              },
              [&]
              {
                  tab.ClearFilter();
                  repaint();
              }),
          ownClear);
    table.ClearSelections();

    // the simple-text expression that 10 % of the rows match
    int mode = TqTableSearch::SEARCH_SIMPLE;
    TqTableSearch& search = TableSearchOf(table);
    search.SearchSetExpression(table, "needle", true, mode);
    const auto unmark = [&] { table.ClearBookmarks(); };
    share("Mark matching rows (10 %)",
          best(unmark,
               [&]
               {
                   tab.BookmarkByCond();
                   repaint();
               }),
          best(unmark, [&] { search.SearchBookmarksOn(table); }));
    table.ClearBookmarks();
    const auto unfilter = [&]
    {
        if (table.FilterOn) table.ClearFilter();
        tab.Action(ApplyFilterCommand)->setChecked(true);
    };
    share("Filter by simple text (10 %)",
          best(unfilter,
               [&]
               {
                   tab.FilterByCond();
                   repaint();
               }),
          best(unfilter, [&] { search.SearchFilterOn(table); }));
    printf("    (rows in view after the filter: %d of %d)\n", table.Size, table.RecordCount);
    tab.ClearFilter();
}

// Thread 1 enters a call, then 100,000 records of threads 1 and 2 take
// turns, then thread 1 leaves it.
void functionContext()
{
    auto* table = new TqTable(nullptr, "calls", prefTqTable);
    addRecord(*table, 1, TQFLAGS_FUNCS, "enter");
    for (int i = 0; i < 100000; ++i)
        addRecord(*table, 1 + i % 2, 0, "inside");
    addRecord(*table, 1, TQFLAGS_FUNCE, "leave");
    auto tab = shownTab(table);
    tab->ContextMenus().SetMenuCell(tab->TableModel()->index(50001, 0));
    const double seconds = timed(
        [&]
        {
            tab->SelectByFuncContext();
            tab->TableView()->viewport()->grab();
        });
    printf("%-44s %8.1f ms for %d selected records (goal < 200 ms)  %s\n",
           "Select Function Context, 100,000 records", seconds * 1e3, table->NumSelected,
           benchAtMost("Select Function Context, 100,000 records", seconds * 1e3, 200, " ms") ? "ok"
                                                                                              : "OVER");
}

// What the heap holds, mapped blocks (large vectors) included.
double heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks) + static_cast<double>(info.hblkhd);
}

void history()
{
    auto tab = shownTab(benchNeedleTable(100000));
    HistoryView* tree = tab->History().TreeWidget();
    tree->resize(300, 900);
    tree->show();
    QApplication::processEvents();
    const double before = heapBytes();
    double first = 0, last = 0;
    const BenchClock::time_point start = BenchClock::now();
    for (int block = 0; block < 100; ++block)
    {
        const BenchClock::time_point blockStart = BenchClock::now();
        for (int i = block * 1000; i < (block + 1) * 1000; ++i)
            tab->Marks().SetBookmark(i, true);
        QApplication::processEvents();
        const double seconds = benchSeconds(blockStart);
        if (block < 10) first += seconds;
        if (block >= 90) last += seconds;
    }
    tree->viewport()->grab();
    const double whole = benchSeconds(start);
    // the bookmarks themselves are the table's, not the history's
    const double perOperation = (heapBytes() - before) / 100000.0 - sizeof(TqTableBkmark);
    printf("%-44s %8.1f ms (goal < 1000 ms)  %s\n", "100,000 operations recorded, tree shown", whole * 1e3,
           benchAtMost("100,000 operations recorded, tree shown", whole * 1e3, 1000, " ms") ? "ok" : "OVER");
    printf("%-44s %8.2f = last 10,000 %.1f ms / first 10,000 %.1f ms (goal <= 1.2)  %s\n", "growth",
           last / first, last * 1e3, first * 1e3,
           benchAtMost("last 10,000 operations beside the first", last / first, 1.2, " x") ? "ok" : "OVER");
    printf("%-44s %8.0f bytes beside the bookmark (goal <= 200)  %s\n", "memory per operation", perOperation,
           benchAtMost("memory per operation", perOperation, 200, " B") ? "ok" : "OVER");
}
} // namespace

int main(int argc, char** argv)
{
    BenchWidgetApp app(argc, argv);
    {
        auto tab = shownTab(benchNeedleTable(2000000));
        commands(*tab);
    }
    functionContext();
    history();
    return benchGoalsExit();
}
