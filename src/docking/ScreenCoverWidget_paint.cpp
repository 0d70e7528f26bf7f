// Painting of the drop guide: the preview of the drop and the cross of zones.
// What is painted was decided by the last move; painting decides nothing.
#include "ScreenCoverWidget.h"

#include <QPainter>
#include <QPolygon>

using namespace DropGuide;

namespace
{

const QColor SplitFill(0, 0, 255, 50);         // blue, translucent
const QColor NewPartFill(139, 0, 139, 50);     // dark magenta, translucent
const QColor BodyFill(128, 128, 128, 160);     // dark grey body of the cross
const QColor DisabledFill(128, 128, 128, 255); // a zone that is not offered

// The cross's outline: the arms, reaching on to an edge box where that edge is
// offered.
QPolygon crossOutline(QPoint c, const Edges& edges)
{
    const int left = edges.Left ? 100 : 59;
    const int right = edges.Right ? 100 : 59;
    const int top = edges.Top ? 100 : 59;
    const int bottom = edges.Bottom ? 100 : 59;
    QPolygon outline;
    outline << QPoint(-18, -top) << QPoint(18, -top) << QPoint(18, -18) << QPoint(right, -18)
            << QPoint(right, 18) << QPoint(18, 18) << QPoint(18, bottom) << QPoint(-18, bottom)
            << QPoint(-18, 18) << QPoint(-left, 18) << QPoint(-left, -18) << QPoint(-18, -18);
    outline.translate(c);
    return outline;
}

bool edgeOffered(int edgeRow, const Edges& edges)
{
    switch (edgeRow)
    {
        case RowLeftEdge:
            return edges.Left;
        case RowTopEdge:
            return edges.Top;
        case RowRightEdge:
            return edges.Right;
        case RowBottomEdge:
            return edges.Bottom;
        default:
            return false;
    }
}

void box(QPainter& painter, const QRect& rect, const QColor& fill)
{
    painter.setBrush(fill);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

} // namespace

int ScreenCoverWidget::DrawCross(QPainter& painter, QPoint centre, QPoint cursor, const Edges& edges,
                                 Mode mode)
{
    painter.save();
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    if (mode == ModeFull || mode == ModeNoCentre)
    {
        painter.setBrush(BodyFill);
        painter.drawPolygon(crossOutline(centre, edges));
        for (int edgeRow = RowLeftEdge; edgeRow <= RowBottomEdge; ++edgeRow)
        {
            if (!edgeOffered(edgeRow, edges)) continue;
            box(painter, GuideRect(edgeRow, centre), Qt::white);
            box(painter, GuideRect(edgeRow + RowLeftInset - RowLeftEdge, centre), NewPartFill);
        }
        // Each arm shows its split as two panes: the target's and the new one.
        for (int mark = RowFirstSplitMark; mark < GuideRectCount; mark += 2)
        {
            const bool outerFirst = mark == 10 || mark == 12;
            box(painter, GuideRect(mark, centre), outerFirst ? NewPartFill : SplitFill);
            box(painter, GuideRect(mark + 1, centre), outerFirst ? SplitFill : NewPartFill);
        }
    }
    if (mode == ModeFull || mode == ModeCentreOnly || mode == ModeNoCentre)
    {
        const bool centreOffered = mode != ModeNoCentre;
        box(painter, GuideRect(RowCentre, centre), centreOffered ? QColor(Qt::white) : DisabledFill);
        if (centreOffered) box(painter, GuideRect(RowCentreInset, centre), SplitFill);
    }
    painter.restore();
    return HitZone(centre, cursor, edges, mode);
}

void ScreenCoverWidget::PaintGuide(QPainter& painter)
{
    if (TargetRect.isNull()) return;
    if (!PreviewRect.isNull())
    {
        painter.save();
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Zone == ZoneTabify || Zone == ZoneNone ? SplitFill : NewPartFill);
        painter.drawRect(PreviewRect.adjusted(0, 0, -1, -1));
        painter.restore();
    }
    if (GuideMode != ModeNoGuide) DrawCross(painter, Centre(TargetRect), Cursor, GuideEdges, GuideMode);
}

void ScreenCoverWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintGuide(painter);
}
