// The table tab over 2 million generated records and over 2 thousand, in a
// 1600 x 1000 view with 10 columns, colorize and IndentText on, a selection
// range and bookmarks in view; each figure beside its goal:
// - building a tab with its first model, widths and first paint: under
//   100 ms, within 20 % of the same at 2 thousand rows;
// - a full repaint: at most 2 x a plain QTableView with the default delegate
//   over a model of the same texts, measured beside it;
// - one arrow-key step with its repaint: at most 1.3 x a full repaint;
// - 200 scroll-bar steps from top to bottom, each repainted: at most 1.3 x
//   200 full repaints;
// - RecalculateBase: within 20 % of the same at 2 thousand rows;
// - the idle step of a tab where nothing changed: under 20 us;
// - the scroll bar with 1 million ranges and 1 million bookmarks: a repaint
//   with nothing changed at most 1.2 x the bar without marks, the first
//   paint after a change under 100 ms.
// The toolkit's own table view, built over the same rows, is printed beside
// the build: its row header keeps an entry per row; the tab's view draws its
// row numbers without one.

#include "BenchGoals.h"
#include "BenchWidgetApp.h"
#include "BenchFiles.h"
#include "BenchTables.h"
#include "Fields.h"
#include "PrefData.h"
#include "ScrollBar.h"
#include "ShellMessages.h"
#include "TabTable.h"
#include "TabTableModel.h"
#include "TabTableView.h"
#include "TqLoad.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr int Columns[] = {FIELD_STIME, FIELD_TIME,   FIELD_SEQ,  FIELD_PID,  FIELD_TID,
                           FIELD_LEVEL, FIELD_TQNAME, FIELD_FUNC, FIELD_TEXT, FIELD_NEST};

using TablePtr = BenchTablePtr;

// At most this ratio beside the same work over 2,000 rows (or a bar without marks).
constexpr double BesideGoal = 1.2;

// A figure beside the same work over 2,000 rows, judged as the goal `what`.
void besideLine(const char* label, const char* what, const BenchPair& pair)
{
    printf("%-40s %5.2f x 2,000 rows (goal %.1f x)  %s\n", label, pair.Ratio, BesideGoal,
           benchPairAtMost(what, pair, BesideGoal) ? "ok" : "OVER");
}

void line(const char* what, double seconds, const char* against, double reference, double goal)
{
    printf("%-40s %8.2f ms = %5.2f x %s (goal %.1f x)  %s\n", what, seconds * 1e3, seconds / reference,
           against, goal,
           benchAtMost(what, seconds / reference, goal, std::string(" x ") + against) ? "ok" : "OVER");
}

// The reference: the same texts through the toolkit's own model and view.
class PlainModel : public QAbstractTableModel
{
public:
    explicit PlainModel(TqTable* table) : Table(table) {}
    int rowCount(const QModelIndex& = QModelIndex()) const override { return Table->RecordCount; }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 10; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole) return QVariant();
        return QString::fromLatin1((*Table)[index.row()].DisplayString(Columns[index.column()]));
    }
    TqTable* Table;
};

PrefTable benchPrefs()
{
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    prefs.Fields.Count = 10;
    std::copy(std::begin(Columns), std::end(Columns), prefs.Fields.Field);
    prefs.Colorize = true;
    prefs.IndentText = true;
    // The outline's first build reads every record; it comes with the side
    // panes and bench_panes measures it. Here the outline lists only the
    // ranges and bookmarks, so the build is the tab's own.
    for (int kind : {JUMP_HIGHLIGHT, JUMP_DATA_WARNINGS, JUMP_DATA_ERRORS, JUMP_VIEW_ERRORS})
        prefs.Outline[kind] = false;
    return prefs;
}

struct Figures
{
    double Build, PlainBuild, Repaint, Reference, Arrow, Scroll, Idle;
};

// The best of five builds, each after the previous tab is gone: the machine
// is shared.
template <typename Make> double bestBuild(Make make)
{
    double fastest = 1e9;
    for (int i = 0; i < 5; ++i)
    {
        auto built = make(); // the previous one, held outside, is gone
        const BenchClock::time_point start = BenchClock::now();
        built();
        fastest = std::min(fastest, benchSeconds(start));
    }
    return fastest;
}

// One tab built over the table, shown and painted once; the time of the
// build alone, the previous tab deleted before it.
double timedBuild(TqTable* table, std::unique_ptr<TabTable>& tab)
{
    PrefTable prefs = benchPrefs();
    tab.reset();
    const BenchClock::time_point start = BenchClock::now();
    table->AddRef();
    tab = std::make_unique<TabTable>(table, &prefs, nullptr);
    tab->PostConstruct();
    tab->resize(1600, 1000);
    tab->show();
    tab->TableView()->viewport()->grab();
    return benchSeconds(start);
}

