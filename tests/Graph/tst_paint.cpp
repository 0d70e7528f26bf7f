// What a paint draws, checked on the pixels of the rendered view.
#include "GraphTestUtil.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace
{

// Thread lines in plain colours: red, green, blue.
class GraphPaint : public ::testing::Test
{
protected:
    // The palette is a global shared with other tests, so SetUp keeps the old one here and
    // TearDown puts it back, also after a failed assertion.
    QList<QColor> Saved;
    void SetUp() override
    {
        Saved = PrefGlobal::ColorsList;
        PrefGlobal::ColorsList = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    }
    void TearDown() override { PrefGlobal::ColorsList = Saved; }
};

bool reddish(QRgb c)
{
    // The limits leave space for blended pixels at the edge of a line: (120, 60, 60) still counts
    // as red, (100, 0, 0) does not.
    return qRed(c) > 110 && qGreen(c) < 70 && qBlue(c) < 70;
}
bool background(QRgb c)
{
    // An exact match, unlike reddish: a pixel with a slight tint from a line or marker is no
    // longer background. Building the QColor from a QRgb drops the alpha.
    return QColor(c) == PrefGlobal::GraphBackBrush;
}

// One thread at depth 1 from 0 to 10000 µs with a row every 1000 µs.
GraphTablePtr flatTable()
{
    std::vector<GraphRow> rows;
    // Eleven rows, so row i stands at i * 1000 µs; the tests below turn row numbers into times
    // this way. Nest 0 is drawn at depth 1.
    for (int i = 0; i <= 10; ++i)
        rows.push_back({1, i * 1000, 0});
    return makeGraphTable(rows);
}

TEST_F(GraphPaint, BackgroundCorners)
{
    GraphFixture f(flatTable());
    // With radius 0 the picture is background right into its corner. With radius 8 the corner
    // pixel is cut away, while (8, 8) and the middle of the top edge lie inside the frame and stay
    // background.
    f.View->SetFrameRadius(0);
    EXPECT_TRUE(background(f.Picture().pixel(0, 0)));
    f.View->SetFrameRadius(8);
    const QImage rounded = f.Picture();
    EXPECT_FALSE(background(rounded.pixel(0, 0)));
    EXPECT_TRUE(background(rounded.pixel(8, 8)));
    EXPECT_TRUE(background(rounded.pixel(rounded.width() / 2, 1)));
}

TEST_F(GraphPaint, ThreadColourAtItsPoints)
{
    GraphFixture f(flatTable());
    const QImage image = f.Picture();
    const GraphScale& s = f.View->Scale;
    // the hold line at depth 1 between two rows
    EXPECT_TRUE(reddish(image.pixel(s.X(3100), s.Y(1))));
    // nothing above it
    EXPECT_TRUE(background(image.pixel(s.X(3100), s.Y(1) - 10)));
}

TEST_F(GraphPaint, DashedStepBackGapDotAndStartTriangle)
{
    // back 50 µs (dashed), then forward 20000 µs (a gap)
    GraphFixture f(makeGraphTable({{1, 1000, 0}, {1, 950, 0}, {1, 20950, 0}}));
    // The narrow range spreads the 50 µs step over a quarter of the plot width, enough pixels to
    // count dashes in.
    f.View->SetRange(900, 1100, 0, 3, true, false, false);
    QImage image = f.Picture();
    // A reference to the scale of the view, not a copy: after a later SetRange and paint it gives
    // the new positions.
    const GraphScale& s = f.View->Scale;
    int coloured = 0, gaps = 0;
    // Five pixels at both ends are left out to keep clear of the point markers. A solid line would
    // leave gaps at 0 and a missing one would leave coloured at 0, so both counts have to be above
    // 10.
    for (int x = s.X(950) + 5; x < s.X(1000) - 5; ++x)
        (reddish(image.pixel(x, s.Y(1))) ? coloured : gaps) += 1;
    EXPECT_GT(coloured, 10);
    EXPECT_GT(gaps, 10);

    // the first point: a triangle on the bottom edge, left of the step line
    const int x0 = s.X(1000), y0 = s.Y(0);
    // y0 stays usable because the depth range is again 0 to 3. The time range has changed, so the
    // x position is computed anew as tx.
    f.View->SetRange(0, 2000, 0, 3, true, false, false);
    image = f.Picture();
    const int tx = f.View->Scale.X(1000);
    // Two pixels left of the point is inside the triangle and six pixels left is past it, which
    // bounds its width near the bottom edge.
    EXPECT_TRUE(reddish(image.pixel(tx - 2, y0 - 1)));
    EXPECT_TRUE(background(image.pixel(tx - 6, y0 - 1)));
    (void)x0;

    // the gap point gets a filled dot, a line point only a ring
    f.View->SetRange(0, 40000, 0, 3, true, false, false);
    image = f.Picture();
    const GraphScale& w = f.View->Scale;
    // Two pixels up and left of the centre is inside a filled dot but off the horizontal line
    // through the point.
    EXPECT_TRUE(reddish(image.pixel(w.X(20950) - 2, w.Y(1) - 2)));
    const std::vector<std::string> drawn = dumpDrawn(*f.View);
    // Rows count from 0, so the third record is row 2, and as the last one in time it ends the
    // drawn list.
    EXPECT_EQ(drawn.back(), std::to_string(w.X(20950)) + "," + std::to_string(w.Y(1)) + " row 2 kind 0");
}

TEST_F(GraphPaint, CursorBlinks)
{
    GraphFixture f(flatTable());
    f.Picture();
    const GraphScale& s = f.View->Scale;
    // 4500 falls between two rows, and the probe five pixels below the plot top is far from the
    // thread line at depth 1, so the cursor alone can colour that pixel.
    f.View->SetHereCurrentValue(4500, false, false);
    f.View->SetBlinkPhase(0);
    const int x = s.X(4500), y = s.Plot.top() + 5;
    QImage shown = f.Picture();
    EXPECT_GT(qRed(shown.pixel(x, y)), 140);
    EXPECT_GT(qBlue(shown.pixel(x, y)), 140);
    // Phase 0 shows the cursor and phase 2 hides it; the same pixel must then be plain background
    // again.
    f.View->SetBlinkPhase(2);
    QImage hidden = f.Picture();
    EXPECT_TRUE(background(hidden.pixel(x, y)));
}

TEST_F(GraphPaint, BookmarksAndALabelLeftOut)
{
    GraphTablePtr table = flatTable();
    // Bookmarks are set by row number. Rows 2, 3 and 8 of the flat table stand at 2000, 3000 and
    // 8000 µs, the times probed below.
    table->BookmarkSet(2, true);
    table->BookmarkSet(3, true);
    table->BookmarkSet(8, true);
    GraphFixture f(std::move(table), 800, 400);
    f.Picture();
    const GraphScale& s = f.View->Scale;
    // rows 2 and 3 stand about 70 pixels apart: too close for two labels
    ASSERT_GT(s.X(3000) - s.X(2000), 9);
    const QImage image = f.Picture();
    const QColor magenta(255, 0, 255);
    const int top = s.Plot.top();
    // Inside the plot the three bookmark lines are alike; the difference between a labelled and an
    // unlabelled one shows above the plot top, at top - 3.
    for (int t : {2000, 3000, 8000})
        EXPECT_EQ(QColor(image.pixel(s.X(t), top + 5)), magenta) << t;
    EXPECT_EQ(QColor(image.pixel(s.X(2000), top - 3)), magenta); // line up to its label
    EXPECT_NE(QColor(image.pixel(s.X(3000), top - 3)), magenta); // no label, line from the plot top
    EXPECT_EQ(QColor(image.pixel(s.X(8000), top - 3)), magenta);
}

TEST_F(GraphPaint, SelectionBandClippedAtTheLeftEdge)
{
    GraphTablePtr table = flatTable();
    // Rows 1 to 4 cover 1000 to 4000 µs. The colour is 0xRRGGBB, so FF, 80 and 00 give the (255,
    // 128, 0) expected below.
    table->SelRangeSet(1, 4, true, 0x00FF8000);
    GraphFixture f(std::move(table));
    f.View->SetRange(2500, 10000, 0, 3, true, false, false);
    const QImage image = f.Picture();
    const GraphScale& s = f.View->Scale;
    const QColor orange(255, 128, 0);
    const int y = s.Plot.top() + 5;
    // The range starts at 2500, after the start of the selection, so the band has to begin right
    // at the left plot edge. Its right end is checked from both sides of 4000.
    EXPECT_EQ(QColor(image.pixel(s.Plot.left() + 1, y)), orange);
    EXPECT_EQ(QColor(image.pixel(s.X(4000) - 2, y)), orange);
    EXPECT_TRUE(background(image.pixel(s.X(4000) + 3, y)));
}

bool labelColoured(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) > 90 && qBlue(c) < 90;
}

