// The quick search, the highlights and the jumps of a table tab over 2
// million generated records (and 2 thousand), in a 1600 x 1000 view; each
// figure beside its goal and its reference, measured in the same run:
// - typing one character in the find box: within 20 % of the same at 2
//   thousand rows, the two alternated (it compiles the expression and walks
//   no rows);
// - Find Next with no match: at most 1.2 x the search object's walk alone;
// - Next Stop-point with only data warnings, finding nothing: at most 1.5 x a
//   plain loop that reads LEVEL; with the highlight on, no quick-search
//   expression and two simple-text pins: at most 1.2 x two walks;
// - opening a tab with 10 simple-text pins: its first painted row at most
//   1.2 x the tab without pins + 100 ms; the pins' outline ready at most one
//   walk matching those pins (what the one outline build with them costs)
//   after the tab without pins is painted; no more than 100 ms between two
//   repaints while the outline is read;
// - a full repaint with the conditional highlight and three pinned phrases in
//   view: at most 1.5 x the same repaint without highlights.
// The texts searched for: simple text, match case on; the share of matching
// rows is printed with each figure.

#include "BenchWidgetApp.h"
#include "BenchFiles.h"
#include "BenchTables.h"
#include "ComActionId.h"
#include "Fields.h"
#include "PrefData.h"
#include "ScriptLogicalExpParser.h"
#include "ShellMessages.h"
#include "TabPins.h"
#include "TabOutlinePane.h"
#include "TabTable.h"
#include "TabTableView.h"
#include "TqLoad.h"
#include "TqTableSearch.h"
#include "TabTestPeer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <memory>

namespace
{
using TablePtr = BenchTablePtr;

// The machine is shared: the figures are read beside its load.
std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

void line(const char* what, double seconds, const char* against, double reference, double goal)
{
    const bool ok = benchAtMost(what, seconds / reference, goal, std::string(" x ") + against);
    printf("%-58s %9.2f ms = %5.2f x %s (%.2f ms; goal %.1f x)  %s\n", what, seconds * 1e3,
           seconds / reference, against, reference * 1e3, goal, ok ? "ok" : "OVER");
}

std::unique_ptr<TabTable> shownTab(TqTable* table, bool warningsOnly)
{
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    for (int kind = 0; kind < JUMP_Nums; ++kind)
        prefs.Jumps[kind] = warningsOnly ? kind == JUMP_DATA_WARNINGS : kind == JUMP_HIGHLIGHT;
    table->AddRef();
    auto tab = std::make_unique<TabTable>(table, &prefs, nullptr);
    tab->PostConstruct();
    // a new tab starts with the HIGHLIGHT kind off
    for (int kind = 0; kind < JUMP_Nums; ++kind)
        TabTestPeer::ChangeablePrefs(*tab).Jumps[kind] = prefs.Jumps[kind];
    for (int command : {MatchCaseCommand, SelectCommand, HighlightMatchesCommand, PinPhraseCommand})
        tab->Action(command)->setCheckable(true);
    tab->resize(1600, 1000);
    tab->show();
    QApplication::processEvents();
    return tab;
}

void type(TabBase& tab, const char* text)
{
    tab.ToolBars().FindBox()->setEditText(QString::fromLatin1(text));
    tab.FindTextEdited(QString::fromLatin1(text));
}

void pin(TabBase& tab, const char* text)
{
    type(tab, text);
    tab.Pins().PinPhrase(1);
}

// The share of rows that text matches, for the figures' labels.
double share(TqTable& table, const char* text)
{
    TqTableSearch search;
    int mode = TqTableSearch::SEARCH_SIMPLE;
    search.SearchSetExpression(table, text, true, mode);
    std::vector<ViewIndex> rows;
    search.SearchAll(table, rows);
    return table.Size ? 100.0 * static_cast<double>(rows.size()) / table.Size : 0;
}

// At most this ratio of typing over 2 million rows to typing over 2,000.
constexpr double TypingGoal = 1.2;

// Typing in a tab over each table, the two alternated: the first texts a
// process compiles cost more (its code and the parser's memory still cold),
// which measuring one table before the other would charge to that one.
BenchPair typing(TqTable* big, TqTable* small)
{
    std::unique_ptr<TabTable> tabs[2] = {shownTab(big, false), shownTab(small, false)};
    for (std::unique_ptr<TabTable>& tab : tabs)
        tab->SetCurrentPosition(tab->RecordTable()->Size / 2);
    int n = 0;
    // one more character each time: a new expression
    const auto typeIn = [&](TabTable& tab) { return [&] { type(tab, ++n % 2 ? "timer 1" : "timer 12"); }; };
    return benchAlternate(7, typeIn(*tabs[0]), typeIn(*tabs[1]), TypingGoal);
}

void walks(TqTable* table)
{
    const int rows = table->Size;
    std::unique_ptr<TabTable> tab = shownTab(table, false);
    TqTableSearch& search = TableSearchOf(*table);

    // Find Next with no match, beside the search object's walk alone
    type(*tab, "no such text");
    const double findNext = benchBest(3,
                                      [&]
                                      {
                                          table->Prefs.CurPossition = 0;
                                          tab->FindNext();
                                      });
    const double walk = benchBest(3, [&] { search.SearchForward(*table, ViewIndex(0)).get(); });
    char label[160];
    snprintf(label, sizeof label, "Find Next, %d rows, no match (text of 12, 0 %%)", rows);
    line(label, findNext, "SearchForward walk", walk, 1.2);

    // Next Stop-point over data warnings only, finding none
    for (int r = 0; r < rows; ++r)
        if ((*table)[r].Level == 0) (*table)[r].Level = 1;
    std::unique_ptr<TabTable> warnings = shownTab(table, true);
    const double jump = benchBest(3,
                                  [&]
                                  {
                                      table->Prefs.CurPossition = 0;
                                      warnings->JumpToNextStopPos();
                                  });
    int64_t zero = 0;
    const double plain = benchBest(3,
                                   [&]
                                   {
                                       for (int r = 1; r < rows; ++r)
                                           zero += (*table)[r].Level == 0;
                                   });
    line("Next Stop-point, data warnings only, none found", jump, "loop reading LEVEL", plain, 1.5);
    if (zero) printf("  (unexpected warnings: %lld)\n", static_cast<long long>(zero));

    // the highlight jump: an empty box and two simple-text pins that match nothing
    tab->Action(HighlightMatchesCommand)->setChecked(true);
    pin(*tab, "no pin one");
    pin(*tab, "no pin two");
    type(*tab, "");
    const double highlight = benchBest(3,
                                       [&]
                                       {
                                           table->Prefs.CurPossition = 0;
                                           tab->JumpToNextStopPos();
                                       });
    const double two = benchBest(3,
                                 [&]
                                 {
                                     for (const char* text : {"no pin one", "no pin two"})
                                     {
                                         int mode = TqTableSearch::SEARCH_SIMPLE;
                                         search.SearchSetExpression(*table, text, true, mode);
                                         search.SearchForward(*table, ViewIndex(0)).get();
                                     }
                                 });
    line("Next Stop-point, highlight with two pins (0 %)", highlight, "two SearchForward walks", two, 1.2);
}

// Signals every paint of a widget, and the longest time between two.
class PaintWatch : public QObject
{
public:
    int Paints = 0;
    double LongestGap = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Paint) return false;
        if (Paints++ > 0) LongestGap = std::max(LongestGap, Since.nsecsElapsed() / 1e9);
        Since.start();
        return false;
    }