// The builds over both tables, alternating in pairs of the best of three
// each.
BenchPair buildBeside(TqTable* big, TqTable* small)
{
    std::unique_ptr<TabTable> tab;
    const auto bestOf = [&](TqTable* table)
    {
        double fastest = 1e9;
        for (int i = 0; i < 3; ++i)
            fastest = std::min(fastest, timedBuild(table, tab));
        return fastest;
    };
    return benchAlternateTimed([&] { return bestOf(big); }, [&] { return bestOf(small); }, BesideGoal);
}

// A repaint and RecalculateBase of a tab over each table, at its middle row,
// alternating in pairs: measured one table after the other, a neighbour's
// burst on one side swung the ratios by half.
struct ViewBeside
{
    BenchPair Repaint, Recalculate;
};

ViewBeside viewBeside(TqTable* big, TqTable* small)
{
    std::unique_ptr<TabTable> bigTab, smallTab;
    timedBuild(big, bigTab);
    timedBuild(small, smallTab);
    bigTab->SetCurrentPosition(big->RecordCount / 2);
    smallTab->SetCurrentPosition(small->RecordCount / 2);
    QApplication::processEvents();
    ViewBeside out;
    out.Repaint = benchAlternate(
        5, [&] { bigTab->TableView()->viewport()->grab(); },
        [&] { smallTab->TableView()->viewport()->grab(); }, BesideGoal);
    out.Recalculate = benchAlternate(
        7, [&] { bigTab->RecalculateBase(); }, [&] { smallTab->RecalculateBase(); }, BesideGoal);
    return out;
}

double scrollTopToBottom(TabTable& tab)
{
    QScrollBar* bar = tab.TableView()->verticalScrollBar();
    return benchBest(3,
                     [&]
                     {
                         for (int step = 0; step < 200; ++step)
                         {
                             bar->setValue(
                                 bar->minimum() +
                                 static_cast<int>(int64_t(bar->maximum() - bar->minimum()) * step / 199));
                             tab.TableView()->viewport()->grab();
                         }
                     });
}

double idleStep(TabTable& tab)
{
    constexpr int Steps = 100000;
    return benchBest(3,
                     [&]
                     {
                         for (int i = 0; i < Steps; ++i)
                             tab.idleProcess();
                     }) /
           Steps;
}

Figures measure(TqTable* table)
{
    Figures f{};
    const int middle = table->RecordCount / 2;
    table->Prefs.CurPossition = middle;
    table->SelRangeSet(middle + 2, middle + 6, true, 0x00FF8080);
    for (int row = middle + 1; row < middle + 40; row += 7)
        table->BookmarkSet(row, true);
    std::unique_ptr<TabTable> tab;
    f.Build = 1e9;
    for (int i = 0; i < 5; ++i)
        f.Build = std::min(f.Build, timedBuild(table, tab));
    QApplication::processEvents();
    f.Repaint = benchBest(5, [&] { tab->TableView()->viewport()->grab(); });
    f.Arrow = benchBest(5,
                        [&]
                        {
                            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                            QApplication::sendEvent(tab->TableView(), &down);
                            tab->TableView()->viewport()->grab();
                        });
    f.Scroll = scrollTopToBottom(*tab);
    tab->SetCurrentPosition(middle);
    QApplication::processEvents();
    f.Idle = idleStep(*tab);

    PlainModel plain(table);
    std::unique_ptr<QTableView> reference;
    const auto makeReference = [&]
    {
        reference = std::make_unique<QTableView>();
        reference->setFont(tab->TableView()->font());
        reference->verticalHeader()->setDefaultSectionSize(18);
        reference->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        reference->setModel(&plain);
        for (int c = 0; c < 10; ++c)
            reference->setColumnWidth(c, tab->TableView()->columnWidth(c));
        reference->resize(tab->TableView()->size());
        reference->show();
        reference->scrollTo(plain.index(middle, 0));
        reference->viewport()->grab();
    };
    f.PlainBuild = bestBuild(
        [&]
        {
            reference.reset();
            return makeReference;
        });
    QApplication::processEvents();
    f.Reference = benchBest(5, [&] { reference->viewport()->grab(); });
    return f;
}