int labelPixels(const QImage& image, const QRect& plot)
{
    int n = 0;
    // Starts four pixels below the plot so that its bottom edge is not counted, and runs to the
    // end of the image, where the X labels stand.
    for (int y = plot.bottom() + 4; y < image.height(); ++y)
        for (int x = plot.left(); x <= plot.right(); ++x)
            n += labelColoured(image.pixel(x, y));
    return n;
}

TEST_F(GraphPaint, LabelPassLowersGridXOnce)
{
    // that first paint left the X labels out; the next one draws them
    GraphTablePtr table = flatTable();
    FakeHost host;
    // The table and the host are declared before the view, so they are destroyed after it.
    QSimpleGraph view(*table, host);
    view.resize(500, 300);
    view.BuildFrom(nullptr);
    const QImage first = view.grab().toImage();
    EXPECT_EQ(labelPixels(first, view.Scale.Plot), 0);
    const int lowered = view.GridColumns();
    // The first paint lowers the column count instead of drawing labels. The second must draw them
    // and leave the count alone, since lowering it again would ask for yet another pass.
    EXPECT_LT(lowered, PrefGlobal::GraphGridX);
    EXPECT_GE(lowered, 2);
    const QImage second = view.grab().toImage();
    EXPECT_GT(labelPixels(second, view.Scale.Plot), 20);
    EXPECT_EQ(view.GridColumns(), lowered);
}

