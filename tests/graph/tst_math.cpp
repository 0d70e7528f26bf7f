// The graph's mathematics without a widget: mapping, layout, grid, search,
// clip and the windows of wheel, zoom and pan.
#include "GraphDrawData.h"
#include "GraphMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

GraphScale scale(QRect plot, int64_t xmin, int64_t xmax, int64_t ymin, int64_t ymax)
{
    GraphScale s;
    s.Plot = plot;
    s.Xmin = xmin;
    s.Xmax = xmax;
    s.Ymin = ymin;
    s.Ymax = ymax;
    s.ResCalc();
    return s;
}

TEST(GraphMath, MappingRoundTrips)
{
    const QRect plot(QPoint(100, 50), QPoint(899, 449)); // 800 x 400
    struct Case
    {
        int64_t Xmin, Xmax;
    } cases[] = {{0, 8000},
                 {1000, 1100},
                 {-5000, 3000},
                 {(int64_t(1) << 51), (int64_t(1) << 51) + 1600000},
                 {(int64_t(1) << 31) - 400, (int64_t(1) << 31) + 400}};
    for (const Case& c : cases)
    {
        const GraphScale s = scale(plot, c.Xmin, c.Xmax, 0, 10);
        ASSERT_TRUE(s.HasRange());
        EXPECT_EQ(s.X(c.Xmin), plot.left());
        EXPECT_EQ(s.Y(0), plot.bottom());
        EXPECT_EQ(s.Y(10), plot.bottom() - 400);
        for (int x = plot.left(); x <= plot.right(); x += 37)
        {
            // a pixel's time maps back into that pixel, whatever its width
            const int64_t t = s.TimeAt(x);
            EXPECT_NEAR(s.X(t), x, s.Xpp < 1 ? 1.0 / s.Xpp : 1) << c.Xmin << " x " << x;
            EXPECT_GE(t, c.Xmin);
        }
        for (int y = plot.top(); y <= plot.bottom(); y += 40)
            EXPECT_NEAR(s.Y(s.ValueAt(y)), y, 40) << y;
    }
}

TEST(GraphMath, NoRangeMapsToMinusOne)
{
    struct Case
    {
        QRect Plot;
        int64_t Xmin, Xmax, Ymin, Ymax;
    } cases[] = {
        {QRect(QPoint(10, 10), QPoint(109, 109)), 50, 50, 0, 3}, // one record: zero span
        {QRect(QPoint(10, 10), QPoint(109, 109)), 0, 100, 4, 4}, // zero depth span
        {QRect(QPoint(40, 10), QPoint(20, 109)), 0, 100, 0, 3},  // plot inside out
        {QRect(QPoint(10, 40), QPoint(109, 20)), 0, 100, 0, 3},  // plot inside out
    };
    for (const Case& c : cases)
    {
        const GraphScale s = scale(c.Plot, c.Xmin, c.Xmax, c.Ymin, c.Ymax);
        EXPECT_FALSE(s.HasRange());
        EXPECT_EQ(s.X(c.Xmin), -1);
        EXPECT_EQ(s.Y(c.Ymin), -1);
    }
    GraphScale empty = scale(QRect(QPoint(40, 10), QPoint(20, 109)), 0, 100, 0, 3);
    EXPECT_EQ(empty.Xpp, 0);
    EXPECT_EQ(empty.Ypp, 0);
}

TEST(GraphMath, FarPointsStayDrawable)
{
    const GraphScale s = scale(QRect(QPoint(0, 0), QPoint(999, 99)), 0, 10, 0, 3); // 100 pixels per µs
    EXPECT_EQ(s.X(5), 500);
    EXPECT_LT(s.X(INT64_MAX), 1 << 23);
    EXPECT_GT(s.X(INT64_MIN), -(1 << 23));
}

TEST(GraphMath, CalcRectFromMetrics)
{
    const QRect plot = GraphCalcRect(QRect(0, 0, 800, 400), 30, 41, 15, 27);
    EXPECT_EQ(plot.left(), 27 + 30 + 20);
    EXPECT_EQ(plot.right(), 799 - 20 - 10);
    EXPECT_EQ(plot.top(), 27 + 10);
    EXPECT_EQ(plot.bottom(), 399 - (27 + 15) - 10);
    // a tiny widget turns the plot inside out
    const QRect tiny = GraphCalcRect(QRect(0, 0, 30, 20), 30, 41, 15, 27);
    EXPECT_LE(tiny.width(), 0);
}

TEST(GraphMath, GridPositions)
{
    EXPECT_EQ(GraphGridPosition(1, 0, 100, 8), 12);
    EXPECT_EQ(GraphGridPosition(8, 0, 100, 8), 96);
    EXPECT_EQ(GraphGridPosition(3, -50, 50, 4), 25);
    EXPECT_EQ(GraphGridPosition(2, 10, 12, 8), 10); // step 0
    EXPECT_EQ(GraphGridPosition(5, 0, 8, 8), 5);
    EXPECT_EQ(GraphGridPosition(1, 0, 100, 0), 100); // never divides by zero
}

