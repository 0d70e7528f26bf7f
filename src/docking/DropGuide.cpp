/*
 * Works out the drop guide from two tables of rectangles stored as offsets from its centre.
 * GuideRect and ArmRect shift an entry to the real centre, HitZone tests the cursor against them
 * as far as mode and edges allow, and PreviewRect turns the resulting zone into the area to show.
 * The code leans on the order of the enums: arm numbers double as split zones, and sides are found
 * by subtracting the first zone of a group.
 */
#include "DropGuide.h"

namespace DropGuide
{

namespace
{

struct Corners
{
    int X1, Y1, X2, Y2;
};

// Inclusive corners relative to the guide's centre.
constexpr Corners GuideRects[GuideRectCount] = {
    {-18, -18, 18, 18},   // centre box
    {-100, -18, -64, 18}, // left edge box
    {-18, -100, 18, -64}, // top edge box
    {64, -18, 100, 18},   // right edge box
    {-18, 64, 18, 100},   // bottom edge box
    {-97, -15, -67, 15},  {-15, -97, 15, -67}, {67, -15, 97, 15},   {-15, 67, 15, 97},   {-15, -15, 15, 15},
    {-56, -15, -43, 15},  {-39, -15, -26, 15}, {-15, -56, 15, -43}, {-15, -39, 15, -26}, {26, -15, 39, 15},
    {43, -15, 56, 15},    {-15, 26, 15, 39},   {-15, 43, 15, 56},
};

// Order is left, right, top, bottom, matching ZoneSplitLeft to ZoneSplitBottom; HitZone casts the
// index straight to a zone, so reordering would swap the zones.
constexpr Corners Arms[ArmCount] = {
    {-59, -18, -23, 18},
    {23, -18, 59, 18},
    {-18, -59, 18, -23},
    {-18, 23, 18, 59},
};

QRect place(const Corners& c, QPoint centre)
{
    // The two-point QRect includes both corners, so -18 to 18 gives a box 37 pixels wide.
    return QRect(QPoint(centre.x() + c.X1, centre.y() + c.Y1), QPoint(centre.x() + c.X2, centre.y() + c.Y2));
}

bool inRow(int row, QPoint centre, QPoint cursor)
{
    return GuideRect(row, centre).contains(cursor);
}

// The left, right, top or bottom half (side 0 to 3, in the order of the zones)
// of `rect`.
QRect half(const QRect& rect, int side)
{
    switch (side)
    {
        case 0:
            // Integer halving lets odd sizes overlap: at width 101 both halves are 51 wide and
            // share the middle column.
            return rect.adjusted(0, 0, -rect.width() / 2, 0);
        case 1:
            return rect.adjusted(rect.width() / 2, 0, 0, 0);
        case 2:
            return rect.adjusted(0, 0, 0, -rect.height() / 2);
        default:
            return rect.adjusted(0, rect.height() / 2, 0, 0);
    }
}

// Rows run left, top, right, bottom but zones left, right, top, bottom, so each pair is named and
// not computed.
Zone edgeZone(QPoint centre, QPoint cursor, const Edges& edges)
{
    if (edges.Left && inRow(RowLeftEdge, centre, cursor)) return ZoneEdgeLeft;
    if (edges.Right && inRow(RowRightEdge, centre, cursor)) return ZoneEdgeRight;
    if (edges.Top && inRow(RowTopEdge, centre, cursor)) return ZoneEdgeTop;
    if (edges.Bottom && inRow(RowBottomEdge, centre, cursor)) return ZoneEdgeBottom;
    return ZoneNone;
}

} // namespace

QRect GuideRect(int row, QPoint centre)
{
    if (row < 0 || row >= GuideRectCount) return QRect();
    return place(GuideRects[row], centre);
}

QRect ArmRect(int arm, QPoint centre)
{
    if (arm < 0 || arm >= ArmCount) return QRect();
    return place(Arms[arm], centre);
}

Edges EdgesForArea(Qt::DockWidgetArea area)
{
    // A dock widget along one edge can only be joined from the opposite side.
    if (area == Qt::TopDockWidgetArea) return Edges{false, false, false, true};
    if (area == Qt::BottomDockWidgetArea) return Edges{true, false, false, false};
    return Edges{};
}

Mode ModeFor(int targetKind, int draggedKind, int draggedCount)
{
    // Kinds 1 and 3 count as the same because both have bit 0 set; 1 and 2 do not.
    const bool sameKind = (targetKind & 1) == (draggedKind & 1);
    const bool single = draggedCount == 1;
    if (sameKind) return single ? ModeFull : ModeCentreOnly;
    return single ? ModeNoCentre : ModeNoGuide;
}

Zone HitZone(QPoint centre, QPoint cursor, const Edges& edges, Mode mode)
{
    if (mode == ModeCentreOnly) return inRow(RowCentre, centre, cursor) ? ZoneTabify : ZoneNone;
    if (mode != ModeFull && mode != ModeNoCentre) return ZoneNone;
    // The arms, edge boxes and centre box do not overlap. A cursor 40 pixels right of the centre
    // is in arm 1, ZoneSplitRight; one 70 pixels right is in the right edge box; one 61 pixels
    // right is in a gap and gives ZoneNone.
    for (int arm = 0; arm < ArmCount; ++arm)
    {
        if (ArmRect(arm, centre).contains(cursor)) return static_cast<Zone>(ZoneSplitLeft + arm);
    }
    const Zone edge = edgeZone(centre, cursor, edges);
    if (edge != ZoneNone) return edge;
    if (mode == ModeFull && inRow(RowCentre, centre, cursor)) return ZoneTabify;
    return ZoneNone;
}

QPoint Centre(const QRect& rect)
{
    // Differs from QRect::center() for even sizes: x 10 and width 100 give 60 here, but 59 there.
    return QPoint(rect.x() + rect.width() / 2, rect.y() + rect.height() / 2);
}

QRect PreviewRect(Zone zone, const QRect& target, const QRect& window, int tabPosition, const QRect& tabRect)
{
    switch (zone)
    {
        case ZoneSplitLeft:
        case ZoneSplitRight:
        case ZoneSplitTop:
        case ZoneSplitBottom:
            return half(target, zone - ZoneSplitLeft);
        case ZoneTabify:
            return target;
        case ZoneEdgeLeft:
        case ZoneEdgeRight:
        case ZoneEdgeTop:
        case ZoneEdgeBottom:
            return half(window, zone - ZoneEdgeLeft);
        case ZoneNone:
            break;
    }
    // The tab position counts only when no zone was hit: 0 and up or AfterLastTab (-2) show
    // tabRect, while NoTabPosition (-1) gives a null rectangle.
    return tabPosition >= 0 || tabPosition == AfterLastTab ? tabRect : QRect();
}

} // namespace DropGuide
