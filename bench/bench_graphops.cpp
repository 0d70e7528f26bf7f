// The graph view's cursor, marks and probe on the graph of 1 million
// records (16 threads, calls 8 deep) in relative time, each figure beside
// a reference measured in the same run:
// - a drag selection over 100,000 rows that cross 1,000 selected ranges:
//   at most 2 x one SelRangeSet over the same rows;
// - the thread probe at the full range: at most 0.1 x the full-range paint;
// - the cursor moved to a time (no update of the table): under 50 µs;
// - the shift of every time for a new time zero: at most 0.5 x the
//   building of the graph, and linear (per point about the same at a
//   quarter of the records).

#include "BenchGoals.h"
#include "BenchFiles.h"
#include "BenchTables.h"
#include "BenchWidgetApp.h"
#include "GraphBuild.h"
#include "GraphCursor.h"
#include "GraphHost.h"
#include "PrefTable.h"
#include "QSimpleGraph.h"
#include "GraphMarks.h"
#include "GraphProbe.h"

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

namespace
{

// Selections and bookmarks go straight into the table, as the graph tab's
// own fallback puts them, without the history and status texts.
class TableHost : public GraphHost
{
public:
    explicit TableHost(TqTable& table) : Table(table) {}
    PrefTable Prefs;
    TqTable& Table;
    const PrefTable& TablePrefs() const override { return Prefs; }
    void AddOrRemoveRowSelection(int from, int to, bool on) override
    {
        Table.SelRangeSet(std::min(from, to), std::max(from, to), on, on ? 0xff0000 : 0);
    }
};

// A generated file of 16 threads in relative time.
BenchTablePtr relativeTable(const std::string& path, int64_t records)
{
    BenchTablePtr table = benchGenerateNative(path, records);
    if (table) table->NormalizeTimeOn(ViewIndex(0));
    return table;
}

void line(const char* what, double seconds, const char* reference, double ratio, double goal)
{
    printf("%-44s %9.3f ms  = %6.3f x %s (goal %.1f x)  %s\n", what, seconds * 1e3, ratio, reference, goal,
           benchAtMost(what, ratio, goal, std::string(" x ") + reference) ? "ok" : "OVER");
}

// 1,000 ranges of 50 rows, one every 100 rows from `first`, and the rows
// just before and at the end of the span selected, so that the drag frees
// the runs around its ends.
void selectRanges(TqTable& table, int first, int rows)
{
    table.ClearSelections();
    for (int r = first - 20; r < first + rows; r += 100)
        table.SelRangeSet(r, r + 49, true, 0x00ff00u + static_cast<unsigned>(r % 3));
}

// The drag and its reference in turns, so that neither runs on a cache the
// other warmed: the best of each, in seconds.
struct DragTimes
{
    double Drag = 1e9;
    double Reference = 1e9;
};

DragTimes timeDrag(QSimpleGraph& view, TqTable& table, int first, int rows)
{
    DragTimes best;
    const QRect plot = view.Scale.Plot;
    for (int run = 0; run < 7; ++run)
    {
        selectRanges(table, first, rows);
        BenchClock::time_point start = BenchClock::now();
        table.SelRangeSet(first, first + rows - 1, true, 0xff0000);
        best.Reference = std::min(best.Reference, benchSeconds(start));
        selectRanges(table, first, rows);
        start = BenchClock::now();
        view.Marks().SelectDragged(plot.left(), plot.right());
        best.Drag = std::min(best.Drag, benchSeconds(start));
    }
    return best;
}

// Seconds per call of the cursor moved to random times of the full range.
double timeCursor(QSimpleGraph& view)
{
    std::mt19937_64 random(11);
    std::uniform_int_distribution<int64_t> times(view.MaxXmin, view.MaxXmax);
    constexpr int calls = 20000;
    return benchBest(3,
                     [&]
                     {
                         for (int i = 0; i < calls; ++i)
                             view.Cursor().MoveToTime(times(random), false, false);
                     }) /
           calls;
}

struct Shift
{
    double Build = 0;
    double Recalculate = 0;
    int Points = 0;
};

Shift timeShift(TqTable& table)
{
    TableHost host(table);
    QSimpleGraph view(table, host);
    view.resize(1600, 1000);
    Shift s;
    s.Build = benchBest(3,
                        [&]
                        {
                            GraphModel model;
                            BuildGraph(table, model, nullptr);
                        });
    view.BuildFrom(nullptr);
    s.Points = view.Points().SortedCount;
    s.Recalculate = benchBest(5, [&] { view.RecalculateTime(1000); });
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    BenchWidgetApp app(argc, argv);
    BenchDir dir("graphops");
    const std::string path = dir.File("graph.tq");
    const std::string quarter = dir.File("quarter.tq");
    BenchTablePtr table = relativeTable(path, 1000000);
    if (!table) return 1;
    TableHost host(*table);
    QSimpleGraph view(*table, host);
    view.resize(1600, 1000);
    view.BuildFrom(nullptr);
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    view.render(&image);
    view.render(&image); // the label pass settles the grid columns
    printf("graph of %d records: %d points\n", table->Size, view.Points().SortedCount);

    // the drag: its window holds 100,000 rows from the middle row on
    const int rows = 100000;
    const int first = table->Size / 2;
    const int64_t t1 = static_cast<int64_t>((*table)[first].Time);
    const int64_t t2 = static_cast<int64_t>((*table)[first + rows - 1].Time);
    view.SetRange(t1, t2, view.MaxYmin, view.MaxYmax, false, false, false);
    view.render(&image);
    const DragTimes drag = timeDrag(view, *table, first, rows);
    printf("reference: one SelRangeSet over %d rows crossing 1,000 ranges %8.3f ms\n", rows,
           drag.Reference * 1e3);
    line("drag selection over the same rows", drag.Drag, "SelRangeSet", drag.Drag / drag.Reference, 2);
    table->ClearSelections();

    // the probe beside the full-range paint
    view.SetRMaxRange(false, false);
    view.SetRange(view.MaxXmin, view.MaxXmax, view.MaxYmin, view.MaxYmax, false, false, false);
    const double paint = benchBest(3,
                                   [&]
                                   {
                                       view.Rupdate();
                                       view.render(&image);
                                   });
    printf("reference: full-range paint %8.1f ms\n", paint * 1e3);
    const QPoint middle = view.Scale.Plot.center();
    const double probe = benchBest(9, [&] { view.Probe().FindThreadsAt(middle); });
    line("thread probe at the full range", probe, "paint", probe / paint, 0.1);
    printf("   (%d threads found)\n", static_cast<int>(view.Probe().Threads().size()));

    const double cursor = timeCursor(view);
    printf("%-44s %9.3f µs  (goal < 50 µs, %d points)  %s\n", "cursor moved to a time", cursor * 1e6,
           view.Points().SortedCount,
           benchAtMost("cursor moved to a time", cursor * 1e6, 50, " µs") ? "ok" : "OVER");

    const Shift whole = timeShift(*table);
    table.reset();
    BenchTablePtr small = relativeTable(quarter, 250000);
    const Shift part = small ? timeShift(*small) : Shift();
    printf("reference: graph building %8.1f ms\n", whole.Build * 1e3);
    line("time zero moved (all times shifted)", whole.Recalculate, "building",
         whole.Recalculate / whole.Build, 0.5);
    if (part.Points > 0)
        printf("   per point: %.2f ns at %d points, %.2f ns at %d points (one pass; the larger runs from "
               "memory)\n",
               whole.Recalculate * 1e9 / whole.Points, whole.Points, part.Recalculate * 1e9 / part.Points,
               part.Points);
    return benchGoalsExit();
}