std::vector<GraphSortedData> points(std::initializer_list<int64_t> times)
{
    std::vector<GraphSortedData> v;
    for (int64_t t : times)
        v.push_back({t, 1, static_cast<int32_t>(v.size()), 0, nullptr});
    return v;
}

TEST(GraphMath, BinarySearchIsALowerBound)
{
    struct Case
    {
        std::vector<GraphSortedData> Points;
        int64_t Time;
        int Index;
        bool Exact;
    } cases[] = {
        {points({}), 5, 0, false},
        {points({5}), 4, 0, false},
        {points({5}), 5, 0, true},
        {points({5}), 6, 1, false}, // after the last point: the count
        {points({1, 3, 3, 3, 7}), 0, 0, false},
        {points({1, 3, 3, 3, 7}), 3, 1, true},
        {points({1, 3, 3, 3, 7}), 4, 4, false},
        {points({1, 3, 3, 3, 7}), 7, 4, true},
        {points({1, 3, 3, 3, 7}), 8, 5, false},
        {points({-10, -10}), -10, 0, true},
    };
    for (const Case& c : cases)
    {
        const uint64_t r = binarySearch(c.Points.data(), static_cast<int>(c.Points.size()), c.Time);
        EXPECT_EQ(resultIndex(r), c.Index) << c.Time;
        EXPECT_EQ(resultExact(r), c.Exact) << c.Time;
    }
    EXPECT_EQ(makeResult(7, true), (uint64_t(1) << 32) | 7);
}

TEST(GraphMath, SelectionBandClip)
{
    CGraphRange r;
    r.SetRange(100, 200, 0, 5, false, true, false);
    struct Case
    {
        int64_t X1, X2, Y;
        bool Accepted;
        int64_t C1, C2;
    } cases[] = {
        {120, 180, 1, true, 120, 180}, // inside
        {20, 80, 1, false, 0, 0},      // left of the window
        {220, 280, 1, false, 0, 0},    // right of it
        {50, 150, 1, true, 100, 150},  // crosses the left edge
        {150, 250, 1, true, 150, 200}, // crosses the right edge
        {50, 250, 1, true, 100, 200},  // crosses both
        {120, 180, 9, false, 0, 0},    // above the depths shown
        {120, 180, -1, false, 0, 0},   // below them
        {180, 120, 1, true, 180, 120}, // times going back
    };
    for (const Case& c : cases)
    {
        int64_t x1 = c.X1, y1 = c.Y, x2 = c.X2, y2 = c.Y;
        ASSERT_EQ(GraphClipSegment(x1, y1, x2, y2, r), c.Accepted) << c.X1 << ".." << c.X2;
        if (!c.Accepted) continue;
        EXPECT_EQ(x1, c.C1);
        EXPECT_EQ(x2, c.C2);
    }
    // a slanted segment is cut where it meets the edges
    int64_t x1 = 50, y1 = -5, x2 = 250, y2 = 15;
    ASSERT_TRUE(GraphClipSegment(x1, y1, x2, y2, r));
    EXPECT_EQ(x1, 100);
    EXPECT_EQ(y1, 0);
    EXPECT_EQ(x2, 150);
    EXPECT_EQ(y2, 5);
}

// The window of one wheel step as the formula gives it.
void expectedWheel(const CGraphRange& r, int delta, int64_t& xmin, int64_t& xmax)
{
    const double f = std::pow(2.0, -delta / 960.0);
    const int64_t h = (r.Xmax - r.Xmin) / 2;
    const int64_t c = r.Xmin + h;
    const int64_t h2 = static_cast<int64_t>(std::trunc(h * f));
    xmin = c - h2;
    xmax = c + h2;
}

TEST(GraphMath, WheelWindow)
{
    CGraphRange r;
    r.SetRange(0, 1000000, 0, 5, false, true, false);
    r.SetRange(400000, 600000, 0, 5, false, false, false);
    for (int delta : {120, -120, 240, 360})
    {
        int64_t xmin, xmax;
        expectedWheel(r, delta, xmin, xmax);
        const GraphWheelStep step = GraphWheelWindow(r, delta, 800, 8);
        ASSERT_EQ(step.What, GraphWheelStep::Window) << delta;
        EXPECT_EQ(step.Xmin, xmin) << delta;
        EXPECT_EQ(step.Xmax, xmax) << delta;
    }
    // pushed back inside the full range at either end
    r.SetRange(0, 100000, 0, 5, false, false, false);
    GraphWheelStep step = GraphWheelWindow(r, -120, 800, 8);
    EXPECT_EQ(step.Xmin, 0);
    EXPECT_EQ(step.Xmax - step.Xmin, 2 * static_cast<int64_t>(std::trunc(50000 * std::pow(2.0, 0.125))));
    r.SetRange(900000, 1000000, 0, 5, false, false, false);
    step = GraphWheelWindow(r, -120, 800, 8);
    EXPECT_EQ(step.Xmax, 1000000);
    // wider than everything: the full range (even Y span) or the full X range
    r.SetRange(10000, 990000, 0, 5, false, false, false);
    EXPECT_EQ(GraphWheelWindow(r, -960, 800, 8).What, GraphWheelStep::Window);
    r.MaxYmax = r.Ymax = 4;
    EXPECT_EQ(GraphWheelWindow(r, -960, 800, 8).What, GraphWheelStep::FullRange);
    // the maximum resolution: (800 / 8) / 4 = 25 µs
    r.SetRange(500000, 500026, 0, 4, false, false, false);
    EXPECT_EQ(GraphWheelWindow(r, 120, 800, 8).What, GraphWheelStep::MaxReached);
    // a step back always widens, however narrow the window
    r.SetRange(500000, 500020, 0, 4, false, false, false);
    const GraphWheelStep back = GraphWheelWindow(r, -120, 800, 8);
    EXPECT_EQ(back.Xmax - back.Xmin, 22); // 2 * trunc(10 * 2^(1/8)) would stay 20
    // nothing without a plot or a span
    EXPECT_EQ(GraphWheelWindow(r, 120, 0, 8).What, GraphWheelStep::Nothing);
    r.SetRange(7, 7, 0, 4, false, true, false);
    EXPECT_EQ(GraphWheelWindow(r, 120, 800, 8).What, GraphWheelStep::Nothing);
}

