// The overview slider's geometry as pure functions, and the slider widget's
// mouse over a view: 64-bit spans, spans narrower than the track, times
// below zero, the handle's minimum width and clamps, and the scroll a press
// or drag asks of the view.
#include "GraphSlider.h"
#include "GraphSliderGeometry.h"
#include "GraphTestUtil.h"
#include "PrefData.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cstdint>

TEST(SliderGeometry, TheTrackOfAWidgetWidth)
{
    const SliderTrack t = SliderTrackFor(806);
    EXPECT_EQ(5, t.L);
    EXPECT_EQ(0, t.T);
    EXPECT_EQ(800, t.R);
    EXPECT_EQ(14, t.B);
    EXPECT_EQ(796, t.Width());
    EXPECT_EQ(791, t.HandleStop());
}

TEST(SliderGeometry, PositionsAreMeasuredFromTheFullRangeStartIn64Bits)
{
    const struct
    {
        const char* Name;
        int64_t Min, Max;
        int Width;
        int64_t Time;
        double X;
    } cases[] = {
        {"span narrower than the track", 0, 100, 1000, 50, 500.0},
        {"a relative trace of 10 hours", 0, 36000000000LL, 1000, 18000000000LL, 500.0},
        {"past 2^31 us at the start", 3000000000LL, 3000001000LL, 100, 3000000500LL, 50.0},
        {"times below zero", -500, 500, 100, 0, 50.0},
        {"the full range's start", -500, 500, 100, -500, 0.0},
        {"a time before the start", 0, 1000, 100, -100, -10.0},
        {"the widest span", INT64_MIN, INT64_MAX, 1000, 0, 500.0},
    };
    for (const auto& c : cases)
    {
        const SliderScale s{c.Min, c.Max, c.Width};
        ASSERT_TRUE(s.Usable()) << c.Name;
        EXPECT_NEAR(c.X, s.X(c.Time), 1e-6 * c.Width) << c.Name;
        EXPECT_GT(s.UnitsPerPixel(), 0.0) << c.Name;
    }
}

TEST(SliderGeometry, AZeroSpanOrNoTrackIsNotUsable)
{
    for (const SliderScale s :
         {SliderScale{5, 5, 100}, SliderScale{0, 100, 0}, SliderScale{0, 100, -3}, SliderScale{100, 0, 100}})
    {
        EXPECT_FALSE(s.Usable());
        EXPECT_EQ(0.0, s.UnitsPerPixel());
        EXPECT_EQ(0.0, s.X(50));
        EXPECT_EQ(0, s.Travel(10));
    }
}

TEST(SliderGeometry, TheHandleOverTheVisibleWindow)
{
    const SliderTrack track = SliderTrackFor(110); // W = 100, stop 95
    const SliderScale scale{0, 1000, track.Width()};
    const struct
    {
        const char* Name;
        int64_t Xmin, Xmax;
        int Left, Right, Width;
    } cases[] = {
        {"a middle window", 200, 600, 20, 55, 35},          {"narrower than 10 pixels", 500, 520, 45, 55, 10},
        {"a narrow window at the start", 0, 10, 0, 10, 10}, {"at the very start", 0, 400, 0, 35, 35},
        {"at the very end", 600, 1000, 60, 95, 35},         {"the full range", 0, 1000, 0, 95, 95},
        {"a window past the end", 900, 1400, 50, 95, 45},
    };
    for (const auto& c : cases)
    {
        const SliderHandle h = SliderHandleFor(scale, track, c.Xmin, c.Xmax);
        EXPECT_EQ(c.Left, h.Left) << c.Name;
        EXPECT_EQ(c.Right, h.Right) << c.Name;
        EXPECT_EQ(c.Width, h.Width) << c.Name;
    }
}

TEST(SliderGeometry, APressCentresTheHandleAndTravelIsTimeInMicroseconds)
{
    const SliderTrack track = SliderTrackFor(110);
    const SliderScale scale{-1000, 1000, track.Width()}; // 20 us per pixel
    const SliderHandle h = SliderHandleFor(scale, track, -1000, -200);
    EXPECT_EQ(0, h.Left);
    EXPECT_EQ(35, h.Width);
    const int left = SliderCentredLeft(h, track, 50);
    EXPECT_EQ(30, left) << "the drawn handle (width + L) centred under x";
    EXPECT_EQ(600, scale.Travel(left - h.Left));
    EXPECT_EQ(-600, scale.Travel(h.Left - left));
    // while zoomed to less than one track pixel the travel still moves
    const SliderScale wide{0, 1000000, 100};
    EXPECT_EQ(10000, wide.Travel(1));
    const SliderHandle tiny = SliderHandleFor(wide, track, 500000, 500001);
    EXPECT_EQ(10, tiny.Width);
    EXPECT_EQ(45, tiny.Left);
}

namespace
{
void mouse(QWidget& w, QEvent::Type type, int x, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(x, 7), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &event);
}
} // namespace

