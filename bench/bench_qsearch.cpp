// The quick search, the highlights and the jumps of a table tab over 2
// million generated records (and 2 thousand), in a 1600 x 1000 view; each
// figure beside its goal and its reference, measured in the same run:
// - typing one character in the find box: within 20 % of the same at 2
//   thousand rows (it compiles the expression and walks no rows);
// - Find Next with no match: at most 1.2 x the search object's walk alone;
// - Next Stop-point with only data warnings, finding nothing: at most 1.5 x a
//   plain loop that reads LEVEL; with the highlight on, no quick-search
//   expression and two simple-text pins: at most 1.2 x two walks;
// - restoring 10 simple-text pins: at most one walk matching those pins (what
//   the one outline build with them costs) more than no pins;
// - a full repaint with the conditional highlight and three pinned phrases in
//   view: at most 1.5 x the same repaint without highlights.
// The texts searched for: simple text, match case on; the share of matching
// rows is printed with each figure.

#include "BenchWidgetApp.h"
#include "BenchFiles.h"
#include "BenchTables.h"
#include "Fields.h"
#include "PrefData.h"
#include "ScriptLogicalExpParser.h"
#include "ShellMessages.h"
#include "TabTable.h"
#include "TabTableView.h"
#include "TqLoad.h"
#include "TqTableSearch.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>

#include <cstdio>
#include <memory>

namespace
{
using TablePtr = BenchTablePtr;

void line(const char* what, double seconds, const char* against, double reference, double goal)
{
    printf("%-58s %9.2f ms = %5.2f x %s (%.2f ms; goal %.1f x)  %s\n", what, seconds * 1e3,
           seconds / reference, against, reference * 1e3, goal,
           benchAtMost(what, seconds / reference, goal, std::string(" x ") + against) ? "ok" : "OVER");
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
        tab->Prefs.Jumps[kind] = prefs.Jumps[kind];
    for (int command : {37, 71, 75, 83})
        tab->Action(command)->setCheckable(true);
    tab->resize(1600, 1000);
    tab->show();
    QApplication::processEvents();
    return tab;
}

void type(TabBase& tab, const char* text)
{
    tab.FindComboBox->setEditText(QString::fromLatin1(text));
    tab.FindTextEdited(QString::fromLatin1(text));
}

void pin(TabBase& tab, const char* text)
{
    type(tab, text);
    tab.PinPhrase(1);
}

// The share of rows that text matches, for the figures' labels.
double share(TqTable& table, const char* text)
{
    TqTableSearch search;
    int mode = TqTableSearch::SEARCH_SIMPLE;
    search.SearchSetExpression(table, text, true, mode);
    std::vector<int32_t> rows;
    search.SearchAll(table, rows);
    return table.Size ? 100.0 * static_cast<double>(rows.size()) / table.Size : 0;
}

double typing(TqTable* table)
{
    std::unique_ptr<TabTable> tab = shownTab(table, false);
    tab->SetCurrentPosition(table->Size / 2);
    int n = 0;
    return benchBest(7,
                     [&]
                     {
                         // one more character each time: a new expression
                         type(*tab, ++n % 2 ? "timer 1" : "timer 12");
                     });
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
    const double walk = benchBest(3, [&] { search.SearchForward(*table, 0); });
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
    tab->Action(75)->setChecked(true);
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
                                         search.SearchForward(*table, 0);
                                     }
                                 });
    line("Next Stop-point, highlight with two pins (0 %)", highlight, "two SearchForward walks", two, 1.2);
}

void restoring(TqTable* table)
{
    const char* phrases[10] = {"connected", "SELECT", "saved", "status", "queue",
                               "timer",     "fired",  "rows",  "depth",  "waiting"};
    const PrefTable plain = PrefGlobal::ParamsTabTable;
    PrefTable pinned = plain;
    for (const char* phrase : phrases)
        pinned.Pinned.append({phrase, 0x00FFC080u, 0, true});
    // the tab restores the saved pins as it is built
    std::unique_ptr<TabTable> tab;
    const auto open = [&](const PrefTable& prefs)
    {
        PrefTable copy = prefs;
        tab.reset();
        table->AddRef();
        tab = std::make_unique<TabTable>(table, &copy, nullptr);
        tab->PostConstruct();
    };
    const double without = benchBest(3, [&] { open(plain); });
    const double with = benchBest(3, [&] { open(pinned); });
    if (tab->PinnedPhrases.size() != 10) printf("  (restored %d pins, not 10)\n", tab->PinnedPhrases.size());
    // what one outline build with the ten pins costs at least: every row
    // matched against every pinned phrase
    std::vector<std::unique_ptr<ScriptLogicalExpParser>> exprs;
    for (const char* phrase : phrases)
    {
        exprs.emplace_back(new ScriptLogicalExpParser());
        exprs.back()->Construct(phrase, true, true);
    }
    int64_t hits = 0;
    const double outline = benchBest(1,
                                     [&]
                                     {
                                         for (int r = 0; r < table->Size; ++r)
                                             for (auto& e : exprs)
                                                 hits += e->Match((*table)[r]);
                                     });
    printf("%-58s %9.2f ms more than without pins (%.2f ms); one walk with the 10 pins %.2f ms (goal: at "
           "most that)  %s\n",
           "opening with 10 simple-text pins", (with - without) * 1e3, without * 1e3, outline * 1e3,
           benchAtMost("opening with 10 simple-text pins, beyond the walk", (with - without) * 1e3, outline * 1e3,
                       " ms")
               ? "ok"
               : "OVER");
}

void repaint(TqTable* table)
{
    std::unique_ptr<TabTable> tab = shownTab(table, false);
    tab->SetCurrentPosition(table->Size / 2);
    const double plain = benchBest(5, [&] { tab->View->viewport()->grab(); });
    for (const char* phrase : {"SELECT", "queue", "timer"})
        pin(*tab, phrase);
    type(*tab, "connected");
    tab->Action(75)->setChecked(true);
    tab->UpdateBase();
    const double highlighted = benchBest(5, [&] { tab->View->viewport()->grab(); });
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
    double typed[2] = {};
    const int64_t sizes[2] = {2000000, 2000};
    TablePtr big;
    for (int i = 0; i < 2; ++i)
    {
        const std::string path = dir.File(i == 0 ? "big.tq" : "small.tq");
        TablePtr table = benchGenerateNative(path, sizes[i]);
        if (!table) return 1;
        typed[i] = typing(table.get());
        if (i == 0) big = std::move(table);
    }
    printf("quick search over %d rows, 1600 x 1000 view, simple text, match case on:\n", big->Size);
    line("typing one character (text of 8)", typed[0], "2,000 rows", typed[1], 1.2);
    repaint(big.get());
    restoring(big.get());
    walks(big.get());
    return benchGoalsExit();
}
