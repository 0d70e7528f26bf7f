/*
 * Turns the visited points of one element at a time into lines, triangles and markers, and draws
 * them in batches. Begin sets the starting point, Point turns each step from the previous point
 * into entries of the collecting lists, and End adds the line out of the window and paints the
 * lists. Vertical moves in one column are held back as a span, which is flushed before a different
 * kind of step is taken. A walk has to finish with End, because nothing is painted before it;
 * Begin calls it for an element that is still open.
 */
#include "GraphWalk.h"

#include "ShellMessages.h"
#include "TqTable.h"

#include <QPainter>
#include <QPolygon>

namespace
{
// The marker images are drawn with their point at this offset.
constexpr int StampOrigin = 5;
constexpr int StampSize = 12;

enum StampKind
{
    RING,
    DASHED_RING,
    DOT,
};
} // namespace

GraphWalk::GraphWalk(QPainter& painter, const GraphScale& scale, TqTable& table,
                     std::vector<CGraphDrawData::OnePointStruct>& drawn)
    : P(painter), S(scale), Table(table), Drawn(drawn),
      Stamped(static_cast<size_t>(std::max(0, scale.Plot.bottom() + 8)), 0)
{
}

void GraphWalk::Begin(CGraphElement& e, int first)
{
    if (E) End();
    E = &e;
    // A new run number makes all earlier stamps stale without clearing the table, so this element
    // gets its own markers where another one already has some.
    ++StampRun;
    StampX = NoColumn;
    // The walk starts one point early so that the line enters from outside the window: first 7
    // starts at point 6 and visits 7 at once. With first 0 it starts on point 0 without visiting
    // it. The element needs at least one point.
    const int j = first > 0 ? first - 1 : 0;
    Prev = j;
    X0 = S.X(e.X[j]);
    Y0 = S.Y(e.Y[j]);
    if (first > 0) Point(first);
}

void GraphWalk::Point(int q)
{
    const int x = S.X(E->X[q]);
    const int y = S.Y(E->Y[q]);
    const bool follows = Prev == q - 1;
    bool dashed = false;
    // A gap draws no line to its point, only a dot; the next line starts from that dot.
    if (follows && E->Kind[q] == GRAPH_GAP)
    {
        FlushSpan();
        Marker(Dots, x, y);
    }
    else
    {
        if (follows)
        {
            // Times are compared, not pixels, so a step back in time is dashed even when both ends
            // fall in one column.
            dashed = E->X[q] < E->X[Prev];
            Segment(x, y, dashed);
        }
        else
        {
            // Points were skipped, so no line joins the two; the step is traced if both time and
            // value differ.
            FlushSpan();
            if (E->X[q] != E->X[Prev] && E->Y[q] != E->Y[Prev]) TraceBrokenLine(q);
        }
        // X0 and Y0 are not moved on until the end of this method, so on the step from point 0 the
        // triangle sits where the line begins.
        if (q == 1) Triangles.push_back(QPoint(X0, Y0));
        Marker(dashed ? DashedRings : Rings, x, y);
    }
    Drawn.push_back({x, y, E->Row[q], E->Kind[q]});
    Prev = q;
    X0 = x;
    Y0 = y;
}

void GraphWalk::End()
{
    if (!E) return;
    // This visit also puts the point after the last one into the drawn-point list.
    if (Prev + 1 < E->Count) Point(Prev + 1);
    FlushSpan();
    DrawCollected();
    E = nullptr;
}

void GraphWalk::Segment(int x, int y, bool dashed)
{
    if (dashed)
    {
        FlushSpan();
        Dashed.emplace_back(X0, Y0, x, y);
        return;
    }
    if (x != X0)
    {
        FlushSpan();
        Solid.emplace_back(X0, Y0, x, y);
        return;
    }
    // Moves from 10 to 30 and back to 20 in one column leave a span of 10 to 30, drawn as one line
    // instead of two.
    if (SpanX != x)
    {
        FlushSpan();
        SpanX = x;
        SpanLo = SpanHi = Y0;
    }
    SpanLo = std::min({SpanLo, Y0, y});
    SpanHi = std::max({SpanHi, Y0, y});
}

void GraphWalk::FlushSpan()
{
    if (SpanX != NoColumn && SpanLo != SpanHi) Solid.emplace_back(SpanX, SpanLo, SpanX, SpanHi);
    SpanX = NoColumn;
}

