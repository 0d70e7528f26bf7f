// The drawing of the graph view: background, selection bands, frame, labels,
// grid or ticks, bookmarks, the thread lines, error icons, cursor and drag
// rectangle. Everything but the cursor and the drag rectangle is kept in an
// image between paints, so a blink only draws the cursor again.
#include "QSimpleGraph.h"

#include "GraphBookmarks.h"
#include "GraphCursor.h"
#include "GraphHost.h"
#include "GraphMarks.h"
#include "GraphWalk.h"
#include "PrefTable.h"
#include "TqTable.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <climits>

namespace
{
// paintEvent renders the plot into Cache through PaintPlot and draws the cursor and drag rectangle
// over the copy on screen; BlinkOnly lets a paint reuse the image as long as the size still
// matches. PaintPlot works in layers, so what is drawn later covers what came before. Data is
// placed with Scale, while frame, grid and labels use the widened copy from FrameScale. PaintLines
// cuts the visible points out by binary search and passes them to GraphWalk along with
// DrawnPoints, which is emptied for each such drawing. DrawXLabels can lower the shared GridX and
// ask for another paint.
int64_t timeOfRow(const TqTable& table, int row)
{
    return static_cast<int64_t>(table[row].Time);
}

// One past the last point at or before time.
int upperBound(const GraphModel& model, int64_t time)
{
    // The search finds the first point at or after a time, so it is asked for time + 1, which
    // would overflow at the largest value. For times 10, 20, 20, 30 and time 20 it looks for 21
    // and returns 3.
    if (time == INT64_MAX) return model.SortedCount;
    return resultIndex(binarySearch(model.Sorted, model.SortedCount, time + 1));
}
} // namespace

void QSimpleGraph::paintEvent(QPaintEvent*)
{
    ++Paints;
    if (width() < 1 || height() < 1) return;
    if (!BlinkOnly || Cache.size() != size())
    {
        if (Cache.size() != size()) Cache = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        // An image that could not be allocated is null, and a painter cannot draw on it.
        if (Cache.isNull()) return;
        QPainter cache(&Cache);
        PaintPlot(cache);
    }
    // Cleared after each finished paint, so a full redraw is the default and a blink has to set
    // the flag again.
    BlinkOnly = false;
    QPainter p(this);
    p.drawImage(0, 0, Cache);
    p.setClipRect(Scale.Plot);
    PaintCursor(p);
    PaintDragRectangle(p);
    Host.RepaintSlider();
    // Reset after PaintCursor has read it: a Blink of 2 hides the cursor for one paint.
    Blink = 0;
}

GraphScale QSimpleGraph::FrameScale() const
{
    // A zero span still gets its frame, grid and labels.
    GraphScale s = Scale;
    // Works on a copy, so the real range stays as it is. If every value is 5, the frame runs from
    // 5 to 6. ResCalc must follow, because the resolution depends on the bounds just changed.
    if (s.Xmax <= s.Xmin) s.Xmax = s.Xmin + 1;
    if (s.Ymax <= s.Ymin) s.Ymax = s.Ymin + 1;
    s.ResCalc();
    return s;
}

void QSimpleGraph::PaintPlot(QPainter& p)
{
    OuterRect = QRect(0, 0, width(), height());
    CalcRect(this);
    ResCalc(this);
    // The image is kept between paints and the rounded background leaves its corners uncovered, so
    // without this fill they would show old pixels.
    p.fillRect(OuterRect, palette().window());
    if (FrameRadius < 1)
        p.fillRect(OuterRect, BackBrush);
    else
    {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(BackBrush);
        p.drawRoundedRect(OuterRect, FrameRadius, FrameRadius, Qt::AbsoluteSize);
        p.setBrush(Qt::NoBrush);
    }
    const GraphScale frame = FrameScale();
    if (frame.HasRange())
    {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setClipRect(Scale.Plot);
        PaintSelections(p);
        // Labels lie outside the plot and would be cut off by the clip. It comes back before the
        // thread lines and error icons.
        p.setClipping(false);
        p.setRenderHint(QPainter::Antialiasing, false);
        DrawAxis(p, frame);
        DrawAxisLabel(p, frame);
        if (ShowGrid)
            DrawGrid(p, frame);
        else
            DrawTicks(p, frame);
        BookmarksPart->Paint(p);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setClipRect(Scale.Plot);
        PaintLines(p);
        PaintErrorIcons(p);
    }
    // The table may have fewer rows than the graph was built from.
    const int row = CursorPart->Row();
    if (row >= 0 && row < Table.Size) Host.SetTableCurrentRow(row);
}

