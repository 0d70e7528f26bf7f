// The find dialog over a table tab of 2 million records, 10 % of whose TEXT
// holds "needle" (offscreen, side panes off). Each press is timed beside the
// tab's own command on the same text, both ending with a repainted view:
// - Select, Filter and Bookmark: at most 1.1 x the tab's command + 20 ms;
// - Find Next with no match: at most 1.05 x the tab's Find Next + 10 ms;
// - a press with a history of 1,000 entries: at most 30 ms more than with one;
// - the history menu of 1,000 entries and the dialog built: under 100 ms each.

#include "BenchWidgetApp.h"
#include "BenchFiles.h"
#include "FindDialog.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "ShellWindow.h"
#include "TabTable.h"
#include "TabTableView.h"
#include "TearOffMain.h"
#include "TqTableSearch.h"
#include "UserDialogs.h"
#include "trdata.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>

#include <cstdio>
#include <functional>
#include <memory>

namespace
{
class Host : public TearOffMain
{
public:
    Host() : TearOffMain(qobject_cast<QApplication*>(QCoreApplication::instance())) {}
    void CloseMain() override {}
    void AfterCloseAll() override {}
    void ChangeActive() override {}
};

class OneTab : public ShellWindow
{
public:
    TabTable* Tab = nullptr;
    TabTable* GetCurrentDockAsTabTable() override { return Tab; }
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

TqTable* bigTable(int n)
{
    auto* table = new TqTable(nullptr, "bench", prefTqTable);
    table->ReserveRecords(n);
    char text[64];
    for (int i = 0; i < n; ++i)
    {
        snprintf(text, sizeof text, i % 10 == 0 ? "record %d needle" : "record %d", i);
        TqdRecord* r = table->NewRecord();
        TqdProt image{};
        image.Magic = TqdProt::MAGIC;
        image.Time = static_cast<uint64_t>(i + 1);
        image.Pid = 1;
        image.Tid = 1 + i % 16;
        const char* strings[TQFLD_Nums] = {};
        strings[TQFLD_TEXT] = text;
        image.SetTextValues(strings, nullptr);
        static_cast<TqdProt&>(*r) = image;
        r->ProcessLine4Client(false);
    }
    return table;
}

double best(const std::function<void()>& prepare, const std::function<void()>& work)
{
    double fastest = 1e9;
    for (int i = 0; i < 3; ++i)
    {
        prepare();
        const BenchClock::time_point start = BenchClock::now();
        work();
        fastest = std::min(fastest, benchSeconds(start));
    }
    return fastest;
}

void compare(const char* what, double dialog, double tab, double factor, double slack)
{
    const bool ok = dialog <= factor * tab + slack;
    printf("%-40s dialog %8.1f ms, tab %8.1f ms (goal <= %.2f x + %.0f ms)  %s\n", what, dialog * 1e3,
           tab * 1e3, factor, slack * 1e3, ok ? "ok" : "OVER");
}

void presses(TabTable& tab, FindDialog& dialog)
{
    TqTable& table = *tab.Table;
    const auto repaint = [&] { tab.View->viewport()->grab(); };
    dialog.Basic->Expression->setPlainText(QStringLiteral("needle"));
    dialog.Basic->Complex->setChecked(false);
    int mode = TqTableSearch::SEARCH_SIMPLE;
    const auto tabText = [&] { TableSearchOf(table).SearchSetExpression(table, "needle", true, mode); };

    const auto unselect = [&] { table.ClearSelections(); };
    compare("Select (10 %)",
            best(unselect,
                 [&]
                 {
                     dialog.PressedSelect();
                     repaint();
                 }),
            best(
                [&]
                {
                    unselect();
                    tabText();
                    tab.Action(71)->setChecked(true);
                },
                [&]
                {
                    tab.SelectByCond();
                    repaint();
                }),
            1.1, 0.020);
    unselect();

    const auto unfilter = [&]
    {
        if (table.FilterOn) table.ClearFilter();
        dialog.SetFilterChecked(false);
        tab.Action(77)->setChecked(true);
    };
    compare("Filter (10 %)",
            best(unfilter,
                 [&]
                 {
                     dialog.FilterButton->setChecked(true);
                     repaint();
                 }),
            best(
                [&]
                {
                    unfilter();
                    tabText();
                },
                [&]
                {
                    tab.FilterByCond();
                    repaint();
                }),
            1.1, 0.020);
    unfilter();

    const auto unmark = [&] { table.ClearBookmarks(); };
    compare("Bookmark (10 %)",
            best(unmark,
                 [&]
                 {
                     dialog.PressedBookmark();
                     repaint();
                 }),
            best(
                [&]
                {
                    unmark();
                    tabText();
                },
                [&]
                {
                    tab.BookmarkByCond();
                    repaint();
                }),
            1.1, 0.020);
    unmark();

    // no match: the whole table is walked
    dialog.Basic->Expression->setPlainText(QStringLiteral("nowhere"));
    mode = TqTableSearch::SEARCH_SIMPLE;
    const auto top = [&] { tab.SetCurrentPosition(0); };
    const double dialogNext = best(top,
                                   [&]
                                   {
                                       dialog.PressedFindNext();
                                       repaint();
                                   });
    compare("Find Next, no match", dialogNext,
            best(
                [&]
                {
                    top();
                    TableSearchOf(table).SearchSetExpression(table, "nowhere", true, mode);
                },
                [&]
                {
                    tab.SearchForwardBase();
                    repaint();
                }),
            1.05, 0.010);

    // the same press with a long history
    QList<SearchHistStruct> history;
    for (int i = 0; i < 1000; ++i)
        history.append({i % 2, true, QStringLiteral("history entry %1 with some words").arg(i)});
    PrefGlobal::SearchHistory = history;
    const double longHistory = best(top,
                                    [&]
                                    {
                                        dialog.PressedFindNext();
                                        repaint();
                                    });
    printf("%-40s %8.1f ms more than with one entry (goal <= 30 ms)  %s\n", "Find Next, history of 1,000",
           (longHistory - dialogNext) * 1e3, longHistory - dialogNext <= 0.030 ? "ok" : "OVER");

    PrefGlobal::SearchHistory = history;
    LaidOutMenu menus;
    UserDialogs::Install(&menus);
    const double menu = best([] {}, [&] { emit dialog.MenuButtons[0]->clicked(); });
    UserDialogs::Install(nullptr);
    printf("%-40s %8.1f ms (goal < 100 ms)  %s\n", "history menu, 1,000 entries", menu * 1e3,
           menu < 0.1 ? "ok" : "OVER");
}
} // namespace

int main(int argc, char** argv)
{
    BenchWidgetApp app(argc, argv);
    Host main;
    OneTab shell;
    ShellWindow::Install(&shell);
    {
        PrefTable prefs = PrefGlobal::ParamsTabTable;
        std::unique_ptr<TabTable> tab(new TabTable(bigTable(2000000), &prefs, nullptr));
        tab->PostConstruct();
        tab->resize(1600, 1000);
        tab->show();
        for (int command : {71, 77})
            tab->Action(command)->setCheckable(true);
        QApplication::processEvents();
        shell.Tab = tab.get();
        const BenchClock::time_point start = BenchClock::now();
        auto dialog = std::make_unique<FindDialog>(nullptr);
        const double built = benchSeconds(start);
        printf("%-40s %8.1f ms (goal < 100 ms)  %s\n", "find dialog built", built * 1e3,
               built < 0.1 ? "ok" : "OVER");
        presses(*tab, *dialog);
        dialog.reset();
        shell.Tab = nullptr;
    }
    ShellWindow::Install(nullptr);
    return 0;
}
