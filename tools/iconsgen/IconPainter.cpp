/*
 * Draws the simple shapes from which the icons are put together, each with a few QPainter calls. A
 * function sets the pen, and the brush where it fills, on the caller's painter and leaves them
 * set, so a caller sets its own again before it draws anything else. Later shapes cover earlier
 * ones, which fixes the order of steps inside a function as well as between calls. Some measures
 * are a share of the rectangle or radius given, others are fixed in the painter's units.
 */
#include "IconPainter.h"

#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace IconPaint
{

// The header's extern declarations give these constants external linkage; a const at namespace
// scope would otherwise be private to this file and its other users would not link.
const QColor Ink(55, 60, 72);
const QColor Paper(255, 255, 255);
const QColor Blue(52, 120, 200);
const QColor Green(50, 150, 70);
const QColor Red(205, 45, 45);
const QColor Orange(235, 145, 35);
const QColor Yellow(250, 205, 55);
const QColor Purple(125, 75, 175);
const QColor Grey(130, 132, 140);

namespace
{
// Round caps reach half the pen width past both ends of a line, and an outline lies half inside
// and half outside its shape.
QPen outline(const QColor& colour, double width = 1.0)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}
} // namespace

void Page(QPainter& p, const QRectF& r, const QColor& fill)
{
    // The fold scales with the width: a page 10 wide at 2.5, 1.5 is cut from 9.5, 1.5 to 12.5,
    // 4.5.
    const double fold = r.width() * 0.3;
    QPolygonF shape;
    shape << r.topLeft() << QPointF(r.right() - fold, r.top()) << QPointF(r.right(), r.top() + fold)
          << r.bottomRight() << r.bottomLeft();
    p.setPen(outline(Ink));
    p.setBrush(fill);
    p.drawPolygon(shape);
    QPolygonF corner;
    corner << QPointF(r.right() - fold, r.top()) << QPointF(r.right() - fold, r.top() + fold)
           << QPointF(r.right(), r.top() + fold);
    p.setBrush(fill.darker(115));
    p.drawPolygon(corner);
}

void TextLines(QPainter& p, const QRectF& r, int count, const QColor& colour)
{
    p.setPen(outline(colour, 1.0));
    // A single line would divide by zero, so its step is 0 and it lies on the top edge. Three
    // lines over a height of 4.5 are 2.25 apart, the last on the bottom edge.
    const double step = count > 1 ? r.height() / (count - 1) : 0;
    for (int i = 0; i < count; ++i)
    {
        const double y = r.top() + i * step;
        const double end = i % 2 ? r.right() - r.width() * 0.25 : r.right();
        p.drawLine(QPointF(r.left(), y), QPointF(end, y));
    }
}

void Folder(QPainter& p, const QRectF& r, const QColor& colour)
{
    p.setPen(outline(colour.darker(160)));
    p.setBrush(colour.darker(115));
    QPolygonF back;
    back << r.topLeft() << QPointF(r.left() + r.width() * 0.4, r.top())
         << QPointF(r.left() + r.width() * 0.5, r.top() + 2) << QPointF(r.right(), r.top() + 2)
         << r.bottomRight() << r.bottomLeft();
    p.drawPolygon(back);
    // The front goes over the darker back and leaves its tab and upper strip in sight; its top
    // right corner stands 1 unit beyond r.
    p.setBrush(colour);
    QPolygonF front;
    front << QPointF(r.left() + 2, r.top() + 5) << QPointF(r.right() + 1, r.top() + 5) << r.bottomRight()
          << r.bottomLeft();
    p.drawPolygon(front);
}

void Floppy(QPainter& p, const QRectF& r, const QColor& colour)
{
    p.setPen(outline(colour.darker(170)));
    p.setBrush(colour);
    QPolygonF body;
    body << r.topLeft() << QPointF(r.right() - 2, r.top()) << QPointF(r.right(), r.top() + 2)
         << r.bottomRight() << r.bottomLeft();
    p.drawPolygon(body);
    p.setBrush(Paper);
    // The side margins are fixed at 2, so the label has a width only if r is wider than 4.
    p.drawRect(QRectF(r.left() + 2, r.top() + r.height() * 0.5, r.width() - 4, r.height() * 0.5));
    p.setBrush(QColor(220, 225, 235));
    p.drawRect(QRectF(r.left() + r.width() * 0.3, r.top(), r.width() * 0.45, r.height() * 0.32));
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, double width)
{
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    const double length = std::hypot(dx, dy);
    // The direction is divided by the length, so from and to must be different points.
    const double ux = dx / length;
    const double uy = dy / length;
    const double head = width * 1.9;
    // The shaft ends where the head begins, so its cap cannot blunt the tip. From 0.5, 9 to 10, 9
    // at width 2 the head is 3.8 long: the shaft stops at x 6.2 and the wings lie at y 5.2 and
    // 12.8.
    const QPointF base(to.x() - ux * head, to.y() - uy * head);
    p.setPen(outline(colour, width));
    p.drawLine(from, base);
    QPolygonF tip;
    tip << to << QPointF(base.x() - uy * head, base.y() + ux * head)
        << QPointF(base.x() + uy * head, base.y() - ux * head);
    p.setPen(outline(colour, 0.6));
    p.setBrush(colour);
    p.drawPolygon(tip);
}

