// The graph of 1 million records (16 threads, calls 8 deep), loaded in
// relative time, each figure printed beside its goal:
// - building: at most 5 x the load of the same file and under 1.5 s, at most
//   100 bytes of peak extra memory per point;
// - painting into a 1600 x 1000 image, beside the reference of 10,000
//   antialiased random segments drawn with an element pen into the same
//   image: about 10,000 visible points at most 3 x, the full range at most
//   20 x, a blink repaint at most 0.5 x, the labels and lines of 100,000
//   visible bookmarks at most 2 x;
// - a wheel step at the full range with its repaint: within the full-range
//   paint plus 10 %.

#include "BenchGoals.h"
#include "BenchWidgetApp.h"
#include "BenchFiles.h"
#include "GraphAlloc.h"
#include "GraphBuild.h"
#include "GraphHost.h"
#include "PrefData.h"
#include "PrefTable.h"
#include "QSimpleGraph.h"
#include "ShellMessages.h"
#include "TqLoad.h"

#include <QApplication>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace
{

class QuietHost : public GraphHost
{
public:
    PrefTable Prefs;
    const PrefTable& TablePrefs() const override { return Prefs; }
};

struct TableReleaser
{
    void operator()(TqTable* t) const { t->Release(); }
};
using TablePtr = std::unique_ptr<TqTable, TableReleaser>;

TablePtr load(const std::string& path, double& seconds)
{
    const BenchClock::time_point start = BenchClock::now();
    std::unique_ptr<TqReader> reader(TqCreateNativeReader(path.c_str()));
    if (!reader || reader->Open() != 0) return nullptr;
    TablePtr table(new TqTable(path.c_str(), "bench", prefTqTable));
    TqLoadRecords(*table, *reader, reader->GetSize(), TqLoadOptions(), nullptr);
    table->NormalizeTimeOn(ViewIndex(0));
    seconds = benchSeconds(start);
    return table;
}

void line(const char* what, double seconds, double reference, double goal)
{
    printf("%-44s %8.1f ms  = %5.2f x reference (goal %.1f x)  %s\n", what, seconds * 1e3,
           seconds / reference, goal, benchAtMost(what, seconds / reference, goal, " x") ? "ok" : "OVER");
}

} // namespace