void QSimpleGraph::PaintSelections(QPainter& p)
{
    if (!Scale.HasRange()) return;
    const int rows = Table.Size;
    for (const TqTableRange* r = Table.Ranges.First; r; r = r->Next)
    {
        // Ranges reaching beyond the present rows are skipped, because reading their times would
        // index past the table.
        if (r->First < 0 || r->Count < 1 || r->Last() >= rows) continue;
        int64_t x1 = timeOfRow(Table, r->First), y1 = 1;
        int64_t x2 = timeOfRow(Table, r->Last()), y2 = 1;
        if (!GraphClipSegment(x1, y1, x2, y2, *this)) continue;
        const QRect band =
            QRect(QPoint(Scale.X(x1), Scale.Plot.top()), QPoint(Scale.X(x2), Scale.Plot.bottom()));
        // Kind is used directly as the RGB colour of the band. The rectangle is normalised because
        // a later row can have an earlier time, which puts its right edge left of its left one.
        p.fillRect(band.normalized(), QColor::fromRgb(r->Kind));
    }
    const int64_t t = MarksPart->Start().time;
    // NotSet is a marker and not a time, so it is ruled out before the range test.
    if (t != GraphMarks::NotSet && t >= Xmin && t <= Xmax && Scale.X(t) >= 0)
    {
        p.setPen(QColor::fromRgb(Host.TablePrefs().ColorSelect));
        p.drawLine(Scale.X(t), Scale.Plot.top(), Scale.X(t), Scale.Plot.bottom());
    }
}

// The corners come from the scale and not from the plot rectangle, so the frame lines up with grid
// and ticks placed by the same scale.
void QSimpleGraph::DrawAxis(QPainter& p, const GraphScale& s)
{
    p.setPen(AxisPen);
    const int left = s.X(s.Xmin), right = s.X(s.Xmax);
    const int bottom = s.Y(s.Ymin), top = s.Y(s.Ymax);
    p.drawLine(left, bottom, right, bottom);
    p.drawLine(left, bottom, left, top);
    p.drawLine(right, bottom, right, top);
    p.drawLine(left, top, right, top);
}

void QSimpleGraph::DrawGrid(QPainter& p, const GraphScale& s)
{
    // Takes just the colour of GridPen; width and style fall back to a plain solid line, while
    // DrawTicks uses the pen itself.
    p.setPen(GridPen.color().darker(150));
    const int bottom = s.Y(s.Ymin), top = s.Y(s.Ymax);
    // The first and last positions are left out, as the frame already has lines there: a GridX of
    // 5 gives four inner lines.
    for (int i = 1; i < GridX; ++i)
    {
        const int x = s.X(GraphGridPosition(i, s.Xmin, s.Xmax, GridX));
        p.drawLine(x, bottom, x, top);
    }
    // Deep calls ask for more rows than there are pixels: one line per pixel
    // row is all that can show.
    int last = INT_MIN / 2;
    for (int i = 1; i <= GridY; ++i)
    {
        const int y = s.Y(GraphGridPosition(i, s.Ymin, s.Ymax, GridY));
        // After a line at pixel 100, one at 99 is skipped and one at 98 is drawn.
        if (std::abs(y - last) < 2) continue;
        last = y;
        p.drawLine(s.X(s.Xmin), y, s.X(s.Xmax), y);
    }
}

// Marks the same positions as DrawGrid, with short strokes pointing inwards from all four sides.
void QSimpleGraph::DrawTicks(QPainter& p, const GraphScale& s)
{
    p.setPen(GridPen);
    const int L = TickLength;
    const int left = s.X(s.Xmin), right = s.X(s.Xmax);
    const int bottom = s.Y(s.Ymin), top = s.Y(s.Ymax);
    for (int i = 1; i < GridX; ++i)
    {
        const int x = s.X(GraphGridPosition(i, s.Xmin, s.Xmax, GridX));
        p.drawLine(x, bottom, x, bottom - L);
        p.drawLine(x, top, x, top + L);
    }
    // Far enough away that the first tick is never skipped, yet halved so that y - last fits an
    // int: for y = 300 it is 1073742124, while INT_MIN itself would overflow.
    int last = INT_MIN / 2;
    for (int i = 1; i <= GridY; ++i)
    {
        const int y = s.Y(GraphGridPosition(i, s.Ymin, s.Ymax, GridY));
        if (std::abs(y - last) < 2) continue;
        last = y;
        p.drawLine(left, y, left + L, y);
        p.drawLine(right, y, right - L, y);
    }
}