void scrollBarMarks(TqTable* table)
{
    table->ClearSelections();
    table->ClearBookmarks();
    const int count = std::min(table->RecordCount / 2, 1000000);
    for (int i = 0; i < count; ++i)
    {
        table->SelRangeSet(2 * i, 2 * i, true, i % 2 ? 0x00FF0000 : 0x0000FF00);
        table->BookmarkSet(2 * i, true);
    }
    PrefTable prefs = benchPrefs();
    table->AddRef();
    TabTable tab(table, &prefs, nullptr);
    tab.PostConstruct();
    tab.resize(1600, 1000);
    tab.show();
    QApplication::processEvents();
    auto* bar = static_cast<ScrollBar*>(tab.TableView()->verticalScrollBar());
    // The bare bar stands where the tab's does, so that the style sheets of
    // the tab and its view reach both: the toolkit's style-sheet style alone
    // makes a bar a quarter slower than a top-level one.
    QScrollBar plain(Qt::Vertical, bar->parentWidget());
    plain.hide();
    plain.setRange(bar->minimum(), bar->maximum());
    plain.setPageStep(bar->pageStep());
    plain.setValue(bar->value());
    plain.resize(bar->size());
    // each first paint follows a change of the bookmarks
    int row = 1;
    const double first = benchBest(3,
                                   [&]
                                   {
                                       table->BookmarkSet(row, true);
                                       row += 2;
                                       bar->grab();
                                   });
    const int draws = bar->Marks.Draws();
    const BenchPair unchanged = benchAlternate(
        20, [&] { bar->grab(); }, [&] { plain.grab(); }, BesideGoal);
    printf("scroll bar, %d ranges and %d bookmarks (marks drawn %d times for 3 changes and 100 repaints):\n",
           count, count, bar->Marks.Draws() - draws + 3);
    printf("  (medians of the alternating pairs, each the best of 20: %.1f us beside %.1f us)\n",
           unchanged.Work * 1e6, unchanged.Reference * 1e6);
    printf("%-40s %8.2f ms (goal < 100 ms)  %s\n", "  first paint after a change", first * 1e3,
           benchAtMost("first paint after a change", first * 1e3, 100, " ms") ? "ok" : "OVER");
    printf("%-40s %5.2f x the same bar without marks (goal %.1f x)  %s\n", "  a repaint with nothing changed",
           unchanged.Ratio, BesideGoal,
           benchPairAtMost("a repaint with nothing changed", unchanged, BesideGoal) ? "ok" : "OVER");
}
} // namespace

int main(int argc, char** argv)
{
    BenchWidgetApp app(argc, argv);

    BenchDir dir("table");
    Figures figures[2];
    TablePtr tables[2];
    const int64_t sizes[2] = {2000000, 2000};
    for (int i = 0; i < 2; ++i)
    {
        tables[i] = benchGenerateNative(dir.File(i == 0 ? "big.tq" : "small.tq"), sizes[i]);
        if (!tables[i]) return 1;
        tables[i]->NormalizeTimeOn(ViewIndex(0));
        figures[i] = measure(tables[i].get());
    }
    const BenchPair build = buildBeside(tables[0].get(), tables[1].get());
    const ViewBeside view = viewBeside(tables[0].get(), tables[1].get());
    scrollBarMarks(tables[0].get());
    const Figures& big = figures[0];
    const Figures& small = figures[1];
    printf("2,000,000 rows, 1600 x 1000, 10 columns:\n");
    printf("%-40s %8.2f ms (goal < 100 ms)  %s\n", "building a tab with its first paint", big.Build * 1e3,
           benchAtMost("building a tab with its first paint", big.Build * 1e3, 100, " ms") ? "ok" : "OVER");
    besideLine("  the same beside 2,000 rows", "building a tab beside 2,000 rows", build);
    printf("  (medians of the alternating pairs, each the best of three: %.2f ms beside %.2f ms)\n",
           build.Work * 1e3, build.Reference * 1e3);
    printf("  the toolkit's own QTableView over the same rows: %.2f ms, %.2f ms at 2,000 rows (its row\n"
           "  header keeps an entry per row; the tab's row numbers keep none)\n",
           big.PlainBuild * 1e3, small.PlainBuild * 1e3);
    printf("reference: plain QTableView repaint %8.2f ms\n", big.Reference * 1e3);
    line("full repaint", big.Repaint, "reference", big.Reference, 2.0);
    besideLine("  the same beside 2,000 rows", "  the same beside 2,000 rows", view.Repaint);
    line("arrow-key step with its repaint", big.Arrow, "full repaint", big.Repaint, 1.3);
    line("200 scroll-bar steps, each repainted", big.Scroll, "200 full repaints", 200 * big.Repaint, 1.3);
    besideLine("RecalculateBase", "RecalculateBase", view.Recalculate);
    printf("%-40s %8.3f us (goal < 20 us)  %s\n", "idle step, nothing changed", big.Idle * 1e6,
           benchAtMost("idle step, nothing changed", big.Idle * 1e6, 20, " us") ? "ok" : "OVER");
    return benchGoalsExit();
}
