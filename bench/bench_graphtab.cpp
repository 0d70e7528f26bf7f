// The graph tab over the graph of 1 million records (16 threads, calls 8
// deep), loaded in relative time, each figure printed beside its goal:
// - the overview slider's paint with 100,000 bookmarks and 100,000
//   selection ranges, after a change of the marks and again unchanged: at
//   most 5 x one walk over the table's bookmark and range lists that reads
//   each entry's record time, and under 10 ms.

#include "BenchGoals.h"
#include "BenchFiles.h"
#include "BenchTables.h"
#include "BenchWidgetApp.h"
#include "GraphHost.h"
#include "GraphSlider.h"
#include "PrefTable.h"
#include "QSimpleGraph.h"

#include <QImage>

#include <cstdio>
#include <string>

namespace
{
class QuietHost : public GraphHost
{
public:
    PrefTable Prefs;
    const PrefTable& TablePrefs() const override { return Prefs; }
};

// What any paint of the marks must do at least: visit every bookmark and
// range and read its record's time.
int64_t walkMarks(const TqTable& table)
{
    int64_t sum = 0;
    for (const TqTableBkmark* bk = table.Bkmarks.First; bk; bk = bk->Next)
        sum += static_cast<int64_t>(table[bk->Index].Time);
    for (const TqTableRange* r = table.Ranges.First; r; r = r->Next)
        sum += static_cast<int64_t>(table[r->First].Time) + static_cast<int64_t>(table[r->Last()].Time);
    return sum;
}
} // namespace

int main(int argc, char** argv)
{
    BenchWidgetApp app(argc, argv);

    BenchDir dir("graphtab");
    const std::string path = dir.File("graph.tq");
    BenchTablePtr table = benchGenerateNative(path, 1000000);
    if (!table) return 1;
    table->NormalizeTimeOn(ViewIndex(0));
    QuietHost host;
    QSimpleGraph view(*table, host);
    view.resize(1600, 1000);
    view.BuildFrom(nullptr);

    for (int i = 0; i < 100000; ++i)
    {
        table->BookmarkSet(i * 10, true);
        table->SelRangeSet(i * 10 + 5, i * 10 + 6, true, i % 2 ? 0xFFFF00u : 0x00FFFFu);
    }
    printf("%d bookmarks, %d selection ranges\n", table->Bkmarks.Length(),
           static_cast<int>(table->Ranges.Count));

    volatile int64_t sink = 0;
    const double walk = benchBest(9, [&] { sink = sink + walkMarks(*table); });
    printf("reference: one walk over the bookmark and range lists %8.3f ms\n", walk * 1e3);

    GraphSlider slider(view.MaxXmin, view.MaxXmax, &view);
    slider.resize(1600, 15);
    QImage image(1600, 15, QImage::Format_ARGB32_Premultiplied);
    const auto report = [&](const char* what, double seconds)
    {
        const bool ok = benchAtMost(std::string(what) + " beside the walk", seconds / walk, 5, " x") &
                        benchAtMost(what, seconds * 1e3, 10, " ms");
        printf("%-44s %8.3f ms  = %5.2f x walk (goal 5 x, < 10 ms)  %s\n", what, seconds * 1e3,
               seconds / walk, ok ? "ok" : "OVER");
    };
    // the first paint reads every row's time once (again only after the
    // rows or the time origin moved)
    const double rowTimes = benchBest(3,
                                      [&]
                                      {
                                          ++table->Reshapes;
                                          slider.render(&image);
                                      });
    printf("%-44s %8.3f ms  = %5.2f x walk (once per graph and time origin)\n",
           "slider's first paint, every row's time read", rowTimes * 1e3, rowTimes / walk);
    // after a change of the marks: the columns are gathered again
    const double first = benchBest(9,
                                   [&]
                                   {
                                       ++table->BookmarkChanges;
                                       ++table->SelectionChanges;
                                       slider.render(&image);
                                   });
    report("slider paint after a change of the marks", first);
    // the repaint that follows every paint of the view, marks unchanged
    const double again = benchBest(9, [&] { slider.render(&image); });
    report("slider repaint, marks unchanged", again);
    return benchGoalsExit();
}