TEST_F(GraphPaint, NarrowViewDoesNotRepaintForEver)
{
    GraphFixture f(flatTable(), 120, 200);
    f.View->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.View.get()));
    // Counted from after the window is exposed, so the paints of showing it are left out. One
    // update may lead to a few follow-up paints, but a view that keeps asking for another would
    // pass 3 well within 300 ms.
    const int paints = f.View->PaintCount();
    f.View->update();
    QTest::qWait(300);
    EXPECT_LE(f.View->PaintCount() - paints, 3);
}

TEST_F(GraphPaint, DrawnPointList)
{
    GraphFixture f(makeGraphTable({{2, 0, 0}, {1, 1000, 1}, {1, 2000, 1, LEAVE}}));
    f.Picture();
    const GraphScale& s = f.View->Scale;
    // Builds an entry in the text form of dumpDrawn. The row with LEAVE is expected twice at 2000
    // µs, at depth 2 and at depth 1, as the line drops there.
    const auto line = [&](int64_t t, int64_t v, int row, int kind)
    {
        return std::to_string(s.X(t)) + "," + std::to_string(s.Y(v)) + " row " + std::to_string(row) +
               " kind " + std::to_string(kind);
    };
    // TID 1 first: its points 1..4, then TID 2's points 1 and 2 (point 0 of each is not listed)
    const std::vector<std::string> expected = {
        line(1000, 2, 1, 1), line(2000, 2, 2, 1), line(2000, 1, 2, 2), line(0, 1, 0, 1), line(1000, 1, 1, 2),
    };
    EXPECT_EQ(dumpDrawn(*f.View), expected);
}

