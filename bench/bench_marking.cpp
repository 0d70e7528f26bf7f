// Marking rows in a table tab over 2 million generated records, each figure
// beside its goal and its reference measured in the same run:
// - a drag over the row numbers across 10,000 rows, one move event per row,
//   repaints left to the toolkit: under 2 s, and one step at 2 million rows
//   within 20 % of one step at 2 thousand;
// - Space on a row beside 1 million ranges: within 20 % of Space on a
//   table without ranges;
// - RecalculatePressedButtons and RecalculateLocalInformer: under 50 µs.

#include "BenchGoals.h"
#include "BenchWidgetApp.h"
#include "BenchFiles.h"
#include "Fields.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "TabTable.h"
#include "TabTableModel.h"
#include "TabTableView.h"
#include "TqLoad.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cstdio>
#include <memory>

namespace
{
struct TableReleaser
{
    void operator()(TqTable* t) const { t->Release(); }
};
using TablePtr = std::unique_ptr<TqTable, TableReleaser>;

TablePtr generated(BenchDir& dir, const char* name, int64_t records)
{
    const std::string path = dir.File(name);
    std::string error;
    if (!TqGenerate(path.c_str(), benchSample(records), &error))
    {
        fprintf(stderr, "%s\n", error.c_str());
        return nullptr;
    }
    std::unique_ptr<TqReader> reader(TqCreateNativeReader(path.c_str()));
    if (!reader || reader->Open() != 0) return nullptr;
    TablePtr table(new TqTable(path.c_str(), "bench", prefTqTable));
    TqLoadRecords(*table, *reader, reader->GetSize(), TqLoadOptions(), nullptr);
    return table;
}

std::unique_ptr<TabTable> shownTab(TqTable* table)
{
    table->AddRef();
    auto tab = std::make_unique<TabTable>(table, nullptr, nullptr);
    tab->PostConstruct();
    tab->resize(1600, 1000);
    tab->show();
    QApplication::processEvents();
    return tab;
}

void sendMouse(TabTableView* view, QEvent::Type type, int row, Qt::MouseButton button, Qt::MouseButtons held)
{
    const QPoint at(0, view->rowViewportPosition(row) + 5);
    QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
}

// A drag over the row numbers from `first` across `steps` rows, as the row
// header sends it: the view scrolled to the row, then a move at x = 0.
// Seconds for the whole drag, the toolkit's coalesced repaint included.
double drag(TabTable& tab, int first, int steps)
{
    TabTableView* view = tab.TableView();
    tab.RecordTable()->ClearSelections();
    view->scrollTo(tab.TableModel()->index(first, 0));
    const BenchClock::time_point start = BenchClock::now();
    sendMouse(view, QEvent::MouseButtonPress, first, Qt::LeftButton, Qt::LeftButton);
    for (int row = first + 1; row <= first + steps; ++row)
    {
        view->scrollTo(tab.TableModel()->index(row, 0));
        sendMouse(view, QEvent::MouseMove, row, Qt::NoButton, Qt::LeftButton);
    }
    sendMouse(view, QEvent::MouseButtonRelease, first + steps, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    const double seconds = benchSeconds(start);
    if (tab.RecordTable()->NumSelected != steps + 1)
        fprintf(stderr, "drag marked %d rows\n", tab.RecordTable()->NumSelected);
    return seconds;
}

// Seconds per Space press on the row in the middle, toggled on and off.
double space(TabTable& tab)
{
    const int middle = tab.RecordTable()->Size / 2 + 1;
    tab.SetCurrentPosition(middle);
    QApplication::processEvents();
    const int presses = 2000;
    return benchBest(3,
                     [&]
                     {
                         for (int i = 0; i < presses; ++i)
                         {
                             QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier,
                                             QStringLiteral(" "));
                             QApplication::sendEvent(tab.TableView(), &press);
                         }
                     }) /
           presses;
}

double perCall(const std::function<void()>& call)
{
    const int calls = 20000;
    return benchBest(3,
                     [&]
                     {
                         for (int i = 0; i < calls; ++i)
                             call();
                     }) /
           calls;
}

void ratio(const char* what, double value, const char* against, double reference, double goal)
{
    printf("%-46s %9.3f us = %5.2f x %s %9.3f us (goal %.1f x)  %s\n", what, value * 1e6, value / reference,
           against, reference * 1e6, goal,
           benchAtMost(what, value / reference, goal, std::string(" x ") + against) ? "ok" : "OVER");
}
} // namespace

int main(int argc, char** argv)
{
    BenchWidgetApp app(argc, argv);

    BenchDir dir("marking", benchMemoryDir());
    TablePtr big = generated(dir, "big.tq", 2000000);
    TablePtr small = generated(dir, "small.tq", 2000);
    if (!big || !small) return 1;
    auto bigTab = shownTab(big.get());
    auto smallTab = shownTab(small.get());

    const int steps = 10000, smallSteps = 1900;
    const double bigDrag = benchBest(3, [&] { drag(*bigTab, big->Size / 2, steps); });
    const double smallDrag = benchBest(3, [&] { drag(*smallTab, 50, smallSteps); });
    printf("2,000,000 rows, 1600 x 1000:\n");
    printf("%-46s %9.1f ms (goal < 2000 ms)  %s\n", "drag over the row numbers, 10,000 rows", bigDrag * 1e3,
           benchAtMost("drag over the row numbers, 10,000 rows", bigDrag * 1e3, 2000, " ms") ? "ok" : "OVER");
    ratio("  one step of it", bigDrag / steps, "a step at 2,000 rows", smallDrag / smallSteps, 1.2);

    big->ClearSelections();
    const double plainSpace = space(*bigTab);
    for (int i = 0; i < 1000000; ++i)
        big->SelRangeSet(2 * i, 2 * i, true, 0x00FFFF00);
    const double rangesSpace = space(*bigTab);
    ratio("Space beside 1,000,000 ranges", rangesSpace, "without ranges", plainSpace, 1.2);

    const double buttons = perCall([&] { bigTab->RecalculatePressedButtons(); });
    const double informer = perCall([&] { bigTab->RecalculateLocalInformer(); });
    printf("%-46s %9.3f us (goal < 50 us)  %s\n", "RecalculatePressedButtons", buttons * 1e6,
           benchAtMost("RecalculatePressedButtons", buttons * 1e6, 50, " us") ? "ok" : "OVER");
    printf("%-46s %9.3f us (goal < 50 us)  %s\n", "RecalculateLocalInformer", informer * 1e6,
           benchAtMost("RecalculateLocalInformer", informer * 1e6, 50, " us") ? "ok" : "OVER");
    return benchGoalsExit();
}