int main(int argc, char** argv)
{
    BenchWidgetApp app(argc, argv);

    BenchDir dir("graph");
    const std::string path = dir.File("graph.tq");
    TqGenOptions options;
    options.Records = 1000000;
    options.Threads = 16;
    options.MaxDepth = 8;
    std::string error;
    if (!TqGenerate(path.c_str(), options, &error))
    {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    // building beside loading
    double loadSeconds = 1e9, buildSeconds = 1e9;
    size_t peak = 0;
    int points = 0;
    for (int run = 0; run < 3; ++run)
    {
        double loaded = 0;
        TablePtr table = load(path, loaded);
        loadSeconds = std::min(loadSeconds, loaded);
        GraphModel model;
        GraphAllocResetPeak();
        const size_t before = GraphAllocHeld();
        const BenchClock::time_point start = BenchClock::now();
        const GraphBuildResult result = BuildGraph(*table, model, nullptr);
        buildSeconds = std::min(buildSeconds, benchSeconds(start));
        peak = GraphAllocPeak() - before;
        points = result.Total;
    }
    printf("load of %d records: %.3f s\n", options.Records > 0 ? static_cast<int>(options.Records) : 0,
           loadSeconds);
    printf("%-44s %8.3f s   = %5.2f x load (goal 5 x, < 1.5 s)  %s\n", "graph building", buildSeconds,
           buildSeconds / loadSeconds,
           benchAtMost("graph building beside the load", buildSeconds / loadSeconds, 5, " x") &
                   benchAtMost("graph building", buildSeconds, 1.5, " s")
               ? "ok"
               : "OVER");
    printf(
        "%-44s %8.1f bytes per point, %d points (goal 100)  %s\n", "peak extra memory of the building",
        static_cast<double>(peak) / points, points,
        benchAtMost("peak extra memory of the building", static_cast<double>(peak) / points, 100, " B/point")
            ? "ok"
            : "OVER");

    // painting
    double unused = 0;
    TablePtr table = load(path, unused);
    QuietHost host;
    QSimpleGraph view(*table, host);
    view.resize(1600, 1000);
    view.BuildFrom(nullptr);
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    view.render(&image);
    view.render(&image); // the label pass settles the grid columns

    const QRect plot = view.Scale.Plot;
    const QPen pen = view.Points().Elements.First->LinePen;
    const double reference =
        benchBest(5,
                  [&]
                  {
                      std::mt19937 random(7);
                      std::uniform_int_distribution<int> xs(plot.left(), plot.right()),
                          ys(plot.top(), plot.bottom());
                      QPainter p(&image);
                      p.setRenderHint(QPainter::Antialiasing, true);
                      p.setPen(pen);
                      for (int i = 0; i < 10000; ++i)
                          p.drawLine(QPoint(xs(random), ys(random)), QPoint(xs(random), ys(random)));
                  });
    printf("reference: 10,000 antialiased random segments %8.1f ms\n", reference * 1e3);

    const auto paint = [&]
    {
        view.Rupdate();
        view.render(&image);
    };
    const double full = benchBest(3, paint);
    line("full range paint", full, reference, 20);
    printf("   (%zu points walked)\n", view.DrawnPoints.size());

    // the blink as the timer runs it, on the shown view
    view.show();
    QApplication::processEvents();
    const double blink = benchBest(5, [&] { view.tick(); });
    view.hide();
    line("blink repaint", blink, reference, 0.5);

    const double wheel = benchBest(
        3,
        [&]
        {
            view.SetRMaxRange(false, false);
            view.SetRange(view.MaxXmin, view.MaxXmax, view.MaxYmin, view.MaxYmax, false, false, false);
            QWheelEvent step(QPointF(800, 500), QPointF(800, 500), QPoint(), QPoint(0, 120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&view, &step);
            view.render(&image);
        });
    printf("%-44s %8.1f ms  = %5.2f x full paint (goal 1.1 x)  %s\n", "wheel step at the full range",
           wheel * 1e3, wheel / full,
           benchAtMost("wheel step at the full range", wheel / full, 1.1, " x") ? "ok" : "OVER");

    const int64_t span = (view.MaxXmax - view.MaxXmin) / std::max(1, points / 10000);
    const int64_t middle = view.MaxXmin + (view.MaxXmax - view.MaxXmin) / 2;
    view.SetRange(middle, middle + span, view.MaxYmin, view.MaxYmax, false, false, false);
    const double zoomed = benchBest(5, paint);
    char what[80];
    snprintf(what, sizeof what, "zoomed paint (%zu points walked)", view.DrawnPoints.size());
    line(what, zoomed, reference, 3);

    // The bookmark pass alone: the lines hidden, the full range, with and
    // without 100,000 bookmarks in view.
    view.SetRange(view.MaxXmin, view.MaxXmax, view.MaxYmin, view.MaxYmax, false, false, false);
    for (CGraphElement* e = const_cast<CGraphElement*>(view.Points().Elements.First); e; e = e->Next)
        e->SetShow(false);
    const double without = benchBest(9, paint);
    for (int row = 0; row < table->Size; row += 10)
        table->BookmarkSet(row, true);
    const double withBookmarks = benchBest(9, paint);
    printf("lines hidden: paint without bookmarks %.1f ms, with %d bookmarks %.1f ms\n", without * 1e3,
           table->Bkmarks.Length(), withBookmarks * 1e3);
    line("bookmark labels and lines", std::max(0.0, withBookmarks - without), reference, 2);
    return benchGoalsExit();
}
