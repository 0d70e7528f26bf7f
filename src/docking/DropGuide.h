#pragma once
// Geometry and hit-testing of the drop guide: where the cross of drop zones
// sits around a target, which zone lies under the cursor and which part of the
// target a drop there would fill. Pure functions, so that the guide widget only
// paints and forwards events.

#include <QPoint>
#include <QRect>
#include <Qt>

namespace DropGuide
{

enum Zone
{
    ZoneSplitLeft = 0,
    ZoneSplitRight = 1,
    ZoneSplitTop = 2,
    ZoneSplitBottom = 3,
    ZoneTabify = 4,
    ZoneEdgeLeft = 5,
    ZoneEdgeRight = 6,
    ZoneEdgeTop = 7,
    ZoneEdgeBottom = 8,
    ZoneNone = 9,
};

enum Mode
{
    ModeNoGuide = -1,
    ModeFull = 0,
    ModeCentreOnly = 1,
    ModeNoCentre = 2,
};

// Special values of the tab position a drop on the tab strip inserts at.
enum
{
    NoTabPosition = -1,
    AfterLastTab = -2,
};

// Which window edges may take a dropped dock widget.
struct Edges
{
    bool Top = true;
    bool Left = true;
    bool Right = true;
    bool Bottom = true;
};

constexpr int GuideRectCount = 18;
constexpr int ArmCount = 4;

// The rows of the guide's rectangles that the hit test and the painting name:
// the centre box, the four edge boxes, the insets drawn inside them and the
// first of the eight split marks on the arms.
enum GuideRow
{
    RowCentre = 0,
    RowLeftEdge = 1,
    RowTopEdge = 2,
    RowRightEdge = 3,
    RowBottomEdge = 4,
    RowLeftInset = 5,
    RowCentreInset = 9,
    RowFirstSplitMark = 10,
};

// Row `row` (0 to 17) of the guide's rectangles around `centre`.
QRect GuideRect(int row, QPoint centre);
// Arm `arm` (0 left, 1 right, 2 top, 3 bottom) around `centre`; arm n is zone n.
QRect ArmRect(int arm, QPoint centre);

// The edges offered for a target dock widget lying in `area`.
Edges EdgesForArea(Qt::DockWidgetArea area);

// The guide mode for a drag of `draggedCount` docks of kind `draggedKind` over
// a dock of kind `targetKind`; only bit 0 of a kind counts.
Mode ModeFor(int targetKind, int draggedKind, int draggedCount);

// The zone under `cursor` for a guide centred on `centre`.
Zone HitZone(QPoint centre, QPoint cursor, const Edges& edges, Mode mode);

// The centre of a rectangle with integer halving, as the guide places itself.
QPoint Centre(const QRect& rect);

// The area a drop in `zone` would fill: a half or the whole of `target`, a
// half of `window` for the edge zones, or `tabRect` for a drop on the tab
// strip. Null when the zone shows no preview.
QRect PreviewRect(Zone zone, const QRect& target, const QRect& window, int tabPosition, const QRect& tabRect);

} // namespace DropGuide