TEST_F(GraphPaint, HiddenLineDrawsNothing)
{
    GraphFixture f(makeGraphTable({{1, 0, 0}, {2, 500, 2}, {1, 1000, 0}}));
    f.View->GetElement(1, false)->SetShow(false);
    const QImage image = f.Picture();
    const GraphScale& s = f.View->Scale;
    // 250 µs lies between rows 0 and 2 of thread 1, where its line at depth 1 would pass if it
    // were shown.
    EXPECT_FALSE(reddish(image.pixel(s.X(250), s.Y(1))));
    for (const CGraphDrawData::OnePointStruct& p : f.View->DrawnPoints)
        EXPECT_NE(p.row, 0);
    // its points stay in the index
    EXPECT_EQ(f.View->Points().SortedCount, 7);
}

TEST_F(GraphPaint, ErrorIcons)
{
    GraphFixture f(makeGraphTable({{1, 0, 0}, {1, 1000, 0, 0, 5}, {1, 2000, 0}}));
    QPixmap icon(16, 16);
    icon.fill(QColor(0, 255, 255));
    f.View->SetErrorIcon(icon);
    const GraphScale& s = f.View->Scale;
    // Painted once before the scale is used, so that the positions below come from a finished
    // layout.
    f.Picture();
    // Written as the corner of the icon plus a point inside it: 8 across and 4 down from (X - 7,
    // bottom - 20), which comes to X + 1 and bottom - 16.
    const QPoint inside(s.X(1000) - 7 + 8, s.Plot.bottom() - 20 + 4);
    EXPECT_EQ(QColor(f.Picture().pixel(inside)), QColor(0, 255, 255));
    f.Host.Prefs.ShowPresErrors = false;
    // The preference is changed behind the back of the view, so the view is told to update before
    // the second look.
    f.View->Rupdate();
    EXPECT_NE(QColor(f.Picture().pixel(inside)), QColor(0, 255, 255));
}

// Paint, wheel, drag and keys on graphs that give no usable range.
TEST_F(GraphPaint, DegenerateGraphsAndSizes)
{
    const std::vector<std::vector<GraphRow>> tables = {
        {},                                          // empty
        {{1, 5, 0}},                                 // one record: zero span
        {{1, 5, 65535}, {1, 6, 0}},                  // the deepest calls
        {{1, -5000, 0}, {2, (int64_t(1) << 51), 3}}, // negative and huge times
    };
    // Four tables in five sizes make 20 views, from a single pixel up to 4000 by 3000.
    const QSize sizes[] = {{1, 1}, {30, 20}, {120, 80}, {800, 400}, {4000, 3000}};
    for (const auto& rows : tables)
        for (const QSize& size : sizes)
        {
            GraphFixture f(makeGraphTable(rows), size.width(), size.height());
            QSimpleGraph& v = *f.View;
            // One wheel notch is 120, so this turns one forward, one back and one forward again.
            for (int delta : {120, -120, 120})
            {
                QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(&v, &e);
            }
            for (Qt::KeyboardModifiers mods :
                 {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
                  Qt::KeyboardModifiers(Qt::ControlModifier)})
            {
                // The drag runs from a third to 70% of the width. In the view one pixel wide both
                // ends fall into the same pixel.
                const QPointF a(size.width() / 3.0, size.height() / 2.0),
                    b(size.width() * 0.7, size.height() / 2.0);
                QMouseEvent press(QEvent::MouseButtonPress, a, a, a, Qt::LeftButton, Qt::LeftButton, mods);
                // As in real Qt events, a move names no button of its own but reports the left one
                // as held, and the release reports none held.
                QMouseEvent move(QEvent::MouseMove, b, b, b, Qt::NoButton, Qt::LeftButton, mods);
                QMouseEvent release(QEvent::MouseButtonRelease, b, b, b, Qt::LeftButton, Qt::NoButton, mods);
                QApplication::sendEvent(&v, &press);
                QApplication::sendEvent(&v, &move);
                QApplication::sendEvent(&v, &release);
            }
            v.DoBack();
            // The largest possible time, so that the limiting of the scroll is tried at the edge
            // of the integer range.
            v.DoRRealCenterScroll(INT64_MAX);
            v.GraphZoomOut();
            v.SetRMaxRange(true, true);
            // The picture's content is left open; what counts is that the steps above end and a
            // paint of the right size still comes out.
            const QImage image = f.Picture();
            EXPECT_EQ(image.size(), size);
        }
}

} // namespace
