// The find dialog over a table tab of 2 million records, 10 % of whose TEXT
// holds "needle" (offscreen, side panes off). Each press is timed beside the
// tab's own command on the same text, both ending with a repainted view:
// - Select, Filter and Bookmark: at most 1.1 x the tab's command + 20 ms;
// - Find Next with no match: at most 1.05 x the tab's Find Next + 10 ms;
// - a press with a history of 1,000 entries: at most 30 ms more than with one;
// - the history menu of 1,000 entries and the dialog built: under 100 ms each.

#include "BenchGoals.h"
#include "ComActionId.h"
#include "DockHost.h"
#include "BenchWidgetApp.h"
#include "BenchFiles.h"
#include "BenchTables.h"
#include "FindDialog.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "ShellWindow.h"
#include "TabQuickSearch.h"
#include "TabTable.h"
#include "TabTableView.h"
#include "TqTableSearch.h"
#include "UserDialogs.h"
#include "trdata.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace
{
class OneTab : public ShellWindow
{
public:
    TabTable* Tab = nullptr;
    TearOffTabDock* CurrentDocumentDock() override { return Tab; }
};

// Shows the history menu as a popup would be laid out, chooses nothing.
class LaidOutMenu : public UserDialogs
{
public:
    QAction* ExecMenu(QMenu* menu, const QPoint&) override
    {
        menu->adjustSize();
        return nullptr;
    }
};

double timed(const std::function<void()>& prepare, const std::function<void()>& work)
{
    prepare();
    const BenchClock::time_point start = BenchClock::now();
    work();
    return benchSeconds(start);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One side of a comparison: what is set up untimed, then what is timed.
struct Side
{
    std::function<void()> prepare;
    std::function<void()> work;
};

// The machine is shared: the two sides run back to back in pairs, the one
// that goes first changing from pair to pair, after one pair that is not
// counted; at least `pairs` pairs, then more until the pairs' ratios settle
// or the time budget is spent. A goal is judged on each pair's own figures,
// then the median.
struct Paired
{
    std::vector<double> dialog;
    std::vector<double> tab;
    BenchPair settling;
};

Paired paired(const Side& dialog, const Side& tab, int pairs = 9)
{
    timed(dialog.prepare, dialog.work);
    timed(tab.prepare, tab.work);
    const BenchClock::time_point start = BenchClock::now();
    std::vector<double> ratios;
    Paired runs;
    for (int i = 0; !benchPairsDone(ratios, pairs, start, runs.settling); ++i)
    {
        if (i % 2 == 0) runs.dialog.push_back(timed(dialog.prepare, dialog.work));
        runs.tab.push_back(timed(tab.prepare, tab.work));
        if (i % 2 == 1) runs.dialog.push_back(timed(dialog.prepare, dialog.work));
        ratios.push_back(runs.dialog.back() / runs.tab.back());
    }
    return runs;
}

// The median over the pairs of what the dialog took beyond factor x the tab.
double beyond(const Paired& runs, double factor)
{
    std::vector<double> over;
    for (size_t i = 0; i < runs.dialog.size(); ++i)
        over.push_back(runs.dialog[i] - factor * runs.tab[i]);
    return median(over);
}

double loadAverage()
{
    double load = 0;
    if (FILE* f = fopen("/proc/loadavg", "r"))
    {
        if (fscanf(f, "%lf", &load) != 1) load = 0;
        fclose(f);
    }
    return load;
}

void compare(const char* what, const Paired& runs, double factor, double slack)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < runs.dialog.size(); ++i)
        ratios.push_back(runs.dialog[i] / runs.tab[i]);
    const bool ok =
        benchAtMost(std::string(what) + " beyond " + benchFormat(factor) + " x the tab",
                    beyond(runs, factor) * 1e3, slack * 1e3, " ms (" + runs.settling.Note() + ")");
    printf("%-28s dialog %6.1f ms, tab %6.1f ms, ratio %.2f (goal <= %.2f x + %.0f ms, load %.1f; %s)  %s\n",
           what, median(runs.dialog) * 1e3, median(runs.tab) * 1e3, median(ratios), factor, slack * 1e3,
           loadAverage(), runs.settling.Note().c_str(), ok ? "ok" : "OVER");
}