TEST(SliderWidget, PressDragAndReleaseScrollTheViewByThePointersTravel)
{
    // one thread from time 0 to 100,000: a track of 1000 pixels, 100 us each
    std::vector<GraphRow> rows;
    for (int64_t t = 0; t <= 100000; t += 1000)
        rows.push_back({7, t, static_cast<int>(t / 1000 % 3)});
    GraphFixture f(makeGraphTable(rows));
    QSimpleGraph& view = *f.View;
    view.SetRange(0, 20000, view.MaxYmin, view.MaxYmax, false, false, false);
    GraphSlider slider(view.MaxXmin, view.MaxXmax, &view);
    slider.resize(1010, 15);
    slider.TakeFromGraph();
    ASSERT_EQ(1000, slider.Track().Width());
    EXPECT_EQ(0, slider.Handle().Left);
    EXPECT_EQ(195, slider.Handle().Width);

    // the press at track x 500 (widget x 505) centres the handle there
    mouse(slider, QEvent::MouseButtonPress, 505, Qt::LeftButton);
    EXPECT_TRUE(slider.Pressed());
    EXPECT_EQ(500 - 100, slider.Handle().Left);
    EXPECT_EQ(400 * 100, view.Xmin);
    EXPECT_EQ(400 * 100 + 20000, view.Xmax);
    // a drag of 50 pixels moves the view by 5,000 us
    mouse(slider, QEvent::MouseMove, 555, Qt::LeftButton);
    EXPECT_EQ(450, slider.Handle().Left);
    EXPECT_EQ(45000, view.Xmin);
    // a move without the button scrolls nothing
    mouse(slider, QEvent::MouseMove, 700, Qt::NoButton);
    EXPECT_EQ(45000, view.Xmin);
    // the release: the next paint takes the handle from the view again
    mouse(slider, QEvent::MouseButtonRelease, 700, Qt::NoButton);
    EXPECT_FALSE(slider.Pressed());
    view.SetRange(10050, 30050, view.MaxYmin, view.MaxYmax, false, false, false);
    slider.TakeFromGraph();
    EXPECT_EQ(100, slider.Handle().Left) << "snapped to the exact window";
}

TEST(SliderWidget, AnEmptyGraphDrawsTheTrackAloneAndScrollsNothing)
{
    GraphFixture f(makeGraphTable({}));
    GraphSlider slider(0, 0, f.View.get());
    slider.resize(300, 15);
    mouse(slider, QEvent::MouseButtonPress, 100, Qt::LeftButton);
    mouse(slider, QEvent::MouseMove, 200, Qt::LeftButton);
    mouse(slider, QEvent::MouseButtonRelease, 200, Qt::NoButton);
    const QImage picture = slider.grab().toImage();
    EXPECT_FALSE(slider.Pressed());
    EXPECT_EQ(QColor(PrefGlobal::GraphSliderBackgroundColor).rgb(), picture.pixel(150, 7));
}

TEST(SliderWidget, MarksAreDrawnAtTheirColumnsAndFollowChangesOfTheTable)
{
    // one thread from time 0 to 100,000 (rows 0..100, 1,000 us apart): a
    // track of 1000 pixels, 10 pixels a row
    std::vector<GraphRow> rows;
    for (int64_t t = 0; t <= 100000; t += 1000)
        rows.push_back({7, t, 1});
    GraphFixture f(makeGraphTable(rows));
    QSimpleGraph& view = *f.View;
    view.SetRange(0, 30000, view.MaxYmin, view.MaxYmax, false, false, false);
    view.SetBlinkPhase(2); // no cursor over the marks
    GraphSlider slider(view.MaxXmin, view.MaxXmax, &view);
    slider.resize(1010, 15);
    TqTable& table = *f.Table;
    table.BookmarkSet(50, true);
    table.SelRangeSet(70, 80, true, 0x0000FFu);
    const QRgb magenta = QColor(Qt::magenta).rgb();
    const QRgb blue = QColor(0, 0, 255).rgb();
    const QRgb track = QColor(PrefGlobal::GraphSliderBackgroundColor).rgb();
    QImage picture = slider.grab().toImage();
    const int L = 5;
    EXPECT_EQ(magenta, picture.pixel(L + 500, 7)) << "the bookmark's block";
    EXPECT_EQ(magenta, picture.pixel(L + 497, 5));
    EXPECT_EQ(magenta, picture.pixel(L + 503, 9));
    EXPECT_EQ(track, picture.pixel(L + 505, 7));
    EXPECT_EQ(blue, picture.pixel(L + 750, 12)) << "the selection strip";
    EXPECT_EQ(track, picture.pixel(L + 650, 12));
    EXPECT_EQ(QColor(view.LabelColor()).rgb(), picture.pixel(L + 100, 5)) << "the handle";

    // a change of the marks is seen by the next paint
    table.BookmarkSet(20, true);
    table.SelRangeSet(70, 80, false, 0);
    picture = slider.grab().toImage();
    EXPECT_EQ(magenta, picture.pixel(L + 200, 7));
    EXPECT_EQ(track, picture.pixel(L + 750, 12));
    // enough marks to read the rows' times once, and a move of time zero as
    // the table tab makes it
    for (int row = 1; row < 10; ++row)
        table.BookmarkSet(row, true);
    picture = slider.grab().toImage();
    EXPECT_EQ(magenta, picture.pixel(L + 90, 7));
    table.NormalizeTimeOn(ViewIndex(50));
    view.RecalculateTime(50000);
    picture = slider.grab().toImage();
    EXPECT_EQ(magenta, picture.pixel(L + 200, 7)) << "the marks keep their place on the track";
    EXPECT_EQ(magenta, picture.pixel(L + 90, 7));
    EXPECT_NE(magenta, picture.pixel(L + 120, 7));
    EXPECT_EQ(-50000, slider.MaxXmin);
}
