#pragma once
// Drawing helpers of the icon generator. Every icon is drawn on a 16-unit
// square; the painter is scaled to the pixel size, so one drawing serves 16
// and 32 pixels.

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>

namespace IconPaint
{

// The generator's palette.
extern const QColor Ink;
extern const QColor Paper;
extern const QColor Blue;
extern const QColor Green;
extern const QColor Red;
extern const QColor Orange;
extern const QColor Yellow;
extern const QColor Purple;
extern const QColor Grey;

enum class Dir
{
    Left,
    Right,
    Up,
    Down
};

void Page(QPainter& p, const QRectF& r, const QColor& fill = Paper);
void TextLines(QPainter& p, const QRectF& r, int count, const QColor& colour);
void Folder(QPainter& p, const QRectF& r, const QColor& colour);
void Floppy(QPainter& p, const QRectF& r, const QColor& colour);
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, double width = 2.0);
void Chevron(QPainter& p, Dir dir, QPointF centre, double size, const QColor& colour);
void Magnifier(QPainter& p, QPointF centre, double radius, const QColor& glass = QColor(200, 225, 250));
void Gear(QPainter& p, QPointF centre, double radius, const QColor& colour);
void Window(QPainter& p, const QRectF& r, const QColor& title = QColor(52, 120, 200));
void Plus(QPainter& p, QPointF centre, double size, const QColor& colour, double width = 2.0);
void Minus(QPainter& p, QPointF centre, double size, const QColor& colour, double width = 2.0);
void Disc(QPainter& p, QPointF centre, double radius, const QColor& colour);
void CheckMark(QPainter& p, const QRectF& r, const QColor& colour, double width = 2.0);
void Cross(QPainter& p, const QRectF& r, const QColor& colour, double width = 2.0);

} // namespace IconPaint
