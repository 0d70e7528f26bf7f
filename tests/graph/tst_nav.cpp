// Moving around in a graph with synthetic events on an offscreen view.
#include "GraphTestUtil.h"

#include "ComActionId.h"
#include "GraphCursor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Two threads from 0 to 1,000,000 µs, a row every 1000 µs.
TablePtr longTable(int64_t step = 1000, int rows = 1001)
{
    std::vector<GraphRow> r;
    // With the defaults the last row is at 1000 * 1000 = 1,000,000 µs, the full range the tests
    // count on. Threads 1 and 2 alternate and the third value cycles through 0, 1 and 2.
    for (int i = 0; i < rows; ++i)
        r.push_back({static_cast<uint64_t>(1 + i % 2), i * step, i % 3});
    return makeGraphTable(r);
}

// The time of the row of longTable() nearest t (the later one at a tie).
int64_t nearestRow(int64_t t, int64_t step = 1000)
{
    // Adding half a step before the truncating division rounds to the nearest row: 123456 gives
    // 123956 / 1000 * 1000 = 123000. This holds for times from zero up, since the division
    // truncates towards zero.
    return (t + step / 2) / step * step;
}

// Drives the view with events passed straight to it by sendEvent, so the handlers have run by the
// time a helper returns and a test can check the view at once.
struct NavFixture : GraphFixture
{
    NavFixture(TablePtr table = longTable(), int width = 800) : GraphFixture(std::move(table), width, 400)
    {
        Picture();
    }
    QSimpleGraph& V() { return *View; }
    // The delta goes into the vertical angle, where 120 is one notch; positive narrows the window
    // and negative widens it. The pointer position is fixed because the expected windows depend on
    // the centre of the range alone.
    void Wheel(int delta)
    {
        const QPointF at(100, 100);
        QWheelEvent e(at, at, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(View.get(), &e);
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
    {
        // Qt reports the buttons still down after the event, so a release carries none. A move
        // names no button of its own but keeps the held one, which is what makes it a drag.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), QPointF(at), QPointF(at),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, mods);
        QApplication::sendEvent(View.get(), &e);
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonPress, from, mods);
        Mouse(QEvent::MouseMove, to, mods);
        Mouse(QEvent::MouseButtonRelease, to, mods);
    }
    QRect Plot() const { return View->Scale.Plot; }
    int MidY() const { return Plot().center().y(); }
};

TEST(GraphNav, WheelStepsAroundTheCentre)
{
    NavFixture f;
    f.V().SetRange(300000, 700000, 0, 5, true, false, true);
    for (int delta : {120, 120, -120, 240})
    {
        // The expected window is worked out before the event, as the step overwrites Xmin and
        // Xmax. For the first step h is 200000 and the factor 2^(-1/8), about 0.917, so h2 is
        // 183400 and the window 316600 to 683400.
        const double factor = std::pow(2.0, -delta / 960.0);
        const int64_t h = (f.V().Xmax - f.V().Xmin) / 2;
        const int64_t c = f.V().Xmin + h;
        const int64_t h2 = static_cast<int64_t>(std::trunc(h * factor));
        f.Wheel(delta);
        EXPECT_EQ(f.V().Xmin, c - h2) << delta;
        EXPECT_EQ(f.V().Xmax, c + h2) << delta;
        // a wheel zoom always shows the full depth range
        EXPECT_EQ(f.V().Ymin, f.V().MaxYmin);
        EXPECT_EQ(f.V().Ymax, f.V().MaxYmax);
        EXPECT_TRUE(f.V().Zoomed);
    }
    ASSERT_FALSE(f.Host.Status.isEmpty());
    EXPECT_EQ(f.Host.Status.back(), QString("Range from %1 to %2 is set").arg(f.V().Xmin).arg(f.V().Xmax));
}

TEST(GraphNav, ResolutionLimitsAndTheZoomActions)
{
    NavFixture f;
    // minimum span (plot width / 8) / 4 µs, found through the view's own plot
    const int64_t minSpan = (f.Plot().width() / f.V().GridColumns()) / 4;
    // One microsecond above the minimum leaves no room for a step. With a minimum of 25 the span
    // is 26, and a notch would cut it to 2 * trunc(13 * 0.917) = 22.
    f.V().SetRange(500000, 500000 + minSpan + 1, 0, 5, true, false, true);
    const int64_t before = f.V().Xmin;
    f.Wheel(120);
    ASSERT_FALSE(f.Host.Status.isEmpty());
    EXPECT_EQ(f.Host.Status.back(), "Graph reached maximum resolution");
    EXPECT_FALSE(f.Host.Enabled[ZoomInCommand]);
    // A refused step must leave the window where it was and only report and disable the action.
    EXPECT_EQ(f.V().Xmin, before);
    f.Wheel(-120);
    EXPECT_TRUE(f.Host.Enabled[ZoomInCommand]);
    EXPECT_TRUE(f.Host.Enabled[ZoomOutCommand]);
    // zooming out ends at the full range
    for (int i = 0; i < 200 && f.V().Xmax - f.V().Xmin < 1000000; ++i)
        f.V().GraphZoomIn();
    // GraphZoomIn is the command that widens the window and GraphZoomOut the one that narrows it.
    // The bound of 200 steps in the loop makes a window that stops growing fail here instead of
    // hanging the test.
    EXPECT_EQ(f.V().Xmin, 0);
    EXPECT_EQ(f.V().Xmax, 1000000);
    ASSERT_FALSE(f.Host.Status.isEmpty());
    EXPECT_EQ(f.Host.Status.back(), "Graph reached minimum resolution");
    EXPECT_FALSE(f.Host.Enabled[ZoomOutCommand]);
    // the zoom commands are wheel steps
    f.V().GraphZoomOut();
    EXPECT_TRUE(f.Host.Enabled[ZoomOutCommand]);
    EXPECT_LT(f.V().Xmax - f.V().Xmin, 1000000);
}

// "minimum resolution" answers a widening step refused at the full range,
// never the full range shown at the opening or by "show all".
TEST(GraphNav, MinimumResolutionOnlyWhenAZoomIsRefused)
{
    const QString minimum = "Graph reached minimum resolution";
    NavFixture f;
    EXPECT_FALSE(f.Host.Status.contains(minimum)) << "opened at the full range";
    // Narrows the window first, so that "show all" has a real change to make and its silence means
    // something.
    f.V().GraphZoomOut();
    ASSERT_TRUE(f.V().Zoomed);
    f.V().SetRMaxRange(true, true);
    EXPECT_EQ(f.V().Xmax - f.V().Xmin, 1000000);
    EXPECT_FALSE(f.Host.Status.contains(minimum)) << "show all";
    f.V().GraphZoomIn();
    ASSERT_FALSE(f.Host.Status.isEmpty());
    EXPECT_EQ(f.Host.Status.back(), minimum);
    EXPECT_EQ(f.V().Xmax - f.V().Xmin, 1000000);
}

TEST(GraphNav, WheelPushesTheWindowBackInside)
{
    NavFixture f;
    // Widening this window gives a half span of trunc(50000 * 2^(1/8)) = 54525 around 50000, which
    // would start at -4525. The window is shifted to start at 0; the second case overshoots the
    // other end in the same way.
    f.V().SetRange(0, 100000, 0, 5, true, false, true);
    f.Wheel(-120);
    EXPECT_EQ(f.V().Xmin, 0);
    f.V().SetRange(900000, 1000000, 0, 5, true, false, true);
    f.Wheel(-120);
    EXPECT_EQ(f.V().Xmax, 1000000);
}

TEST(GraphNav, RectangleZoomKeepsTheDepthRange)
{
    NavFixture f;
    // A depth range inside the full one shows the difference from the wheel, which resets the
    // depths.
    f.V().SetRange(0, 1000000, 1, 4, true, false, true);
    f.Picture();
    const QRect plot = f.Plot();
    // Both times are read before the drag because the zoom replaces the range that the scale maps.
    const int64_t t1 = f.V().Scale.TimeAt(plot.left() + 100);
    const int64_t t2 = f.V().Scale.TimeAt(plot.left() + 300);
    f.Drag(QPoint(plot.left() + 100, f.MidY()), QPoint(plot.left() + 300, f.MidY()));
    EXPECT_EQ(f.V().Xmin, t1);
    EXPECT_EQ(f.V().Xmax, t2);
    EXPECT_EQ(f.V().Ymin, 1);
    EXPECT_EQ(f.V().Ymax, 4);
    EXPECT_TRUE(f.V().Zoomed);
    EXPECT_EQ(f.V().MouseTool(), 2);
}

TEST(GraphNav, RectangleZoomNeverBelowOneMicrosecond)
{
    // a plot narrower than 4 x GridX pixels
    NavFixture f(longTable(), 130);
    ASSERT_GT(f.Plot().width(), 0);
    ASSERT_LT(f.Plot().width(), 4 * PrefGlobal::GraphGridX);
    for (int i = 0; i < 30; ++i)
    {
        // The plot is read afresh and the corners are one pixel apart, so each round asks for a
        // far narrower window than the last. The span must never reach 0, because a scale with a
        // zero span maps nothing.
        QPoint rect[2] = {QPoint(f.Plot().left() + 3, f.MidY()), QPoint(f.Plot().left() + 4, f.MidY())};
        f.V().DoZoom(rect);
        ASSERT_GE(f.V().Xmax - f.V().Xmin, 1);
    }
}

TEST(GraphNav, PanCollectsSmallDrags)
{
    NavFixture f;
    const int w = f.Plot().width();
    // about 8 pixels per µs
    f.V().SetRange(500000, 500000 + w / 8, 0, 5, true, false, true);
    const int64_t before = f.V().Xmin;
    const int ppu = static_cast<int>(w / (f.V().Xmax - f.V().Xmin));
    int calls = 0;
    bool scrolled = false;
    while (!scrolled && calls < 20)
    {
        // Each call drags three pixels to the left, less than the eight or so that make one
        // microsecond.
        QPoint rect[2] = {QPoint(300, 100), QPoint(297, 100)};
        scrolled = f.V().DoScroll(rect);
        ++calls;
    }
    EXPECT_TRUE(scrolled);
    // With 8 pixels per µs this is 8 / 3 + 2 = 4 calls: the first three collect 3, 6 and 9 pixels,
    // and the fourth scrolls and empties the accumulator.
    EXPECT_EQ(calls, ppu / 3 + 2);
    EXPECT_GT(f.V().Xmin, before);
    EXPECT_EQ(f.V().PanAccumulator(), 0);
}

TEST(GraphNav, CtrlDragPansOnlyWhileZoomed)
{
    NavFixture f;
    const QRect plot = f.Plot();
    f.Drag(QPoint(plot.left() + 300, f.MidY()), QPoint(plot.left() + 200, f.MidY()), Qt::ControlModifier);
    EXPECT_EQ(f.V().Xmin, 0);
    EXPECT_EQ(f.V().Xmax, 1000000);
    EXPECT_EQ(f.V().MouseTool(), 2);
    for (int i = 0; i < 8; ++i)
        f.V().GraphZoomOut();
    // Eight narrowing steps roughly halve the range around its centre, which leaves room on both
    // sides for the pan below.
    const int64_t xmin = f.V().Xmin, span = f.V().Xmax - f.V().Xmin;
    // The drag is sent in parts so that the tool can be checked while the button is down: 1 pans,
    // and the release brings back 2, the zoom.
    f.Mouse(QEvent::MouseButtonPress, QPoint(plot.left() + 300, f.MidY()), Qt::ControlModifier);
    EXPECT_EQ(f.V().MouseTool(), 1);
    f.Mouse(QEvent::MouseMove, QPoint(plot.left() + 200, f.MidY()), Qt::ControlModifier);
    f.Mouse(QEvent::MouseButtonRelease, QPoint(plot.left() + 200, f.MidY()), Qt::ControlModifier);
    EXPECT_EQ(f.V().MouseTool(), 2);
    EXPECT_EQ(f.V().Xmax - f.V().Xmin, span);
    // Dragging to the left shows later times, so Xmin grows. Multiplying before dividing keeps the
    // fraction of a microsecond per pixel that span / width would lose.
    EXPECT_EQ(f.V().Xmin, xmin + 100 * span / plot.width());
}

TEST(GraphNav, ShiftDragSelectsAndReturnsToTheZoomTool)
{
    NavFixture f;
    const QRect plot = f.Plot();
    f.Mouse(QEvent::MouseButtonPress, QPoint(plot.left() + 100, f.MidY()), Qt::ShiftModifier);
    EXPECT_EQ(f.V().MouseTool(), 3);
    f.Mouse(QEvent::MouseMove, QPoint(plot.left() + 300, f.MidY()), Qt::ShiftModifier);
    f.Mouse(QEvent::MouseButtonRelease, QPoint(plot.left() + 300, f.MidY()), Qt::ShiftModifier);
    EXPECT_EQ(f.V().MouseTool(), 2);
    // As the range is unchanged, the scale read below is still the one the release was mapped
    // with.
    EXPECT_EQ(f.V().Xmax, 1000000); // no zoom
    // the cursor stands on the record nearest the release (rows every 1000 µs)
    EXPECT_EQ(f.V().Cursor().Time(), nearestRow(f.V().Scale.TimeAt(plot.left() + 300)));
}

TEST(GraphNav, ShortDragIsAClick)
{
    NavFixture f;
    const QRect plot = f.Plot();
    const int x = plot.left() + 200;
    const size_t stack = f.V().BackStack.size();
    // A move of a hundredth of the plot width is too short for a zoom; the cursor goes to where
    // the button was released, not to where it was pressed.
    f.Drag(QPoint(x, f.MidY()), QPoint(x + plot.width() / 100, f.MidY()));
    EXPECT_EQ(f.V().Xmin, 0);
    EXPECT_EQ(f.V().Xmax, 1000000);
    EXPECT_EQ(f.V().Cursor().Time(), nearestRow(f.V().Scale.TimeAt(x + plot.width() / 100)));
    EXPECT_EQ(f.V().BackStack.size(), stack + 2); // the press and the release
}

TEST(GraphNav, CentringInsideAndNearTheEnds)
{
    NavFixture f;
    f.V().SetRange(400000, 500000, 0, 5, true, false, true);
    f.V().DoRRealCenterScroll(450000);
    EXPECT_EQ(f.V().Xmin, 400000);
    // A time outside the window becomes its centre with the span kept: 700000 less and plus 50000.
    // Near an end the window is shifted instead, so 10000 gives 0 to 100000 and not -40000 to
    // 60000.
    f.V().DoRRealCenterScroll(700000);
    EXPECT_EQ(f.V().Xmin, 650000);
    EXPECT_EQ(f.V().Xmax, 750000);
    f.V().DoRRealCenterScroll(10000);
    EXPECT_EQ(f.V().Xmin, 0);
    EXPECT_EQ(f.V().Xmax, 100000);
    f.V().DoRRealCenterScroll(995000);
    EXPECT_EQ(f.V().Xmin, 900000);
    EXPECT_EQ(f.V().Xmax, 1000000);
}

TEST(GraphNav, BackStack)
{
    NavFixture f;
    f.V().BackStack.clear();
    f.V().DoBack(); // empty: nothing
    EXPECT_EQ(f.V().Xmax, 1000000);
    f.V().Zoomed = true;
    for (int i = 0; i < 11; ++i)
        f.V().SetRange(i * 1000, i * 1000 + 50000, 0, 5, true, false, true);
    // Each SetRange pushes the window it leaves, so eleven calls push the full range and then the
    // windows of i = 0 to 9. The limit of ten drops the oldest, and Back from i = 10 lands on i =
    // 9, at 9000.
    ASSERT_EQ(f.V().BackStack.size(), 10u);
    EXPECT_EQ(f.V().BackStack.front().xmax, 50000); // the full range went
    f.V().DoBack();
    EXPECT_EQ(f.V().Xmin, 9000);
    EXPECT_EQ(f.V().BackStack.size(), 9u);
    // Back to a full-range entry while not zoomed: the view stays, the cursor moves
    f.V().BackStack.clear();
    f.V().SetRMaxRange(true, false);
    f.V().SetRange(0, 1000000, 0, 5, true, false, false);
    f.V().Cursor().MoveToTime(123456, false, false);
    // This move, with its second argument true, supplies the one entry that Back takes, holding
    // the cursor place it left. The calls before it must push nothing, or the stack would not be
    // empty at the end.
    f.V().Cursor().MoveToTime(777, true, false);
    f.V().DoBack();
    EXPECT_EQ(f.V().Xmin, 0);
    EXPECT_EQ(f.V().Xmax, 1000000);
    EXPECT_EQ(f.V().Cursor().Time(), nearestRow(123456));
    EXPECT_TRUE(f.V().BackStack.empty());
}

TEST(GraphNav, KeysAndMouseTools)
{
    NavFixture f;
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::ControlModifier);
    QApplication::sendEvent(f.View.get(), &home);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(f.View.get(), &end);
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(f.View.get(), &plain);
    // One call each: End without Ctrl must not reach the host.
    EXPECT_EQ(f.Host.Home, 1);
    EXPECT_EQ(f.Host.End, 1);
    // Tools run from 1 to 3; a number outside that returns 0 and leaves the current tool in place.
    EXPECT_EQ(f.V().SetMouseTool(4), 0);
    EXPECT_EQ(f.V().SetMouseTool(0), 0);
    EXPECT_EQ(f.V().MouseTool(), 2);
    EXPECT_EQ(f.V().SetMouseTool(3), 1);
    EXPECT_EQ(f.V().MouseTool(), 3);
}

TEST(GraphNav, BlinkRepaintsButNotWhileDragging)
{
    NavFixture f;
    f.V().show();
    // The window has to be exposed before paints are counted, since a hidden widget is not
    // repainted.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.View.get()));
    const int paints = f.V().PaintCount();
    f.V().tick();
    // The count is checked without running the event loop, so tick() has to paint before it
    // returns.
    EXPECT_EQ(f.V().PaintCount(), paints + 1);
    EXPECT_EQ(f.V().BlinkPhase(), 0); // every paint ends in phase 0
    f.Mouse(QEvent::MouseButtonPress, QPoint(f.Plot().left() + 10, f.MidY()));
    // Counted after the press, so that a repaint caused by the press itself is not taken for one
    // by tick().
    const int dragging = f.V().PaintCount();
    f.V().tick();
    EXPECT_EQ(f.V().PaintCount(), dragging);
    f.Mouse(QEvent::MouseButtonRelease, QPoint(f.Plot().left() + 10, f.MidY()));
}

} // namespace
