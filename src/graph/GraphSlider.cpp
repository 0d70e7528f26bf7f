/*
 * Draws the full time range of a graph as a strip with a handle for the visible window, and turns
 * handle drags into scrolls of the graph. Each paint takes the ranges and the cursor from the
 * graph, then draws handle, bookmarks, marks, ranges and cursor in that order, so later layers
 * cover earlier ones. Bookmarks and ranges are first reduced to one entry per pixel column and
 * kept until their key changes. While the button is held the handle follows the mouse instead of
 * the graph.
 */
#include "GraphSlider.h"

#include "GraphCursor.h"
#include "GraphMarks.h"
#include "PrefData.h"
#include "QSimpleGraph.h"
#include "TqTable.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
constexpr int SliderTimeScaleMax = INT_MAX;

// Fewer marks than this share of the rows read their records directly.
constexpr int RowTimesShare = 16;
} // namespace

GraphSlider::GraphSlider(int64_t minimum, int64_t maximum, QSimpleGraph* graph, QWidget* parent)
    : QAbstractSlider(parent), Graph(graph)
{
    setOrientation(Qt::Horizontal);
    setStyleSheet(QStringLiteral(
        "QSlider::handle:horizontal {background: green;border: 1px solid #5c5c5c;border-radius: 6px;}"));
    setMouseTracking(true);
    SetFullRange(minimum, maximum);
    calcBufferRects();
}

void GraphSlider::SetFullRange(int64_t minimum, int64_t maximum)
{
    MaxXmin = minimum;
    MaxXmax = maximum;
    // the widget's own range is only a coarse scale; the marks use the
    // 64-bit range above
    const double span =
        maximum > minimum ? static_cast<double>(static_cast<uint64_t>(maximum) - minimum) : 0.0;
    // The cap is applied while the span is still a double, because converting a larger value to
    // int is undefined: a span of 3,000,000,000 gives a maximum of 2147483647.
    setRange(0, static_cast<int>(std::min(span, static_cast<double>(SliderTimeScaleMax))));
}

SliderScale GraphSlider::Scale() const
{
    return SliderScale{MaxXmin, MaxXmax, TrackRect.Width()};
}

// Unrounded pixel of t from the left edge of the track, or 0 without units per pixel. From a
// minimum of 1000 with 50 units per pixel, 2000 gives 20.
double GraphSlider::CalcSliderValue(double t) const
{
    const SliderScale scale = Scale();
    const double units = scale.UnitsPerPixel();
    return units > 0.0 ? (t - static_cast<double>(MaxXmin)) / units : 0.0;
}

void GraphSlider::calcBufferRects()
{
    TrackRect = SliderTrackFor(width());
}

void GraphSlider::resizeEvent(QResizeEvent* event)
{
    calcBufferRects();
    QAbstractSlider::resizeEvent(event);
}

void GraphSlider::TakeFromGraph()
{
    // a widget resized while hidden gets its resize event only when shown
    calcBufferRects();
    if (!Graph) return;
    SetFullRange(Graph->MaxXmin, Graph->MaxXmax);
    const SliderScale scale = Scale();
    if (!scale.Usable()) return;
    CursorX = SliderPixel(scale.X(Graph->Cursor().Time()));
    // During a drag the handle keeps its own position; taking it from the visible window here
    // would pull it from under the mouse.
    if (IsPressed)
        HandleNow = SliderHandleAt(HandleNow, TrackRect, HandleNow.Left);
    else
        HandleNow = SliderHandleFor(scale, TrackRect, Graph->Xmin, Graph->Xmax);
}

void GraphSlider::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), palette().window());
    const SliderTrack& t = TrackRect;
    p.fillRect(QRect(QPoint(t.L, t.T), QPoint(t.R, t.B)), PrefGlobal::GraphSliderBackgroundColor);
    TakeFromGraph();
    // The helpers below use Graph unchecked, so without one only the empty track is drawn.
    if (!Graph || !Scale().Usable()) return;
    const TqTable& table = Graph->GraphTable();
    PaintHandle(p);
    PaintBookmarks(p, table);
    PaintMarks(p);
    PaintRanges(p, table);
    PaintCursor(p);
}