private:
    QElapsedTimer Since;
};

// A tab built over the table as the window builds one, shown, until its
// first painted row; the seconds that took.
double openShown(TqTable* table, const PrefTable& prefs, std::unique_ptr<TabTable>& tab, PaintWatch& watch)
{
    tab.reset();
    PrefTable copy = prefs;
    QElapsedTimer clock;
    clock.start();
    table->AddRef();
    tab = std::make_unique<TabTable>(table, &copy, nullptr);
    tab->PostConstruct();
    tab->TableView()->viewport()->installEventFilter(&watch);
    tab->resize(1600, 1000);
    tab->show();
    while (watch.Paints == 0 && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return clock.nsecsElapsed() / 1e9;
}

// Events until the outline's pass with the pins has ended; true when it did.
bool untilMarks(TabTable& tab)
{
    QElapsedTimer clock;
    clock.start();
    while (tab.OutlinePane().Walking() && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return !tab.OutlinePane().Walking();
}

bool restoring(TqTable* table)
{
    const char* phrases[10] = {"connected", "SELECT", "saved", "status", "queue",
                               "timer",     "fired",  "rows",  "depth",  "waiting"};
    const PrefTable plain = PrefGlobal::ParamsTabTable;
    PrefTable pinned = plain;
    for (const char* phrase : phrases)
        pinned.Pinned.append({phrase, 0x00FFC080u, 0, true});
    // the tab restores the saved pins as it is built
    std::unique_ptr<TabTable> tab;
    const auto firstPaint = [&](const PrefTable& prefs)
    {
        PaintWatch watch;
        const double seconds = openShown(table, prefs, tab, watch);
        tab->TableView()->viewport()->removeEventFilter(&watch);
        return seconds;
    };
    double without = 1e9, with = 1e9;
    const BenchPair opening = benchAlternate(
        1, [&] { with = std::min(with, firstPaint(pinned)); },
        [&] { without = std::min(without, firstPaint(plain)); });
    bool ok = benchAtMost("first painted row, 10 simple-text pins", opening.Work * 1e3,
                          (1.2 * opening.Reference + 0.1) * 1e3, " ms");
    printf("%-58s %9.2f ms = %5.2f x without pins (%.2f ms; goal 1.2 x + 100 ms)  %s\n",
           "first painted row, 10 simple-text pins", opening.Work * 1e3, opening.Ratio,
           opening.Reference * 1e3, ok ? "ok" : "OVER");

    // what the pins' outline costs at least: every row matched against
    // every pinned phrase, in one walk
    std::vector<std::unique_ptr<ScriptLogicalExpParser>> exprs;
    for (const char* phrase : phrases)
    {
        exprs.emplace_back(new ScriptLogicalExpParser());
        exprs.back()->Construct(phrase, true, true);
    }
    int64_t hits = 0;
    const auto walk = [&]
    {
        for (int r = 0; r < table->Size; ++r)
            for (auto& e : exprs)
                hits += e->Match((*table)[r]);
    };
    // from the start of the opening to the pins' full marks, beside one
    // walk, alternated
    double ready = 1e9, oneWalk = 1e9;
    int restored = 0;
    for (int round = 0; round < 2; ++round)
    {
        oneWalk = std::min(oneWalk, benchBest(1, walk));
        PaintWatch watch;
        QElapsedTimer clock;
        clock.start();
        openShown(table, pinned, tab, watch);
        if (!untilMarks(*tab)) printf("  (the pins' outline never ended)\n");
        ready = std::min(ready, clock.nsecsElapsed() / 1e9);
        tab->TableView()->viewport()->removeEventFilter(&watch);
        restored = tab->Pins().Phrases().size();
    }
    if (restored != 10) printf("  (restored %d pins, not 10)\n", restored);
    const bool inOneWalk = benchAtMost("the pins' outline ready, beyond the tab without pins",
                                       (ready - without) * 1e3, oneWalk * 1e3, " ms");
    printf("%-58s %9.2f ms more than without pins (%.2f ms); one walk with the 10 pins %.2f ms (goal: at "
           "most that)  %s\n",
           "the pins' outline ready", (ready - without) * 1e3, without * 1e3, oneWalk * 1e3,
           inOneWalk ? "ok" : "OVER");
    ok = ok && inOneWalk;

    // the window while the pins' outline is read: a repaint asked for every
    // 10 ms, the longest time between two
    PaintWatch watch;
    QTimer ticks;
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout,
                     [&]
                     {
                         if (tab) tab->TableView()->viewport()->update();
                     });
    openShown(table, pinned, tab, watch);
    const int before = watch.Paints;
    watch.LongestGap = 0;
    ticks.start();
    untilMarks(*tab);
    ticks.stop();
    tab->TableView()->viewport()->removeEventFilter(&watch);
    const bool live = benchAtMost("longest time between repaints while the outline is read",
                                  watch.LongestGap * 1e3, 100, " ms");
    printf("%-58s %9.2f ms, %d repaints (goal at most 100 ms)  %s\n",
           "longest time between repaints while the outline is read", watch.LongestGap * 1e3,
           watch.Paints - before, live ? "ok" : "OVER");
    tab.reset();
    return ok && live;
}

void repaint(TqTable* table)
{
    std::unique_ptr<TabTable> tab = shownTab(table, false);
    tab->SetCurrentPosition(table->Size / 2);
    const double plain = benchBest(5, [&] { tab->TableView()->viewport()->grab(); });
    for (const char* phrase : {"SELECT", "queue", "timer"})
        pin(*tab, phrase);
    type(*tab, "connected");
    tab->Action(HighlightMatchesCommand)->setChecked(true);
    tab->UpdateBase();
    const double highlighted = benchBest(5, [&] { tab->TableView()->viewport()->grab(); });
    char label[200];
    snprintf(label, sizeof label, "repaint, highlight (%.0f %%) and three pins (%.0f %%, %.0f %%, %.0f %%)",
             share(*table, "connected"), share(*table, "SELECT"), share(*table, "queue"),
             share(*table, "timer"));
    line(label, highlighted, "without highlights", plain, 1.5);
}
} // namespace

int main(int argc, char** argv)
{
    BenchWidgetApp app(argc, argv);

    BenchDir dir("qsearch");
    TablePtr big = benchGenerateNative(dir.File("big.tq"), 2000000);
    TablePtr small = benchGenerateNative(dir.File("small.tq"), 2000);
    if (!big || !small) return 1;
    const BenchPair typed = typing(big.get(), small.get());
    small.reset();
    printf("quick search over %d rows, 1600 x 1000 view, simple text, match case on (load average %s):\n",
           big->Size, loadAverage().c_str());
    const bool typedOk = benchPairAtMost("typing one character (text of 8)", typed, TypingGoal);
    printf("%-58s %9.2f ms = %5.2f x 2,000 rows (%.2f ms; goal 1.2 x)  %s\n",
           "typing one character (text of 8)", typed.Work * 1e3, typed.Ratio, typed.Reference * 1e3,
           typedOk ? "ok" : "OVER");
    repaint(big.get());
    restoring(big.get());
    walks(big.get());
    return benchGoalsExit();
}
