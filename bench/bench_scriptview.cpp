// The table view library over 1,000,000 generated records shown in a table
// tab (1600 x 1000), each figure beside its reference measured in the same
// run:
// - a loop reading TEXT of every row through a view handler
//   (tqrow.get_value(tqtable.get_record(h, i), TEXT)), per call, beside one
//   event-processing pass of the idle window and the same loop through a
//   data-level handler; goal: at most 20 us per call;
// - tqtable.filter through a view handler beside the tab's own filter
//   command on the same expression; goal: at most 1.2 x.

#include "BenchGoals.h"
#include "BenchScripts.h"
#include "BenchTables.h"
#include "BenchWidgetApp.h"
#include "ComActionId.h"
#include "ScriptLibsStartUp.h"
#include "ShellWindow.h"
#include "TabOutlinePane.h"
#include "TabQuickSearch.h"
#include "TabTable.h"
#include "TqTableSearch.h"

#include <QAction>
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

using Clock = std::chrono::steady_clock;
constexpr int Records = 1000000;

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

class OneTabShell : public ShellWindow
{
public:
    TabTable* Tab = nullptr;
    TearOffTabDock* CurrentDocumentDock() override { return Tab; }
};

double idlePass()
{
    constexpr int passes = 10000;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < passes; ++i)
        QCoreApplication::processEvents();
    return seconds(Clock::now() - start) / passes;
}

std::string textLoop(const char* handler)
{
    return std::string("var h = ") + handler +
           "(); var n = tqtable.size(h); var t;\n"
           "for (var i = 1; i <= n; i++) { t = tqrow.get_value(tqtable.get_record(h, i), TEXT); }";
}

// The window settled: the outline pane walks a changed table in slices, one
// per event pass, and the view resumes its updates on a timer. Left pending,
// that work fell into whichever side ran next, and the script's side, which
// lets the events run after each of its calls, paid three slices of it
// where the tab's command paid one.
void settle(TabTable& tab)
{
    QCoreApplication::processEvents();
    while (tab.OutlinePane().Walking())
        QCoreApplication::processEvents();
    // what the last slice and the resumed updates posted
    QCoreApplication::processEvents();
}

void clearFilter(TabTable& tab)
{
    tab.RecordTable()->ClearFilter();
    tab.AfterFilter();
    // its repaint and the outline's walk are no part of the next figure
    settle(tab);
}

// The tab's own command, as the filter button runs it once the box took the
// expression: the script's figure sets its expression too.
double tabFilter(TabTable& tab, const char* expression)
{
    QAction* filter = tab.Action(ApplyFilterCommand);
    filter->setChecked(true);
    const Clock::time_point start = Clock::now();
    int mode = TqTableSearch::SEARCH_EXPRESSION;
    tab.QuickSearch().AddStringToSearchHistory(QString::fromUtf8(expression), false, mode);
    tab.FilterByCond();
    // to the repainted view, as the script's call ends
    QCoreApplication::processEvents();
    const double s = seconds(Clock::now() - start);
    filter->setChecked(false);
    clearFilter(tab);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    BenchWidgetApp app(argc, argv);
    ScriptLibrariesStartUp();
    BenchDir dir("scriptview", benchMemoryDir());
    const std::string path = dir.File("scriptview.tq");
    BenchTablePtr loaded = benchGenerateNative(path, Records);
    if (!loaded) return 1;
    TqTable* table = loaded.release();
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    auto tab = std::make_unique<TabTable>(table, &prefs, nullptr);
    tab->PostConstruct();
    tab->resize(1600, 1000);
    tab->show();
    QApplication::processEvents();
    OneTabShell shell;
    shell.Tab = tab.get();
    ShellWindow::Install(&shell);

    const double idle = idlePass();
    const double view = benchScriptSeconds(textLoop("tqtable.get_cur_table"));
    const double data = benchScriptSeconds(textLoop("tqtable.get_cur_table_ll"));
    const double perCall = view / (2.0 * Records);
    printf("TEXT of every row, view handler:  %8.3f s, %6.2f us per call (goal <= 20 us)\n", view,
           perCall * 1e6);
    benchAtMost("TEXT of every row, view handler, per call", perCall * 1e6, 20, " us");
    printf("  one idle event pass:             %6.2f us\n", idle * 1e6);
    printf("  the same loop, data handler:     %8.3f s\n", data);

    // one thread of the file's 16: some of the rows
    const std::string text = "TID == " + std::to_string((*table)[0].Tid);
    const char* expression = text.c_str();
    // alternated pairs, their medians: a loaded machine moves both sides alike
    const std::string script = std::string("var h = tqtable.get_cur_table(); tqtable.set_expression(h, '") +
                               expression + "', 4); var t0 = 0; tqtable.filter(h);";
    constexpr double FilterGoal = 1.2;
    const BenchPair filter = benchAlternateTimed(
        [&]
        {
            const double s = benchScriptSeconds(script);
            clearFilter(*tab);
            return s;
        },
        [&] { return tabFilter(*tab, expression); }, FilterGoal);
    printf("tqtable.filter, view handler:      %8.1f ms (%.2f x the tab's command, goal <= 1.2 x)\n",
           filter.Work * 1e3, filter.Ratio);
    benchPairAtMost("tqtable.filter beside the tab's command", filter, FilterGoal);
    printf("  the tab's own filter command:    %8.1f ms\n", filter.Reference * 1e3);
    ShellWindow::Install(nullptr);
    tab.reset();
    return benchGoalsExit();
}