void GraphSlider::PaintHandle(QPainter& p) const
{
    const SliderTrack& t = TrackRect;
    const QRect handle(QPoint(t.L + HandleNow.Left, t.T + 3),
                       QPoint(2 * t.L + HandleNow.Left + HandleNow.Width - 1, t.B - 4));
    p.fillRect(handle, Graph->LabelColor());
}

// Copying the times costs a pass over the whole table, so it is done only when marks are not few
// against the rows. A range counts twice because both its ends are looked up. With 16,000 rows,
// 999 marks read the records and 1,000 fill the cache.
void GraphSlider::TakeRowTimes(const TqTable& table)
{
    const ColumnsKey key = KeyOf(table, 0);
    const int64_t marks = int64_t{table.Bkmarks.Length()} + 2 * int64_t{table.Ranges.Count};
    if (marks < table.Size / RowTimesShare)
    {
        // An empty cache sends TimeOfRow to the records; the key is reset with it, or a later
        // match would pass for a filled cache.
        RowTimes.clear();
        RowTimesFor = ColumnsKey();
        return;
    }
    if (key == RowTimesFor) return;
    RowTimesFor = key;
    RowTimes.resize(static_cast<size_t>(table.Size));
    for (int row = 0; row < table.Size; ++row)
        RowTimes[static_cast<size_t>(row)] = static_cast<int64_t>(table[row].Time);
}

// Callers check row against the table size and run TakeRowTimes first, so cached times fit the
// present table.
int64_t GraphSlider::TimeOfRow(const TqTable& table, int row)
{
    return RowTimes.empty() ? static_cast<int64_t>(table[row].Time) : RowTimes[static_cast<size_t>(row)];
}

GraphSlider::ColumnsKey GraphSlider::KeyOf(const TqTable& table, uint64_t changes) const
{
    return ColumnsKey{changes, table.Reshapes, table.Size, MaxXmin, MaxXmax, TrackRect.Width()};
}

void GraphSlider::FillBookmarkColumns(const TqTable& table)
{
    const ColumnsKey key = KeyOf(table, table.BookmarkChanges);
    if (key == BookmarksFor) return;
    BookmarksFor = key;
    TakeRowTimes(table);
    const SliderScale scale = Scale();
    const int columns = TrackRect.Width();
    BookmarkColumns.assign(static_cast<size_t>(columns), 0);
    for (const TqTableBkmark* bk = table.Bkmarks.First; bk; bk = bk->Next)
    {
        if (bk->Index < 0 || bk->Index >= table.Size) continue;
        const int x = SliderPixel(scale.X(TimeOfRow(table, bk->Index)));
        if (x >= 0 && x < columns) BookmarkColumns[static_cast<size_t>(x)] = 1;
    }
}

// A column holds at most one block, however many bookmarks fall on it.
void GraphSlider::PaintBookmarks(QPainter& p, const TqTable& table)
{
    FillBookmarkColumns(table);
    const SliderTrack& t = TrackRect;
    const int columns = static_cast<int>(BookmarkColumns.size());
    // Blocks are centred on their column: with the track at 5, column 10 covers pixels 12 to 18.
    for (int x = 0; x < columns; ++x)
        if (BookmarkColumns[static_cast<size_t>(x)]) p.fillRect(t.L + x - 3, t.T + 5, 7, 5, Qt::magenta);
}

void GraphSlider::PaintMarks(QPainter& p) const
{
    const SliderTrack& t = TrackRect;
    p.setPen(Qt::black);
    // Three lines of 7, 5 and 3 pixels and a one-pixel tip form an arrowhead, pointing left for
    // the start mark and right for the end mark.
    const auto wedge = [&](int64_t time, int direction)
    {
        if (time == GraphMarks::NotSet) return;
        const int x = SliderPixel(CalcSliderValue(static_cast<double>(time)) + t.L);
        for (int step = 0; step < 3; ++step)
            p.drawLine(x + direction * step, t.T + 4 + step, x + direction * step, t.T + 10 - step);
        p.drawPoint(x + direction * 3, t.T + 7);
    };
    wedge(Graph->Marks().Start().time, -1);
    wedge(Graph->Marks().End().time, 1);
}

