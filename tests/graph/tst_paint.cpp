// What a paint draws, checked on the pixels of the rendered view.
#include "GraphCursor.h"
#include "GraphTestUtil.h"
#include "ViewChecks.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>

namespace
{

// Thread lines in plain colours: red, green, blue.
class GraphPaint : public ::testing::Test
{
protected:
    // ColorsList is global to the process, so the palette found in SetUp is kept here and put back
    // in TearDown; otherwise tests of other suites in the same run would draw in these three
    // colours.
    QList<QColor> Saved;
    void SetUp() override
    {
        Saved = PrefGlobal::ColorsList;
        PrefGlobal::ColorsList = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    }
    void TearDown() override { PrefGlobal::ColorsList = Saved; }
};

// The limits let a darkened red through, down to 111 of 255, while white or magenta fail on green
// or blue.
bool reddish(QRgb c)
{
    return qRed(c) > 110 && qGreen(c) < 70 && qBlue(c) < 70;
}
// An exact match with no tolerance, so a pixel blended even slightly with a line or a label does
// not count as background. QColor(QRgb) ignores the alpha.
bool background(QRgb c)
{
    return QColor(c) == PrefGlobal::GraphBackBrush;
}

// One thread at depth 1 from 0 to 10000 µs with a row every 1000 µs.
TablePtr flatTable()
{
    std::vector<GraphRow> rows;
    // The bound is inclusive and gives eleven rows. Row i has time i * 1000, which lets the tests
    // below go from a row number to a time: row 2 is at 2000.
    for (int i = 0; i <= 10; ++i)
        rows.push_back({1, i * 1000, 0});
    return makeGraphTable(rows);
}

TEST_F(GraphPaint, BackgroundCorners)
{
    GraphFixture f(flatTable());
    f.View->SetFrameRadius(0);
    EXPECT_TRUE(background(f.Picture().pixel(0, 0)));
    f.View->SetFrameRadius(8);
    const QImage rounded = f.Picture();
    EXPECT_FALSE(background(rounded.pixel(0, 0)));
    // With radius 8 this is the centre of the corner's arc, well inside the view. Together with
    // the top middle pixel below it shows that the rounding cuts the corner alone and not the
    // whole edge.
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

// One table seen through three windows: a narrow one for the dashes, a wider one for the start
// triangle and the widest for the dot after the gap. Each SetRange is followed by a Picture before
// pixels or positions are read.
TEST_F(GraphPaint, DashedStepBackGapDotAndStartTriangle)
{
    // back 50 µs (dashed), then forward 20000 µs (a gap)
    GraphFixture f(makeGraphTable({{1, 1000, 0}, {1, 950, 0}, {1, 20950, 0}}));
    f.View->SetRange(900, 1100, 0, 3, true, false, false);
    QImage image = f.Picture();
    const GraphScale& s = f.View->Scale;
    int coloured = 0, gaps = 0;
    // Five pixels are left out at each end to keep the marks of the two points out of the count. A
    // solid line would leave gaps at 0 and a missing line would leave coloured at 0, so both must
    // pass 10.
    for (int x = s.X(950) + 5; x < s.X(1000) - 5; ++x)
        (reddish(image.pixel(x, s.Y(1))) ? coloured : gaps) += 1;
    EXPECT_GT(coloured, 10);
    EXPECT_GT(gaps, 10);

    // the first point: a triangle on the bottom edge, left of the step line
    const int x0 = s.X(1000), y0 = s.Y(0);
    // Both windows span 0 to 3 vertically, so y0 from the earlier one still marks the bottom edge.
    // Only the x position has to be taken again, because the time scale changed.
    f.View->SetRange(0, 2000, 0, 3, true, false, false);
    image = f.Picture();
    const int tx = f.View->Scale.X(1000);
    // The two pixels bound the triangle's reach to the left: 2 pixels out is still filled, 6
    // pixels out is not.
    EXPECT_TRUE(reddish(image.pixel(tx - 2, y0 - 1)));
    EXPECT_TRUE(background(image.pixel(tx - 6, y0 - 1)));
    (void)x0;

    // the gap point gets a filled dot, a line point only a ring
    f.View->SetRange(0, 40000, 0, 3, true, false, false);
    image = f.Picture();
    const GraphScale& w = f.View->Scale;
    // Two pixels left and two up is off the point itself, so it is the fill of the dot that gets
    // tested.
    EXPECT_TRUE(reddish(image.pixel(w.X(20950) - 2, w.Y(1) - 2)));
    const std::vector<std::string> drawn = dumpDrawn(*f.View);
    EXPECT_EQ(drawn.back(), std::to_string(w.X(20950)) + "," + std::to_string(w.Y(1)) + " row 2 kind 0");
}

TEST_F(GraphPaint, CursorBlinks)
{
    GraphFixture f(flatTable());
    f.Picture();
    const GraphScale& s = f.View->Scale;
    // The requested 3200 is not a record's time. The column to test is therefore read back from
    // Cursor().Time() below; X(3200) would be beside the drawn cursor.
    f.View->Cursor().MoveToTime(3200, false, false); // the row at 3000, off the grid
    f.View->SetBlinkPhase(0);
    // the cursor stands on the record nearest the time
    const int x = s.X(f.View->Cursor().Time()), y = s.Plot.top() + 5;
    QImage shown = f.Picture();
    EXPECT_GT(qRed(shown.pixel(x, y)), 140);
    EXPECT_GT(qBlue(shown.pixel(x, y)), 140);
    // The same pixel has to turn into background in this phase, which proves that the colour seen
    // in phase 0 came from the cursor and from nothing else at that place.
    f.View->SetBlinkPhase(2);
    QImage hidden = f.Picture();
    EXPECT_TRUE(background(hidden.pixel(x, y)));
}

TEST_F(GraphPaint, BookmarksAndALabelLeftOut)
{
    TablePtr table = flatTable();
    table->BookmarkSet(2, true);
    table->BookmarkSet(3, true);
    table->BookmarkSet(8, true);
    GraphFixture f(std::move(table), 800, 400);
    // The data end at 10000 but the window runs to 40000, which squeezes the rows: in a view 800
    // pixels wide, 1000 µs take less than 20 pixels. That is what leaves too little room for the
    // label of row 3.
    f.View->SetRange(0, 40000, 0, 3, true, false, false);
    f.Picture();
    const GraphScale& s = f.View->Scale;
    // rows 2 and 3 stand further apart than 9 pixels, closer than a label is wide
    const int labelWidth = QFontMetrics(f.View->LabelFont).horizontalAdvance(QSimpleGraph::TimeLabel(2000));
    // Label width depends on the font of the machine. These three conditions are asserted first,
    // so that an unsuitable font stops the test here instead of showing up as a wrong pixel
    // further down.
    ASSERT_GT(s.X(3000) - s.X(2000), 9);
    ASSERT_LT(s.X(3000) - s.X(2000), labelWidth / 2);
    ASSERT_GT(s.X(8000) - s.X(2000), labelWidth + 2);
    const QImage image = f.Picture();
    const QColor magenta(255, 0, 255);
    const int top = s.Plot.top();
    for (int t : {2000, 3000, 8000})
        EXPECT_EQ(QColor(image.pixel(s.X(t), top + 5)), magenta) << t;
    EXPECT_EQ(QColor(image.pixel(s.X(2000), top - 3)), magenta); // line up to its label
    EXPECT_NE(QColor(image.pixel(s.X(3000), top - 3)), magenta); // no label, line from the plot top
    EXPECT_EQ(QColor(image.pixel(s.X(8000), top - 3)), magenta);
}

TEST_F(GraphPaint, SelectionBandClippedAtTheLeftEdge)
{
    TablePtr table = flatTable();
    // Rows 1 to 4 stand for times 1000 to 4000. The colour is read as RRGGBB: FF, 80, 00 is the
    // orange (255, 128, 0) expected below.
    table->SelRangeSet(1, 4, true, 0x00FF8000);
    GraphFixture f(std::move(table));
    // The window starts at 2500, between the band's ends, so the band has to begin at the plot's
    // left edge even though its first row is out of view.
    f.View->SetRange(2500, 10000, 0, 3, true, false, false);
    const QImage image = f.Picture();
    const GraphScale& s = f.View->Scale;
    const QColor orange(255, 128, 0);
    const int y = s.Plot.top() + 5;
    EXPECT_EQ(QColor(image.pixel(s.Plot.left() + 1, y)), orange);
    EXPECT_EQ(QColor(image.pixel(s.X(4000) - 2, y)), orange);
    EXPECT_TRUE(background(image.pixel(s.X(4000) + 3, y)));
}

// Green must exceed 90, which keeps the pure red thread line from being taken for a label.
bool labelColoured(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) > 90 && qBlue(c) < 90;
}

// Counts in the strip below the plot, over the plot's own columns, so labels to its left do not
// add to the result. If the plot reaches the bottom of the image the loop never runs and the count
// is 0.
int labelPixels(const QImage& image, const QRect& plot)
{
    int n = 0;
    for (int y = plot.bottom() + 4; y < image.height(); ++y)
        for (int x = plot.left(); x <= plot.right(); ++x)
            n += labelColoured(image.pixel(x, y));
    return n;
}

TEST_F(GraphPaint, LabelPassLowersGridXOnce)
{
    // that first paint left the X labels out; the next one draws them
    TablePtr table = flatTable();
    FakeHost host;
    // The view is given the table and the host by reference; both are declared before it and so
    // outlive it.
    QSimpleGraph view(*table, host);
    view.resize(500, 300);
    view.BuildFrom(nullptr);
    // each paint that lowers GridX leaves the X labels out; then they fit
    int columns = view.GridColumns();
    QImage image = view.grab().toImage();
    int paints = 1;
    // Goes on as long as the last paint lowered the column count. If the counts run, say, 10, 7,
    // 7, the first paint lowers to 7, the second keeps it and the loop ends with paints at 2. The
    // limit of 8 turns endless lowering into a failed check instead of a hang.
    for (; view.GridColumns() < columns && paints < 8; ++paints)
    {
        EXPECT_EQ(labelPixels(image, view.Scale.Plot), 0);
        columns = view.GridColumns();
        image = view.grab().toImage();
    }
    EXPECT_GT(paints, 1);
    EXPECT_LT(paints, 8);
    EXPECT_LT(view.GridColumns(), PrefGlobal::GraphGridX);
    EXPECT_GE(view.GridColumns(), 2);
    EXPECT_GT(labelPixels(image, view.Scale.Plot), 20);
    // One more paint must leave the count alone, which shows that the lowering has settled.
    view.grab();
    EXPECT_EQ(view.GridColumns(), columns);
}

TEST_F(GraphPaint, NarrowViewDoesNotRepaintForEver)
{
    GraphFixture f(flatTable(), 120, 200);
    f.View->show();
    // A widget that is not on screen gets no paint from update(), so the window must be exposed
    // before the count is taken as a baseline.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.View.get()));
    const int paints = f.View->PaintCount();
    f.View->update();
    // A paint that asks for the next one is painted again at each turn of
    // the event loop, however fast or slow the machine: turns are counted,
    // not waited for.
    for (int turn = 0; turn < 30; ++turn)
        QCoreApplication::processEvents();
    EXPECT_GE(f.View->PaintCount() - paints, 1) << "the update was painted";
    // The small allowance covers a few follow-up paints. A view that asks for a new paint in each
    // paint would come to about one per turn, far above 3.
    EXPECT_LE(f.View->PaintCount() - paints, 3);
}

TEST_F(GraphPaint, DrawnPointList)
{
    // The expected values show two rules. A row at depth 1 is plotted at value 2, one above its
    // depth. TID 2 owns row 0 alone, yet its line ends in a point with row 1 and time 1000, the
    // row where TID 1 takes over.
    GraphFixture f(makeGraphTable({{2, 0, 0}, {1, 1000, 1}, {1, 2000, 1, LEAVE}}));
    f.Picture();
    const GraphScale& s = f.View->Scale;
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
    EXPECT_FALSE(reddish(image.pixel(s.X(250), s.Y(1))));
    // Row 0 is the one to look for because it belongs to the hidden TID 1 alone. Row 2 would prove
    // nothing: the line of TID 2 can end there, as a line ends at the next thread's row in
    // DrawnPointList.
    for (const CGraphDrawData::OnePointStruct& p : f.View->DrawnPoints)
        EXPECT_NE(p.row, 0);
    // its points stay in the index
    EXPECT_EQ(f.View->Points().SortedCount, 7);
}

TEST_F(GraphPaint, ErrorIcons)
{
    // The last field gives row 1 an error number; the other two rows have none.
    GraphFixture f(makeGraphTable({{1, 0, 0}, {1, 1000, 0, 0, 5}, {1, 2000, 0}}));
    QPixmap icon(16, 16);
    icon.fill(QColor(0, 255, 255));
    f.View->SetErrorIcon(icon);
    // Bound before the first paint but read after it: being a reference, s shows the scale as it
    // is at the time of use.
    const GraphScale& s = f.View->Scale;
    f.Picture();
    // The icon's left edge is expected 7 pixels left of the row's column and its top 20 above the
    // plot's bottom. Adding 8 and 4 lands inside the 16 by 16 square.
    const QPoint inside(s.X(1000) - 7 + 8, s.Plot.bottom() - 20 + 4);
    EXPECT_EQ(QColor(f.Picture().pixel(inside)), QColor(0, 255, 255));
    f.Host.Prefs.ShowPresErrors = false;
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
    const QSize sizes[] = {{1, 1}, {30, 20}, {120, 80}, {800, 400}, {4000, 3000}};
    for (const auto& rows : tables)
        for (const QSize& size : sizes)
        {
            SCOPED_TRACE(std::to_string(rows.size()) + " rows at " + std::to_string(size.width()) + "x" +
                         std::to_string(size.height()));
            GraphFixture f(makeGraphTable(rows), size.width(), size.height());
            QSimpleGraph& v = *f.View;
            ViewSteps steps(v);
            for (int delta : {120, -120, 120})
                steps.Step("wheel " + std::to_string(delta),
                           [&]
                           {
                               // The position (5, 5) lies outside the 1x1 view. sendEvent delivers
                               // the event directly, so the handler still gets a point beyond the
                               // widget.
                               QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta),
                                             Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                               QApplication::sendEvent(&v, &e);
                           });
            for (Qt::KeyboardModifiers mods :
                 {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
                  Qt::KeyboardModifiers(Qt::ControlModifier)})
                steps.Step("drag with modifiers " + std::to_string(int(mods)),
                           [&]
                           {
                               // The drag scales with the view: from 0.33 to 0.7 in the 1x1 view,
                               // less than a pixel, and from about 1333 to 2800 in the widest.
                               const QPointF a(size.width() / 3.0, size.height() / 2.0),
                                   b(size.width() * 0.7, size.height() / 2.0);
                               QMouseEvent press(QEvent::MouseButtonPress, a, a, a, Qt::LeftButton,
                                                 Qt::LeftButton, mods);
                               // As in real Qt events, a move names no button of its own and lists
                               // the held one in the second argument, while the release below no
                               // longer lists it.
                               QMouseEvent move(QEvent::MouseMove, b, b, b, Qt::NoButton, Qt::LeftButton,
                                                mods);
                               QMouseEvent release(QEvent::MouseButtonRelease, b, b, b, Qt::LeftButton,
                                                   Qt::NoButton, mods);
                               QApplication::sendEvent(&v, &press);
                               QApplication::sendEvent(&v, &move);
                               QApplication::sendEvent(&v, &release);
                           });
            steps.Step("double click",
                       [&]
                       {
                           const QPointF mid(size.width() / 2.0, size.height() / 2.0);
                           QMouseEvent twice(QEvent::MouseButtonDblClick, mid, mid, mid, Qt::LeftButton,
                                             Qt::LeftButton, Qt::NoModifier);
                           QApplication::sendEvent(&v, &twice);
                       });
            steps.Step("keys",
                       [&]
                       {
                           for (int key : {int(Qt::Key_Home), int(Qt::Key_End), int(Qt::Key_A)})
                           {
                               QKeyEvent k(QEvent::KeyPress, key, Qt::ControlModifier);
                               QApplication::sendEvent(&v, &k);
                           }
                       });
            // Each key must reach the host exactly once, even for the empty table and the smallest
            // view.
            EXPECT_EQ(f.Host.Home, 1);
            EXPECT_EQ(f.Host.End, 1);
            steps.Back();
            // The largest 64-bit time: half a window added to it would overflow, so this tries the
            // limits of the scroll arithmetic.
            steps.Step("centre on the latest time", [&] { v.DoRRealCenterScroll(INT64_MAX); });
            steps.Step("zoom out", [&] { v.GraphZoomOut(); });
            steps.Step("full range", [&] { v.SetRMaxRange(true, true); });
            EXPECT_FALSE(v.Zoomed);
            // Whatever the earlier steps did to the range, going back to the full one must restore
            // exactly the four Max bounds.
            EXPECT_EQ(visibleRange(v), (ViewRange{v.MaxXmin, v.MaxXmax, v.MaxYmin, v.MaxYmax}));
            const QImage image = f.Picture();
            EXPECT_EQ(image.size(), size);
        }
}

} // namespace