void presses(TabTable& tab, FindDialog& dialog)
{
    TqTable& table = *tab.RecordTable();
    const auto repaint = [&] { tab.TableView()->viewport()->grab(); };
    dialog.Basic->Expression->setPlainText(QStringLiteral("needle"));
    dialog.Basic->Complex->setChecked(false);
    // the tab's commands search with what its find box has compiled
    const auto tabText = [&](const char* text)
    {
        int mode = TqTableSearch::SEARCH_SIMPLE;
        TableSearchOf(table).SearchSetExpression(table, text, true, mode);
    };
    const auto pressing = [&](const std::function<void()>& press)
    {
        return [=]
        {
            press();
            repaint();
        };
    };

    const auto unselect = [&] { table.ClearSelections(); };
    compare("Select (10 %)",
            paired({unselect, pressing([&] { dialog.PressedSelect(); })},
                   {[&]
                    {
                        unselect();
                        tabText("needle");
                        tab.Action(SelectCommand)->setChecked(true);
                    },
                    pressing([&] { tab.SelectByCond(); })}),
            1.1, 0.020);
    unselect();

    const auto unfilter = [&]
    {
        if (table.FilterOn) table.ClearFilter();
        dialog.SetFilterChecked(false);
        tab.Action(ApplyFilterCommand)->setChecked(true);
    };
    compare("Filter (10 %)",
            paired({unfilter, pressing([&] { dialog.FilterButton->setChecked(true); })},
                   {[&]
                    {
                        unfilter();
                        tabText("needle");
                    },
                    pressing([&] { tab.FilterByCond(); })}),
            1.1, 0.020);
    unfilter();

    const auto unmark = [&] { table.ClearBookmarks(); };
    compare("Bookmark (10 %)",
            paired({unmark, pressing([&] { dialog.PressedBookmark(); })},
                   {[&]
                    {
                        unmark();
                        tabText("needle");
                    },
                    pressing([&] { tab.BookmarkByCond(); })}),
            1.1, 0.020);
    unmark();

    // no match: the whole table is walked
    dialog.Basic->Expression->setPlainText(QStringLiteral("nowhere"));
    const auto top = [&] { tab.SetCurrentPosition(0); };
    const auto findNext = pressing([&] { dialog.PressedFindNext(); });
    compare("Find Next, no match",
            paired({top, findNext}, {[&]
                                     {
                                         top();
                                         tabText("nowhere");
                                     },
                                     pressing([&] { tab.QuickSearch().SearchForwardBase(); })}),
            1.05, 0.010);

    // the same press with a history of one entry and of 1,000 (a press
    // cuts the history down, so each run starts from the whole list)
    QList<SearchHistStruct> history;
    for (int i = 0; i < 1000; ++i)
        history.append({i % 2, true, QStringLiteral("history entry %1 with some words").arg(i)});
    const QList<SearchHistStruct> one{history.front()};
    const Paired lengths = paired({[&]
                                   {
                                       PrefGlobal::SearchHistory = history;
                                       top();
                                   },
                                   findNext},
                                  {[&]
                                   {
                                       PrefGlobal::SearchHistory = one;
                                       top();
                                   },
                                   findNext});
    const double more = beyond(lengths, 1.0);
    printf("%-28s %6.1f ms more than with one entry (goal <= 30 ms, load %.1f; %s)  %s\n",
           "Find Next, history of 1,000", more * 1e3, loadAverage(), lengths.settling.Note().c_str(),
           benchAtMost("Find Next, history of 1,000, beyond one entry", more * 1e3, 30,
                       " ms (" + lengths.settling.Note() + ")")
               ? "ok"
               : "OVER");

    // what the dialog itself adds to a press: the text into the history and
    // compiled into the table
    for (const QList<SearchHistStruct>* entries :
         std::initializer_list<const QList<SearchHistStruct>*>{&one, &history})
    {
        std::vector<double> runs;
        for (int i = 0; i < 21; ++i)
            runs.push_back(
                timed([&] { PrefGlobal::SearchHistory = *entries; }, [&] { dialog.PrepareFind(&tab); }));
        printf("%-28s %6.2f ms with a history of %d (its own share of a press)\n", "the dialog's preparation",
               median(runs) * 1e3, int(entries->size()));
    }

    LaidOutMenu menus;
    UserDialogs::Install(&menus);
    std::vector<double> menuRuns;
    for (int i = 0; i < 5; ++i)
        menuRuns.push_back(timed([&] { PrefGlobal::SearchHistory = history; },
                                 [&] { emit dialog.MenuButtons[0]->clicked(); }));
    UserDialogs::Install(nullptr);
    const double menu = median(menuRuns);
    printf("%-28s %6.1f ms (goal < 100 ms)  %s\n", "history menu, 1,000 entries", menu * 1e3,
           benchAtMost("history menu, 1,000 entries", menu * 1e3, 100, " ms") ? "ok" : "OVER");
}
} // namespace

int main(int argc, char** argv)
{
    BenchWidgetApp app(argc, argv);
    DockHost main;
    OneTab shell;
    ShellWindow::Install(&shell);
    {
        PrefTable prefs = PrefGlobal::ParamsTabTable;
        std::unique_ptr<TabTable> tab(new TabTable(benchNeedleTable(2000000), &prefs, nullptr));
        tab->PostConstruct();
        tab->resize(1600, 1000);
        tab->show();
        for (int command : {SelectCommand, ApplyFilterCommand})
            tab->Action(command)->setCheckable(true);
        QApplication::processEvents();
        shell.Tab = tab.get();
        const BenchClock::time_point start = BenchClock::now();
        auto dialog = std::make_unique<FindDialog>(nullptr);
        const double built = benchSeconds(start);
        printf("%-28s %6.1f ms (goal < 100 ms)  %s\n", "find dialog built", built * 1e3,
               benchAtMost("find dialog built", built * 1e3, 100, " ms") ? "ok" : "OVER");
        presses(*tab, *dialog);
        dialog.reset();
        shell.Tab = nullptr;
    }
    ShellWindow::Install(nullptr);
    return benchGoalsExit();
}