// The triangle is s long in its direction and twice that across: Left at 8, 8 with size 5.5 has
// its tip at x 5.25 and its base at x 10.75.
void Chevron(QPainter& p, Dir dir, QPointF c, double s, const QColor& colour)
{
    QPolygonF tri;
    switch (dir)
    {
        case Dir::Left:
            tri << QPointF(c.x() - s / 2, c.y()) << QPointF(c.x() + s / 2, c.y() - s)
                << QPointF(c.x() + s / 2, c.y() + s);
            break;
        case Dir::Right:
            tri << QPointF(c.x() + s / 2, c.y()) << QPointF(c.x() - s / 2, c.y() - s)
                << QPointF(c.x() - s / 2, c.y() + s);
            break;
        case Dir::Up:
            tri << QPointF(c.x(), c.y() - s / 2) << QPointF(c.x() - s, c.y() + s / 2)
                << QPointF(c.x() + s, c.y() + s / 2);
            break;
        case Dir::Down:
            tri << QPointF(c.x(), c.y() + s / 2) << QPointF(c.x() - s, c.y() - s / 2)
                << QPointF(c.x() + s, c.y() - s / 2);
            break;
    }
    p.setPen(outline(colour.darker(140), 0.8));
    p.setBrush(colour);
    p.drawPolygon(tri);
}

void Magnifier(QPainter& p, QPointF c, double r, const QColor& glass)
{
    p.setPen(outline(Ink, 2.0));
    // The handle starts on the rim at 45 degrees and comes first, so the lens covers its inner
    // cap.
    const double d = r * 0.7071;
    p.drawLine(QPointF(c.x() + d, c.y() + d), QPointF(c.x() + r * 1.9, c.y() + r * 1.9));
    p.setPen(outline(Ink, 1.2));
    p.setBrush(glass);
    p.drawEllipse(c, r, r);
}

void Gear(QPainter& p, QPointF c, double r, const QColor& colour)
{
    QPainterPath path;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i)
    {
        // Sixteen steps of 22.5 degrees alternate between the full radius and 0.72 of it. A step
        // ends at the angle where the next begins, so the line between them is a tooth's straight
        // flank; closing the path adds the last one.
        const double a = M_PI * i / teeth;
        const double rr = i % 2 ? r * 0.72 : r;
        const double a0 = a - M_PI / teeth / 2;
        const double a1 = a + M_PI / teeth / 2;
        const QPointF p0(c.x() + rr * std::cos(a0), c.y() + rr * std::sin(a0));
        const QPointF p1(c.x() + rr * std::cos(a1), c.y() + rr * std::sin(a1));
        if (i == 0)
            path.moveTo(p0);
        else
            path.lineTo(p0);
        path.lineTo(p1);
    }
    path.closeSubpath();
    // The path's default odd-even fill leaves this inner circle open as the hub.
    path.addEllipse(c, r * 0.3, r * 0.3);
    p.setPen(outline(colour.darker(160), 0.8));
    p.setBrush(colour);
    p.drawPath(path);
}

void Window(QPainter& p, const QRectF& r, const QColor& title)
{
    p.setPen(outline(Ink));
    p.setBrush(Paper);
    p.drawRect(r);
    p.setBrush(title);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 3));
}

void Plus(QPainter& p, QPointF c, double s, const QColor& colour, double width)
{
    p.setPen(outline(colour, width));
    p.drawLine(QPointF(c.x() - s / 2, c.y()), QPointF(c.x() + s / 2, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - s / 2), QPointF(c.x(), c.y() + s / 2));
}

void Minus(QPainter& p, QPointF c, double s, const QColor& colour, double width)
{
    p.setPen(outline(colour, width));
    p.drawLine(QPointF(c.x() - s / 2, c.y()), QPointF(c.x() + s / 2, c.y()));
}

void Disc(QPainter& p, QPointF c, double r, const QColor& colour)
{
    p.setPen(outline(colour.darker(150), 0.8));
    p.setBrush(colour);
    p.drawEllipse(c, r, r);
}

void CheckMark(QPainter& p, const QRectF& r, const QColor& colour, double width)
{
    p.setPen(outline(colour, width));
    p.setBrush(Qt::NoBrush);
    QPolygonF mark;
    mark << QPointF(r.left(), r.center().y()) << QPointF(r.left() + r.width() * 0.38, r.bottom())
         << QPointF(r.right(), r.top());
    p.drawPolyline(mark);
}

void Cross(QPainter& p, const QRectF& r, const QColor& colour, double width)
{
    p.setPen(outline(colour, width));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

} // namespace IconPaint