namespace
{

// The walk over the visible slice done plainly: every point in the window
// taken from the index, sorted by thread and position, the point after the
// last one added, then each element entered from the point before its first.
std::vector<std::string> plainWalk(QSimpleGraph& v)
{
    const GraphModel& m = v.Points();
    const GraphScale& s = v.Scale;
    std::vector<GraphSortedData> slice;
    const auto shown = [&](uint64_t tid) { return v.GetElement(tid, false)->IsShown(); };
    for (int k = 0; k < m.SortedCount; ++k)
        if (m.Sorted[k].time >= v.Xmin && m.Sorted[k].time <= v.Xmax) slice.push_back(m.Sorted[k]);
    // Nothing lies in the window, but a line may still cross it, so the points on either side are
    // taken. This relies on Sorted being in time order.
    if (slice.empty() && m.SortedCount > 0)
    {
        int first = 0;
        while (first < m.SortedCount && m.Sorted[first].time < v.Xmin)
            ++first;
        // Before every point, first is 0 and only point 0 is taken; after every point, first
        // equals SortedCount and only the last one is. In between it is the pair around the
        // window.
        const int from = first > 0 ? first - 1 : 0, to = first < m.SortedCount ? first : m.SortedCount - 1;
        slice.assign(m.Sorted + from, m.Sorted + to + 1);
    }
    // Hidden threads go out after the neighbours were chosen. If both neighbours are hidden the
    // slice stays empty and nothing is listed; no other points are looked up in their place.
    slice.erase(
        std::remove_if(slice.begin(), slice.end(), [&](const GraphSortedData& d) { return !shown(d.TID); }),
        slice.end());
    std::sort(slice.begin(), slice.end(), tid_sorter);
    if (!slice.empty())
    {
        // A copy, because push_back may move the vector's storage and leave a reference dangling.
        const GraphSortedData last = slice.back();
        // Only the last thread needs this extra entry; the others get theirs in the loop below
        // when the thread changes. Its time of 0 does no harm, since the loop reads just TID and
        // index.
        if (last.index + 1 < v.GetElement(last.TID, false)->Count)
            slice.push_back({0, last.TID, last.index + 1, 0, nullptr});
    }
    std::vector<std::string> out;
    CGraphElement* cur = nullptr;
    int p = 0;
    // Lists point q of the current element and remembers it in p, so that the next step knows
    // where the walk stands.
    const auto rule = [&](int q)
    {
        out.push_back(std::to_string(s.X(cur->X[q])) + "," + std::to_string(s.Y(cur->Y[q])) + " row " +
                      std::to_string(cur->Row[q]) + " kind " + std::to_string(cur->Kind[q]));
        p = q;
    };
    for (const GraphSortedData& d : slice)
    {
        CGraphElement* e = v.GetElement(d.TID, false);
        if (e == cur)
        {
            rule(d.index);
            continue;
        }
        // Runs before cur changes, as it finishes the old element with the point after its last
        // one, carrying the line past the window's edge.
        if (cur && p + 1 < cur->Count) rule(p + 1);
        cur = e;
        // Entering at index 5 sets p to 4 and lists 5. Entering at index 0 lists nothing, so point
        // 0 never appears, but p is 0 and point 1 can still follow.
        p = d.index > 0 ? d.index - 1 : 0;
        if (d.index > 0) rule(d.index);
    }
    return out;
}

TEST_F(GraphPaint, DrawnPointsMatchAPlainWalkOfTheSlice)
{
    // four threads, times going back now and then, several at one time
    std::vector<GraphRow> rows;
    // A fixed seed gives the same table in each run, and the unsigned arithmetic wraps in a
    // defined way.
    uint32_t seed = 12345;
    int64_t t = 0;
    for (int i = 0; i < 3000; ++i)
    {
        seed = seed * 1103515245 + 12345;
        // Steps run from -60 to 339: about one in seven goes back, a step of 0 repeats a time, and
        // the trace still moves forward overall.
        const int step = static_cast<int>((seed >> 16) % 400) - 60;
        t += step;
        rows.push_back(
            {1 + (seed >> 8) % 4, t, static_cast<int>((seed >> 4) % 6), (seed >> 12) % 3 == 0 ? LEAVE : 0u});
    }
    GraphFixture f(makeGraphTable(rows), 1200, 600);
    QSimpleGraph& v = *f.View;
    const int64_t lo = v.MaxXmin, span = v.MaxXmax - v.MaxXmin;
    const std::pair<int64_t, int64_t> windows[] = {
        {lo, lo + span},
        {lo + span / 3, lo + span / 3 + span / 50},
        {lo + span / 2, lo + span / 2 + 3}, // likely between two points
        {lo - 1000, lo - 10},               // before every point
        {lo + span + 10, lo + span + 1000}, // after every point
        {lo + span / 5, lo + span / 5 + span / 400},
    };
    for (bool hideOne : {false, true})
    {
        // The first pass shows thread 3 and the second hides it, so every window is compared both
        // ways.
        v.GetElement(3, false)->SetShow(!hideOne);
        for (const auto& w : windows)
        {
            v.SetRange(w.first, w.second, v.MaxYmin, v.MaxYmax, true, false, false);
            // The paint fills the list that dumpDrawn reads, so it has to come between SetRange
            // and the comparison.
            f.Picture();
            EXPECT_EQ(dumpDrawn(v), plainWalk(v)) << w.first << ".." << w.second << " hidden " << hideOne;
        }
    }
}

} // namespace