// Each column takes the colour of the last range over it.
void GraphSlider::FillRangeColumns(const TqTable& table)
{
    const ColumnsKey key = KeyOf(table, table.SelectionChanges);
    if (key == RangesFor) return;
    RangesFor = key;
    TakeRowTimes(table);
    const SliderScale scale = Scale();
    const int columns = TrackRect.Width();
    RangeColumns.assign(static_cast<size_t>(columns), 0);
    // This bit lies above the 24 colour bits, so a black range, stored as 0x1000000, still differs
    // from an empty column.
    constexpr uint32_t Used = 0x1000000u;
    for (const TqTableRange* r = table.Ranges.First; r; r = r->Next)
    {
        if (r->First < 0 || r->Count < 1 || r->Last() >= table.Size) continue;
        const int x1 = SliderPixel(scale.X(TimeOfRow(table, r->First)));
        const int x2 = SliderPixel(scale.X(TimeOfRow(table, r->Last())));
        const int from = std::max(0, std::min(x1, x2));
        // The end is exclusive, and a range whose ends are under two columns apart is widened by
        // two so it stays visible: 40 to 40 fills columns 40 and 41, while 40 to 50 fills 40 to
        // 49.
        const int to = std::min(columns, std::max(x1, x2) + (std::abs(x2 - x1) < 2 ? 2 : 0));
        for (int x = from; x < to; ++x)
            RangeColumns[static_cast<size_t>(x)] = Used | (r->Kind & 0xFFFFFFu);
    }
}

// Runs of one colour are filled at once.
void GraphSlider::PaintRanges(QPainter& p, const TqTable& table)
{
    FillRangeColumns(table);
    const SliderTrack& t = TrackRect;
    const int columns = static_cast<int>(RangeColumns.size());
    for (int x = 0; x < columns;)
    {
        const uint32_t colour = RangeColumns[static_cast<size_t>(x)];
        int end = x + 1;
        while (end < columns && RangeColumns[static_cast<size_t>(end)] == colour)
            ++end;
        if (colour) p.fillRect(t.L + x, t.T + 11, end - x, 3, QColor::fromRgb(colour & 0xFFFFFFu));
        x = end;
    }
}

void GraphSlider::PaintCursor(QPainter& p) const
{
    if (Graph->BlinkPhase() == 2) return;
    const SliderTrack& t = TrackRect;
    const int x = t.L + CursorX;
    p.setPen(Qt::white);
    for (int dx = -1; dx <= 2; ++dx)
        p.drawLine(x + dx, t.T, x + dx, t.B + 1);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(QRect(QPoint(x - 1, t.T), QPoint(x + 2, t.B - 1)));
}

int GraphSlider::TrackX(const QMouseEvent* event) const
{
    return SliderPixel(std::round(event->localPos().x())) - TrackRect.L;
}

void GraphSlider::ScrollGraph(int pixels)
{
    if (!Graph || pixels == 0) return;
    const SliderScale scale = Scale();
    if (!scale.Usable()) return;
    Graph->DoRDeltaScroll(scale.Travel(pixels), 0);
}

void GraphSlider::mousePressEvent(QMouseEvent* event)
{
    TakeFromGraph();
    if (!Graph || !Scale().Usable()) return;
    const int x = TrackX(event);
    const int left = SliderCentredLeft(HandleNow, TrackRect, x);
    // Measured before HandleNow is replaced: a handle moved from 100 to 130 scrolls the graph by
    // 30 pixels.
    const int travel = left - HandleNow.Left;
    HandleNow = SliderHandleAt(HandleNow, TrackRect, left);
    LastX = x;
    // Set before the scroll, so that a repaint during it leaves the handle where the press put it.
    IsPressed = true;
    ScrollGraph(travel);
    update();
}

void GraphSlider::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking also delivers moves with no button down; those only repaint.
    if (IsPressed && (event->buttons() & Qt::LeftButton))
    {
        const int x = TrackX(event);
        const int travel = x - LastX;
        HandleNow = SliderHandleAt(HandleNow, TrackRect, HandleNow.Left + travel);
        LastX = x;
        ScrollGraph(travel);
    }
    update();
}

// With IsPressed cleared, the repaint takes the handle from the graph's visible window again.
void GraphSlider::mouseReleaseEvent(QMouseEvent*)
{
    IsPressed = false;
    update();
}