void QSimpleGraph::DrawAxisLabel(QPainter& p, const GraphScale& s)
{
    p.setFont(LabelFont);
    p.setPen(LabelPen);
    const QFontMetrics fm(LabelFont);
    const int h = fm.height();
    int last = INT_MIN / 2;
    for (int i = 1; i <= GridY; ++i)
    {
        const int64_t v = GraphGridPosition(i, s.Ymin, s.Ymax, GridY);
        const int y = s.Y(v);
        // A label closer than its height to the one before would overlap it.
        if (std::abs(y - last) < h) continue;
        last = y;
        const QString text = QString::number(v);
        const int w = fm.horizontalAdvance(text);
        // The box ends just left of the axis: with the axis at 60 and a text 20 wide it covers
        // pixels 35 to 55. Its height is centred on the value's pixel.
        p.drawText(QRect(s.X(s.Xmin) - (w + 5), y - h / 2, w + 1, h + 1), Qt::AlignCenter, text);
    }
    DrawXLabels(p, s);
}

// Measures all labels before drawing one, since their total width decides whether GridX has to
// shrink.
void QSimpleGraph::DrawXLabels(QPainter& p, const GraphScale& s)
{
    const QFontMetrics fm(LabelFont);
    QStringList texts;
    std::vector<int64_t> times;
    int64_t sum = 0;
    for (int i = 0; i <= GridX; ++i)
    {
        times.push_back(GraphGridPosition(i, s.Xmin, s.Xmax, GridX));
        texts.append(TimeLabel(times.back()));
        sum += fm.horizontalAdvance(texts.back());
    }
    const int plotWidth = s.PlotWidth();
    if (sum > plotWidth && GridX > 2 && plotWidth > 0)
    {
        // Scales the count by the space there is: 10 divisions whose labels need 900 pixels on a
        // plot of 600 become 10 * 600 / 900 = 6. Two is the least, and the product is taken in 64
        // bits.
        const int fewer =
            static_cast<int>(std::max<int64_t>(2, GridX * static_cast<int64_t>(plotWidth) / sum));
        if (fewer < GridX)
        {
            // One more paint with fewer labels; GridX never grows again.
            GridX = fewer;
            // This paint ends without time labels. The update is served later, when paintEvent has
            // cleared BlinkOnly, so the grid is redrawn with the new count as well.
            update();
            return;
        }
    }
    // Still true when GridX cannot be lowered further; labels that would touch the one before are
    // then left out.
    const bool crowded = sum > plotWidth;
    const int h = fm.height();
    int lastRight = INT_MIN;
    for (int i = 0; i <= GridX && i < texts.size(); ++i)
    {
        const int w = fm.horizontalAdvance(texts[i]);
        const int left = s.X(times[static_cast<size_t>(i)]) - w / 2;
        if (crowded && left <= lastRight) continue;
        lastRight = left + w;
        p.drawText(QRect(left, s.Y(s.Ymin) + 5, w + 1, h + 1), Qt::AlignCenter, texts[i]);
    }
}

void QSimpleGraph::PaintLines(QPainter& p)
{
    SliceXmin = Xmin;
    SliceXmax = Xmax;
    // Emptied before the early return, so that a view without lines leaves no points of an earlier
    // one behind.
    DrawnPoints.clear();
    if (!Scale.HasRange() || Model.IsEmpty()) return;
    // The visible part of the index is first up to but not including end. For times 10, 20, 30, 40
    // and a view from 15 to 35 these are 1 and 3.
    const int first = resultIndex(binarySearch(Xmin));
    const int end = upperBound(Model, Xmax);
    if (first >= end)
    {
        WalkFallback(p, first);
        return;
    }
    // Threads whose times go back get their visible points from the index;
    // the others are one run of their own arrays.
    std::vector<std::vector<int>> unordered(ByTid.size());
    // One pass over the index serves all threads that need it, and it is skipped when every thread
    // runs forward in time.
    if (std::find(Monotonic.begin(), Monotonic.end(), false) != Monotonic.end())
        for (int k = first; k < end; ++k)
        {
            const auto slot = SlotOf.find(Model.Sorted[k].TID);
            if (slot != SlotOf.end() && !Monotonic[static_cast<size_t>(slot->second)])
                unordered[static_cast<size_t>(slot->second)].push_back(Model.Sorted[k].index);
        }
    GraphWalk walk(p, Scale, Table, DrawnPoints);
    for (size_t slot = 0; slot < ByTid.size(); ++slot)
    {
        CGraphElement& e = *ByTid[slot];
        if (!e.IsShown() || e.Count == 0) continue;
        if (Monotonic[slot])
        {
            // These searches need ascending times, which Monotonic stands for. Points on either
            // edge count as visible: times 5, 10, 10, 20 in a view from 10 to 20 give 1 and 4.
            const int lo = static_cast<int>(std::lower_bound(e.X, e.X + e.Count, Xmin) - e.X);
            const int hi = static_cast<int>(std::upper_bound(e.X, e.X + e.Count, Xmax) - e.X);
            if (lo >= hi) continue;
            walk.Begin(e, lo);
            for (int q = lo + 1; q < hi; ++q)
                walk.Point(q);
            continue;
        }
        std::vector<int>& points = unordered[slot];
        if (points.empty()) continue;
        // The index delivers points by time, but a line joins them in the order of its own array.
        // Times 10, 30, 20 arrive as points 0, 2, 1 and are walked as 0, 1, 2.
        std::sort(points.begin(), points.end());
        walk.Begin(e, points[0]);
        for (size_t k = 1; k < points.size(); ++k)
            walk.Point(points[k]);
    }
    walk.End();
}