bool GraphWalk::Fresh(int x, int y)
{
    // Markers wholly outside the plot are clipped away anyway.
    if (x < S.Plot.left() - 4 || x > S.Plot.right() + 4 || y < S.Plot.top() - 4 || y > S.Plot.bottom() + 4)
        return false;
    // Only the current column is remembered: a line that leaves a column and comes back is stamped
    // there again.
    if (x != StampX)
    {
        StampX = x;
        ++StampRun;
    }
    // Rows without a slot in the table count as fresh each time.
    if (y < 0 || static_cast<size_t>(y) >= Stamped.size()) return true;
    uint32_t& seen = Stamped[static_cast<size_t>(y)];
    if (seen == StampRun) return false;
    seen = StampRun;
    return true;
}

void GraphWalk::Marker(std::vector<QPoint>& list, int x, int y)
{
    if (Fresh(x, y)) list.emplace_back(x, y);
}

void GraphWalk::TraceBrokenLine(int q)
{
    if (tqGui.Level < 1) return;
    const int r1 = E->Row[Prev];
    const int r2 = E->Row[q];
    // Rows are checked before the table is indexed; if either is out of range, both TIDs are
    // traced as 0.
    const bool valid = r1 >= 0 && r1 < Table.Size && r2 >= 0 && r2 < Table.Size;
    const long tid1 = valid ? static_cast<long>(Table[r1].Tid) : 0;
    const long tid2 = valid ? static_cast<long>(Table[r2].Tid) : 0;
    Halvo::TQ::Print(tqGui, 0, 1, "paintEvent", "Bad TID1 %ld TID2 %ld", tid1, tid2);
    Halvo::TQ::Print(tqGui, 0, 1, "paintEvent", "Bad row1 %d Row2 %d", r1, r2);
    Halvo::TQ::Print(tqGui, 0, 1, "paintEvent", "Bad ind1 %d ind2 %d Draw %d", Prev, q, 0);
}

const QImage& GraphWalk::Stamp(const QPen& pen, int kind)
{
    // The shift by 2 leaves two low bits for the kind, which runs from 0 to 2, so colour and kind
    // cannot collide.
    const uint64_t key = static_cast<uint64_t>(pen.color().rgba()) << 2 | static_cast<uint64_t>(kind);
    auto found = Stamps.find(key);
    if (found != Stamps.end()) return found->second;
    QImage image(StampSize, StampSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter s(&image);
    s.setRenderHint(QPainter::Antialiasing, true);
    QPen used = pen;
    if (kind == DASHED_RING) used.setStyle(Qt::DashLine);
    s.setPen(used);
    if (kind == DOT)
        s.setBrush(QBrush(pen.color()));
    else
        s.setBrush(Qt::NoBrush);
    const int o = StampOrigin;
    s.drawEllipse(QRect(QPoint(o - 3, o - 3), QPoint(o + 2, o + 2)));
    s.end();
    return Stamps.emplace(key, image).first->second;
}

void GraphWalk::DrawCollected()
{
    P.setBrush(Qt::NoBrush);
    if (!Solid.empty())
    {
        P.setPen(E->LinePen);
        P.drawLines(Solid.data(), static_cast<int>(Solid.size()));
    }
    if (!Dashed.empty())
    {
        P.setPen(E->DashedPen);
        P.drawLines(Dashed.data(), static_cast<int>(Dashed.size()));
    }
    if (!Triangles.empty())
    {
        P.setPen(E->LinePen);
        P.setBrush(QBrush(E->LinePen.color()));
        for (const QPoint& t : Triangles)
        {
            const QPoint corners[3] = {QPoint(t.x() - 3, t.y()), QPoint(t.x(), t.y() - 5),
                                       QPoint(t.x() + 3, t.y())};
            P.drawPolygon(corners, 3);
        }
        P.setBrush(Qt::NoBrush);
    }
    const struct
    {
        std::vector<QPoint>& Points;
        int Kind;
    } marks[] = {{Rings, RING}, {DashedRings, DASHED_RING}, {Dots, DOT}};
    // Markers come last so that they lie over the lines; each ellipse is rendered once per colour
    // and kind and then copied as an image.
    for (const auto& m : marks)
    {
        if (m.Points.empty()) continue;
        const QImage& stamp = Stamp(E->LinePen, m.Kind);
        for (const QPoint& at : m.Points)
            P.drawImage(at.x() - StampOrigin, at.y() - StampOrigin, stamp);
    }
    Solid.clear();
    Dashed.clear();
    Rings.clear();
    DashedRings.clear();
    Dots.clear();
    Triangles.clear();
}
