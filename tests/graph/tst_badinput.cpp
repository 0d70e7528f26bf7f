// Graphs of generated files and of odd tables build, paint and navigate
// without an abort, an overrun or a hang.
#include "GraphTestUtil.h"
#include "ViewChecks.h"
#include "generated_table.h"
#include "temp_dir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

TablePtr generated(const TqGenOptions& options)
{
    vtltest::TempDir dir;
    const std::string path = dir.File("sample.tq");
    TablePtr table(vtltest::generateAndLoad(path, options, "sample"));
    if (table) table->NormalizeTimeOn(ViewIndex(0));
    return table;
}

// Zooms in by the wheel, drags, goes back and to the full range, checking
// the view after every step.
void exercise(QSimpleGraph& v)
{
    ViewSteps steps(v);
    for (int delta : {120, 120, 120, -120})
        steps.Step("wheel " + std::to_string(delta),
                   [&]
                   {
                       QWheelEvent e(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, delta),
                                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                       QApplication::sendEvent(&v, &e);
                   });
    const QRect plot = v.Scale.Plot;
    const QPointF a(plot.left() + plot.width() / 4, plot.center().y()), b(plot.left() + plot.width() / 2, 50);
    steps.Step("drag",
               [&]
               {
                   QMouseEvent press(QEvent::MouseButtonPress, a, a, a, Qt::LeftButton, Qt::LeftButton,
                                     Qt::NoModifier);
                   QMouseEvent move(QEvent::MouseMove, b, b, b, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
                   QMouseEvent release(QEvent::MouseButtonRelease, b, b, b, Qt::LeftButton, Qt::NoButton,
                                       Qt::NoModifier);
                   QApplication::sendEvent(&v, &press);
                   QApplication::sendEvent(&v, &move);
                   QApplication::sendEvent(&v, &release);
               });
    steps.Back();
    steps.Step("full range", [&] { v.SetRMaxRange(true, true); });
}

// 1,025 threads (one more than the list holds); every record error code
// with calls nested past the call stack.
TEST(GraphBadInput, GeneratedScenarios)
{
    for (const char* scenario : {"threads", "errors"})
    {
        TqGenOptions o;
        o.Records = 3000;
        o.Scenario = scenario;
        TablePtr table = generated(o);
        ASSERT_TRUE(table) << scenario;
        EXPECT_EQ(table->Tids.Refused > 0, o.Scenario == "threads");
        GraphFixture f(std::move(table), 1000, 600);
        QPixmap icon(16, 16);
        icon.fill(Qt::cyan);
        f.View->SetErrorIcon(icon);
        EXPECT_GT(f.View->Points().SortedCount, 0);
        EXPECT_EQ(f.View->Points().Elements.Count, static_cast<uint32_t>(f.Table->Tids.Length()));
        EXPECT_LE(f.View->Points().Elements.Count, static_cast<uint32_t>(TQ_MAX_THREADS));
        exercise(*f.View);
    }
}

TEST(GraphBadInput, OddValues)
{
    std::vector<GraphRow> sameTime;
    for (int i = 0; i < 5000; ++i)
        sameTime.push_back({static_cast<uint64_t>(1 + i % 7), 1000, i % 50, i % 3 == 0 ? LEAVE : 0u, 9u});
    sameTime.push_back({1, 2000, 0});
    const std::vector<std::vector<GraphRow>> tables = {
        sameTime,
        {{1, -3000000, 0}, {1, -5, 1}, {2, 0, 2}, {2, 4000000000LL, 0}},
        {{1, (int64_t(1) << 51) - 100, 65535},
         {1, (int64_t(1) << 51), 65535, LEAVE},
         {2, (int64_t(1) << 51) + 7, 3}},
        {{1, 10, 0, 0, 200}, {1, 11, 1, 0, 7}, {1, 12, 2, LEAVE, 1000000}},
    };
    for (const auto& rows : tables)
    {
        GraphFixture f(makeGraphTable(rows), 900, 500);
        QPixmap icon(16, 16);
        icon.fill(Qt::cyan);
        f.View->SetErrorIcon(icon);
        exercise(*f.View);
        ViewSteps steps(*f.View);
        // one microsecond many pixels wide
        steps.Step("narrow window",
                   [&]
                   {
                       f.View->SetRange(f.View->MaxXmin + 1, std::min(f.View->MaxXmin + 3, f.View->MaxXmax),
                                        0, f.View->MaxYmax, true, false, true);
                       f.View->Zoomed = true;
                   });
        // panned right by a fraction of a microsecond at a time: the window
        // keeps its width and never moves left
        const ViewRange narrow = visibleRange(*f.View);
        for (int i = 0; i < 50; ++i)
            steps.Step("pan " + std::to_string(i),
                       [&]
                       {
                           const int64_t xmin = f.View->Xmin;
                           QPoint rect[2] = {QPoint(200, 100), QPoint(190, 100)};
                           f.View->DoScroll(rect);
                           EXPECT_GE(f.View->Xmin, xmin);
                           EXPECT_EQ(f.View->Xmax - f.View->Xmin, narrow.Xmax - narrow.Xmin);
                       });
        if (narrow.Xmax < f.View->MaxXmax)
        {
            EXPECT_GT(f.View->Xmin, narrow.Xmin) << "the pans added up to a move";
        }
        // back through the whole stack, and once more on the empty stack
        const size_t depth = f.View->BackStack.size();
        for (size_t i = 0; i <= depth; ++i)
            steps.Back();
        EXPECT_TRUE(f.View->BackStack.empty());
    }
}

// Catches a grid line drawn per grid row instead of per pixel row: 65,538
// grid rows on 1,000 pixels. The paint is timed beside the paint of a view
// with as many grid rows as pixel rows (what the deep one may draw), in
// alternating pairs, so a loaded machine slows both sides. A line per
// pixel row makes the two paints about as long (1.0 to 1.5 x in the
// release and the sanitizer build), a line per grid row 8 to 11 times as
// long under the sanitizers and 40 to 60 times in release.
TEST(GraphBadInput, DeepestCallsPaintQuickly)
{
    GraphFixture deep(makeGraphTable({{1, 0, 65535}, {1, 1000, 0}}), 1600, 1000);
    GraphFixture shallow(makeGraphTable({{1, 0, 997}, {1, 1000, 0}}), 1600, 1000);
    EXPECT_EQ(deep.View->GridRows(), 65538);
    EXPECT_EQ(shallow.View->GridRows(), 1000);
    const auto paint = [](GraphFixture& f)
    {
        QElapsedTimer timer;
        timer.start();
        f.View->Rupdate();
        f.View->grab();
        return static_cast<double>(timer.nsecsElapsed());
    };
    paint(deep);
    paint(shallow);
    std::vector<double> ratios;
    for (int pair = 0; pair < 7; ++pair)
    {
        const double first = paint(pair % 2 ? shallow : deep);
        const double second = paint(pair % 2 ? deep : shallow);
        ratios.push_back(pair % 2 ? second / first : first / second);
    }
    std::sort(ratios.begin(), ratios.end());
    EXPECT_LT(ratios[ratios.size() / 2], 3.0);
}

} // namespace