void QSimpleGraph::WalkFallback(QPainter& p, int first)
{
    // A window between two points still shows the lines that cross it.
    const int count = Model.SortedCount;
    // Takes the point before the window and the one after it. With 5 points, first = 2 gives 1 and
    // 2, while first = 0 or 5 leaves a single point, 0 or 4.
    const int from = first > 0 ? first - 1 : 0;
    const int to = first < count ? first : count - 1;
    std::vector<GraphSortedData> entries(Model.Sorted + from, Model.Sorted + to + 1);
    // Brings points of one thread together, so the loop can begin a line at each change of thread
    // and extend it otherwise.
    std::sort(entries.begin(), entries.end(), tid_sorter);
    GraphWalk walk(p, Scale, Table, DrawnPoints);
    const CGraphElement* current = nullptr;
    for (const GraphSortedData& entry : entries)
    {
        const auto slot = SlotOf.find(entry.TID);
        if (slot == SlotOf.end()) continue;
        CGraphElement& e = *ByTid[static_cast<size_t>(slot->second)];
        if (!e.IsShown()) continue;
        if (&e != current)
            walk.Begin(e, entry.index);
        else
            walk.Point(entry.index);
        current = &e;
    }
    walk.End();
}

void QSimpleGraph::PaintErrorIcons(QPainter& p)
{
    if (!Host.TablePrefs().ShowPresErrors || ErrorIcon.isNull() || !Scale.HasRange()) return;
    const auto before = [](const GraphSortedData& a, int64_t t) { return a.time < t; };
    // Relies on ErrorPointList being in time order, as does the loop's stop at the first time past
    // Xmax.
    auto it = std::lower_bound(ErrorPointList.begin(), ErrorPointList.end(), Xmin, before);
    int lastX = INT_MIN;
    for (; it != ErrorPointList.end() && it->time <= Xmax; ++it)
    {
        // An error icon disappears together with its hidden line.
        if (!LineShown(it->TID)) continue;
        const int x = Scale.X(it->time);
        // The same icon at the same place is drawn once.
        if (x < 0 || x == lastX) continue;
        lastX = x;
        p.drawPixmap(x - 7, Scale.Plot.bottom() - 20, ErrorIcon);
    }
}

void QSimpleGraph::PaintCursor(QPainter& p)
{
    const int64_t time = CursorPart->Time();
    // A cursor outside the window is left out, not moved to the edge.
    if (!Scale.HasRange() || time < Xmin || time > Xmax || Blink == 2) return;
    const int x = Scale.X(time);
    if (x < 0) return;
    p.setPen(QColor(Qt::white));
    p.drawLine(x, Scale.Plot.top(), x, Scale.Plot.bottom());
}

void QSimpleGraph::PaintDragRectangle(QPainter& p)
{
    if (!Dragging || DragState != 1 || DragStart.x() == DragEnd.x() || DragStart.y() == DragEnd.y()) return;
    // Stretches the rectangle to the full plot height, because selecting and zooming use just the
    // horizontal span. This changes the drag's own points, whose heights the release does not use.
    DragStart.setY(Scale.Plot.top());
    DragEnd.setY(Scale.Plot.bottom());
    const QRect rect = QRect(DragStart, DragEnd).normalized();
    // Selecting gets a hatched fill under the outline, zooming the outline alone, and panning with
    // tool 1 shows neither.
    if (Tool == 3)
    {
        p.setPen(Qt::NoPen);
        p.setBrush(QBrush(QColor::fromRgb(Host.TablePrefs().ColorSelect), Qt::Dense3Pattern));
        p.drawRect(rect);
    }
    p.setPen(RngPen);
    p.setBrush(Qt::NoBrush);
    if (Tool == 2 || Tool == 3) p.drawRect(rect);
}