TEST(GraphMath, ZoomWindow)
{
    const GraphScale s = scale(QRect(QPoint(100, 50), QPoint(899, 449)), 0, 80000, 0, 5); // 100 µs per pixel
    int64_t xmin, xmax;
    GraphZoomWindow(s, 200, 300, 8, xmin, xmax);
    EXPECT_EQ(xmin, 10000);
    EXPECT_EQ(xmax, 20000);
    // within two pixels of an edge the edge stays
    GraphZoomWindow(s, 101, 898, 8, xmin, xmax);
    EXPECT_EQ(xmin, 0);
    EXPECT_EQ(xmax, 80000);
    // narrower than the minimum span (800 / 32 = 25 µs) around a point
    const GraphScale fine =
        scale(QRect(QPoint(100, 50), QPoint(899, 449)), 1000, 1800, 0, 5); // 1 µs per pixel
    GraphZoomWindow(fine, 500, 505, 8, xmin, xmax);
    EXPECT_EQ(xmin, 1400 - 12);
    EXPECT_EQ(xmax, 1400 + 25 - (25 + 12) / 2);
    // a window narrower than the minimum span stays: nothing outside it
    const GraphScale tiny = scale(QRect(QPoint(100, 50), QPoint(899, 449)), 10, 12, 0, 5);
    GraphZoomWindow(tiny, 300, 600, 8, xmin, xmax);
    EXPECT_EQ(xmin, 10);
    EXPECT_EQ(xmax, 12);
    // a plot narrower than 4 x GridX pixels still gets at least one microsecond
    const GraphScale narrow = scale(QRect(QPoint(10, 10), QPoint(29, 49)), 0, 2000, 0, 5);
    GraphZoomWindow(narrow, 20, 20, 8, xmin, xmax);
    EXPECT_GE(xmax - xmin, 1);
    EXPECT_EQ(GraphMinSpan(20, 8), 1);
    EXPECT_EQ(GraphMinSpan(800, 8), 25);
}

TEST(GraphMath, ScrollShiftAndItsAccumulator)
{
    int64_t acc = 0, shift = 0;
    // 100 µs per pixel
    EXPECT_TRUE(GraphScrollShift(-5, 800, 80000, acc, shift));
    EXPECT_EQ(shift, -500);
    EXPECT_FALSE(GraphScrollShift(0, 800, 80000, acc, shift));
    EXPECT_FALSE(GraphScrollShift(5, 800, 0, acc, shift));
    EXPECT_FALSE(GraphScrollShift(5, 0, 80000, acc, shift));
    // 8 pixels per µs: small drags collect until they pass 8 pixels
    acc = 0;
    EXPECT_FALSE(GraphScrollShift(3, 800, 100, acc, shift));
    EXPECT_EQ(acc, 3);
    EXPECT_FALSE(GraphScrollShift(3, 800, 100, acc, shift));
    EXPECT_FALSE(GraphScrollShift(3, 800, 100, acc, shift));
    EXPECT_EQ(acc, 9);
    EXPECT_TRUE(GraphScrollShift(3, 800, 100, acc, shift));
    EXPECT_EQ(shift, 1);
    EXPECT_EQ(acc, 0);
}

TEST(GraphMath, ClampPosition)
{
    EXPECT_EQ(GraphClampPosition(10, 5, 100), 15);
    EXPECT_EQ(GraphClampPosition(10, 500, 100), 100);
    EXPECT_EQ(GraphClampPosition(10, -50, 100), 0);
    EXPECT_EQ(GraphClampPosition(10, INT64_MAX, 100), 100);
}

TEST(GraphMath, BackStackKeepsTheTenNewest)
{
    CGraphDrawData data;
    for (int i = 0; i < 11; ++i)
        data.PushBack({i, i + 1, 0, 3, i * 10, false});
    ASSERT_EQ(data.BackStack.size(), 10u);
    EXPECT_EQ(data.BackStack.front().xmin, 1);
    EXPECT_EQ(data.BackStack.back().xmin, 10);
}

} // namespace
