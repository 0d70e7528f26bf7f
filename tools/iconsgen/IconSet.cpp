/*
 * Builds the table of icons, each entry a name, an extension, two flags and a callable that draws
 * the icon on the QPainter it is handed. The shapes come from IconPaint, and local helpers combine
 * them where icons share a motif, such as the zoom pair or the navigation chevrons. Nothing is
 * painted while the table is built: a drawing runs when its callable is invoked, and it keeps no
 * state besides the painter's. Inside a drawing the order of calls is the stacking order, back to
 * front, and pens and brushes are set again after a helper has left its own behind.
 */
#include "IconSet.h"

#include "IconPainter.h"

#include <QFont>
#include <QPainterPath>
#include <QPolygonF>

using namespace IconPaint;

namespace
{

// The exact colours that the drawn colour icons replace; part of the design.
const QColor SwatchKey(255, 242, 0);
const QColor CheckKey(140, 0, 5);
const QColor BookmarkLight(254, 63, 63);
const QColor BookmarkBody(193, 77, 77);
const QColor BookmarkDark(180, 5, 5);

// Both squares have whole-unit edges and no pen, so at 16 or 32 pixels their sides fall on pixel
// boundaries and the inner 12 by 12 area is filled with SwatchKey alone.
void swatch(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 96));
    p.drawRect(QRectF(1, 1, 14, 14));
    p.setBrush(SwatchKey);
    p.drawRect(QRectF(2, 2, 12, 12));
}

void bookmark(QPainter& p)
{
    QPolygonF ribbon;
    ribbon << QPointF(4, 1) << QPointF(12, 1) << QPointF(12, 15) << QPointF(8, 11) << QPointF(4, 15);
    p.setPen(Qt::NoPen);
    p.setBrush(BookmarkDark);
    p.drawPolygon(ribbon);
    QPolygonF body;
    // The body repeats the ribbon's outline 1 unit further in, which leaves the dark colour
    // showing as a border.
    body << QPointF(5, 2) << QPointF(11, 2) << QPointF(11, 13) << QPointF(8, 10) << QPointF(5, 13);
    p.setBrush(BookmarkBody);
    p.drawPolygon(body);
    p.setBrush(BookmarkLight);
    // The strip ends at y 11 because the body's notch runs from 5, 13 to 8, 10 and passes x 7 at
    // just that height; a longer strip would spill over the notch.
    p.drawRect(QRectF(5, 2, 2, 9));
}

void chevrons(QPainter& p, Dir dir, bool twice)
{
    const QColor c = Green;
    if (!twice)
    {
        // A single chevron is drawn larger, at 5.5 against 4.5, since it has the square to itself.
        Chevron(p, dir, QPointF(8, 8), 5.5, c);
        return;
    }
    const bool horizontal = dir == Dir::Left || dir == Dir::Right;
    const double shift = 3;
    // The pair is moved 3 units either way along its own direction. For Left the centres are x 5
    // and 11, so the first spans 2.75 to 7.25 and the second 8.75 to 13.25, with 1.5 units between
    // them.
    for (double d : {-shift, shift})
        Chevron(p, dir, horizontal ? QPointF(8 + d, 8) : QPointF(8, 8 + d), 4.5, c);
}

// Shades one half of a window as its second pane: the right half if besideEachOther is set,
// otherwise the lower one. The pane shares the window's right and bottom edges at 14.5 and 13.5,
// and its upright form starts at 5.5, just under the title bar of 3 units.
void splitWindow(QPainter& p, bool besideEachOther)
{
    Window(p, QRectF(1.5, 2.5, 13, 11));
    p.setPen(QPen(Ink, 1.0));
    p.setBrush(QColor(200, 220, 245));
    if (besideEachOther)
        p.drawRect(QRectF(8, 5.5, 6.5, 8));
    else
        p.drawRect(QRectF(1.5, 9, 13, 4.5));
}

// The band sticks out 2 units to the left of the page. Callers centre their letter in the same
// rectangle, 0.5, 8, 9 by 6, so the two must be changed together.
void exportPage(QPainter& p, const QColor& band)
{
    Page(p, QRectF(2.5, 1.5, 10, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRect(QRectF(0.5, 8, 9, 6));
}

void copyPages(QPainter& p, int pages)
{
    // Counting down puts the page that is furthest right and down at the back and page 0 in front.
    // Each page is 3 units off the next: two end at 12.5, 14.5, while a third would reach y 17.5
    // and leave the 16-unit square.
    for (int i = pages - 1; i >= 0; --i)
    {
        const double d = i * 3;
        Page(p, QRectF(1.5 + d, 1.5 + d, 8, 10));
        TextLines(p, QRectF(3 + d, 5 + d, 4.5, 4.5), 3, Grey);
    }
}

// The font is as tall as the rectangle, cut to a whole number, so a height of 6 gives 6 units; the
// height must be at least 1 for a valid size. Qt substitutes another family if the named one is
// not installed, which changes the look of the letters.
void letterText(QPainter& p, const QString& text, const QRectF& r, const QColor& colour, int weight)
{
    QFont font("DejaVu Sans");
    font.setPixelSize(int(r.height()));
    font.setWeight(weight);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

// The disc is filled, so sign has to run after it. It is called at once with the same painter and
// is not kept.
void recordMark(QPainter& p, const QColor& colour, const std::function<void(QPainter&)>& sign)
{
    Disc(p, QPointF(8, 8), 6.5, colour);
    sign(p);
}

void exclamation(QPainter& p, const QColor& colour, double top, double bottom)
{
    p.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap));
    // The stem stops 3.5 above the dot's centre; with a pen 2 wide and round caps that leaves a
    // gap of 1.5. For top 3.5 and bottom 12.5 it runs from 3.5 to 9. The top must lie above bottom
    // minus 3.5, or the stem would turn back towards the dot.
    p.drawLine(QPointF(8, top), QPointF(8, bottom - 3.5));
    // A point drawn with a round cap becomes a round dot as wide as the pen.
    p.drawPoint(QPointF(8, bottom));
}

// Without turn this is a level arrow, pointing right for in and left for out. With turn a vertical
// stem is added at the arrow's tail: for in it comes down from above, for out it comes up from
// below.
void bentArrow(QPainter& p, bool turn, bool in, const QColor& colour)
{
    if (!turn)
    {
        Arrow(p, in ? QPointF(1.5, 8) : QPointF(14.5, 8), in ? QPointF(14.5, 8) : QPointF(1.5, 8), colour,
              2.2);
        return;
    }
    // The stem has the same width and colour as the arrow and round caps, so the two meet in a
    // smooth corner with no step.
    QPen pen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (in)
    {
        p.drawLine(QPointF(3, 2), QPointF(3, 8));
        Arrow(p, QPointF(3, 8), QPointF(14.5, 8), colour, 2.2);
    }
    else
    {
        p.drawLine(QPointF(13, 8), QPointF(13, 14));
        Arrow(p, QPointF(13, 8), QPointF(1.5, 8), colour, 2.2);
    }
}

// A bracket opening (in) or closing (out) a selection on the graph.
void selectionMark(QPainter& p, bool in)
{
    // The bracket's upright is at edge and its arms point to end, inwards to the selection. For in
    // the arms stop at x 9 and the chevron's base is at 10; for out they stop at 7 and the base is
    // at 6, so both keep 1 unit apart.
    const double edge = in ? 6 : 10;
    const double end = in ? 9 : 7;
    p.setPen(QPen(Ink, 1.6));
    p.drawPolyline(QPolygonF() << QPointF(end, 1.5) << QPointF(edge, 1.5) << QPointF(edge, 14.5)
                               << QPointF(end, 14.5));
    Chevron(p, in ? Dir::Right : Dir::Left, QPointF(in ? 12 : 4, 8), 4, in ? Green : Red);
}

void zoom(QPainter& p, bool in)
{
    // The glass is filled and has to come before the sign. At radius 5 the handle ends at 6.5 +
    // 9.5 = 16, right in the corner of the square.
    Magnifier(p, QPointF(6.5, 6.5), 5);
    if (in)
        Plus(p, QPointF(6.5, 6.5), 5, Ink, 1.4);
    else
        Minus(p, QPointF(6.5, 6.5), 5, Ink, 1.4);
}

} // namespace

std::vector<IconDrawing> AllIconDrawings()
{
    // The callables in the table capture nothing, so they stay valid after this function has
    // returned. The first flag is true for just three entries, Bookmark, check1 and check2, the
    // ones that draw with the exact colours defined above.
    const char* ico = ".ico";
    const char* png = ".png";
    std::vector<IconDrawing> all = {
        // --- the window and the command icons ---
        {"appmain", ico, false, false,
         [](QPainter& p)
         {
             p.setPen(QPen(Blue.darker(150), 1.0));
             p.setBrush(Blue);
             // With a pen 1 wide on half-unit edges the outline fills whole units, here the full
             // square from 0 to 16. Many rectangles below start on a half for the same reason.
             p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
             // The alpha of 170 lets the blue show through, which keeps these rules fainter than
             // the curve drawn over them.
             p.setPen(QPen(QColor(255, 255, 255, 170), 1.0));
             for (double y : {4.5, 8.0, 11.5})
                 p.drawLine(QPointF(3, y), QPointF(13, y));
             QPolygonF wave;
             wave << QPointF(2, 11) << QPointF(5, 11) << QPointF(7, 3.5) << QPointF(9, 12.5) << QPointF(11, 6)
                  << QPointF(14, 6);
             p.setPen(QPen(Orange, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawPolyline(wave);
         }},
        {"New", ico, false, false,
         [](QPainter& p)
         {
             Page(p, QRectF(2.5, 1.5, 10, 13));
             // The badge just fits: 12 plus the radius 3.5 plus half the outline, 0.4, makes 15.9.
             Disc(p, QPointF(12, 12), 3.5, Yellow);
             Plus(p, QPointF(12, 12), 4, Ink, 1.3);
         }},
        {"NewConnection", ico, false, true,
         [](QPainter& p)
         {
             p.setPen(QPen(Ink, 1.0));
             p.setBrush(QColor(200, 220, 245));
             p.drawRect(QRectF(0.5, 2.5, 7, 5.5));
             p.drawRect(QRectF(8.5, 8.5, 7, 5.5));
             p.setPen(QPen(Green, 1.6));
             // The link leaves the first box at its lower edge, y 8, and meets the second at its
             // left edge, x 8.5; the dot covers the bend.
             p.drawLine(QPointF(4, 8), QPointF(4, 11.5));
             p.drawLine(QPointF(4, 11.5), QPointF(8.5, 11.5));
             Disc(p, QPointF(4, 11.5), 1.4, Green);
         }},
        {"NewQuery", ico, false, true,
         [](QPainter& p)
         {
             p.setPen(QPen(Blue.darker(160), 1.0));
             p.setBrush(Blue.lighter(140));
             p.drawRect(QRectF(2, 3.5, 9, 9.5));
             p.drawEllipse(QRectF(2, 11, 9, 4));
             p.setPen(Qt::NoPen);
             // This rectangle without a pen hides the upper arc of the lower ellipse, so that only
             // its front edge is seen. The lid must come later, as it would lose its lower half
             // here.
             p.drawRect(QRectF(2.5, 4, 8, 9));
             p.setPen(QPen(Blue.darker(160), 1.0));
             p.drawLine(QPointF(2, 3.5), QPointF(2, 13));
             p.drawLine(QPointF(11, 3.5), QPointF(11, 13));
             p.setBrush(Blue.lighter(170));
             p.drawEllipse(QRectF(2, 1.5, 9, 4));
             letterText(p, "?", QRectF(8, 6, 8, 10), Orange.darker(120), QFont::Black);
         }},
        {"Open", ico, false, true,
         [](QPainter& p)
         {
             Folder(p, QRectF(1, 4, 14, 10), Yellow);
             // The arrow starts at y 11, inside the folder, and is drawn over it, so it seems to
             // rise out of it.
             Arrow(p, QPointF(9, 11), QPointF(9, 1), Green, 1.8);
         }},
        {"Import", ico, false, true,
         [](QPainter& p)
         {
             Page(p, QRectF(5.5, 1.5, 9, 13));
             TextLines(p, QRectF(7.5, 5, 5, 6), 4, Grey);
             // The tip lies at x 10, well inside the page that begins at 5.5, so the arrow must
             // follow the page and its text.
             Arrow(p, QPointF(0.5, 9), QPointF(10, 9), Blue, 2.0);
         }},
        {"SaveAll", ico, false, true,
         [](QPainter& p)
         {
             // The rear disk is darker and comes first; the front one overlaps it from 5.5, 5.5
             // on.
             Floppy(p, QRectF(0.5, 0.5, 10, 10), Blue.darker(115));
             Floppy(p, QRectF(5.5, 5.5, 10, 10), Blue);
         }},
        {"PrefImport", ico, false, false,
         [](QPainter& p)
         {
             Page(p, QRectF(1.5, 1.5, 9, 13));
             TextLines(p, QRectF(3.5, 5, 5, 6), 4, Grey);
             Gear(p, QPointF(11.5, 11.5), 4.2, Grey);
         }},
        {"Preferences", ico, false, false, [](QPainter& p) { Gear(p, QPointF(8, 8), 7, Grey); }},
        {"LogPanel", ico, false, false,
         [](QPainter& p)
         {
             Window(p, QRectF(1.5, 1.5, 13, 13));
             p.setPen(QPen(Ink, 1.0));
             p.setBrush(QColor(255, 248, 215));
             p.drawRect(QRectF(1.5, 8.5, 13, 6));
             // Two lines over a height of 2.5 lie at y 10.5 and 13, the second ending at x 10.25
             // instead of 12.5.
             TextLines(p, QRectF(3.5, 10.5, 9, 2.5), 2, Ink);
         }},
        {"About", ico, false, false,
         [](QPainter& p)
         {
             Disc(p, QPointF(8, 8), 7, Blue);
             p.setPen(QPen(Paper, 2.2, Qt::SolidLine, Qt::RoundCap));
             // With the pen 2.2 wide the dot ends at y 5.4 and the stem's cap begins at 6.4, which
             // keeps them 1 unit apart.
             p.drawPoint(QPointF(8, 4.3));
             p.drawLine(QPointF(8, 7.5), QPointF(8, 12));
         }},
        {"Save", ico, false, true, [](QPainter& p) { Floppy(p, QRectF(1.5, 1.5, 13, 13), Blue); }},
        {"SaveAs", ico, false, true,
         [](QPainter& p)
         {
             Floppy(p, QRectF(0.5, 0.5, 12, 12), Blue);
             QPolygonF pencil;
             pencil << QPointF(9, 15) << QPointF(9.5, 12.5) << QPointF(14.5, 7.5) << QPointF(16, 9)
                    << QPointF(11, 14);
             p.setPen(QPen(Ink, 0.8));
             p.setBrush(Orange);
             p.drawPolygon(pencil);
         }},
        {"Export-Acrobat", ico, false, true,
         [](QPainter& p)
         {
             exportPage(p, Red);
             // Black weight keeps the letter readable at a height of only 6 units.
             letterText(p, "P", QRectF(0.5, 8, 9, 6), Paper, QFont::Black);
         }},
        {"Export-Excel", ico, false, true,
         [](QPainter& p)
         {
             exportPage(p, Green);
             letterText(p, "X", QRectF(0.5, 8, 9, 6), Paper, QFont::Black);
         }},
        {"Export-CSV", ico, false, true,
         [](QPainter& p)
         {
             Page(p, QRectF(2.5, 1.5, 11, 13));
             p.setPen(QPen(Blue, 1.4));
             for (double y : {5.0, 8.0, 11.0})
             {
                 p.drawLine(QPointF(4.5, y), QPointF(6.5, y));
                 p.drawLine(QPointF(8, y), QPointF(11.5, y));
             }
             p.setPen(QPen(Orange, 1.0));
             // The strokes' default square caps reach x 7.2 from the left and 7.3 from the right;
             // the divider covers 6.8 to 7.8 and is drawn last, so it separates the columns
             // cleanly.
             p.drawLine(QPointF(7.3, 4), QPointF(7.3, 12));
         }},
        {"SidePane", ico, false, false,
         [](QPainter& p)
         {
             Window(p, QRectF(1.5, 1.5, 13, 13));
             p.setPen(QPen(Ink, 1.0));
             p.setBrush(QColor(200, 220, 245));
             // The pane starts at y 4.5, where the title bar ends, and shares the window's right
             // and bottom edges.
             p.drawRect(QRectF(9.5, 4.5, 5, 10));
         }},
        {"Script", ico, false, false,
         [](QPainter& p)
         {
             // Page derives its folded corner from the fill, so the cream colour needs no second
             // shade here.
             Page(p, QRectF(2.5, 1.5, 11, 13), QColor(255, 250, 225));
             letterText(p, "{}", QRectF(2.5, 4, 11, 9), Purple, QFont::Bold);
         }},
        {"Tab2HorizView", ico, false, true, [](QPainter& p) { splitWindow(p, false); }},
        {"Tab2VertView", ico, false, true, [](QPainter& p) { splitWindow(p, true); }},
        {"TabDetach", ico, false, true,
         [](QPainter& p)
         {
             Window(p, QRectF(0.5, 4.5, 10, 10));
             Window(p, QRectF(7.5, 0.5, 8, 7), Orange);
             // Drawn last, the arrow crosses from the rear window towards the front one without
             // being cut by either.
             Arrow(p, QPointF(4, 11), QPointF(9, 6), Green, 1.5);
         }},
        {"TabAttach", ico, false, false,
         [](QPainter& p)
         {
             Window(p, QRectF(0.5, 4.5, 11, 10));
             Arrow(p, QPointF(15, 1), QPointF(7, 9), Green, 1.8);
         }},
        {"FullScreen", ico, false, true,
         [](QPainter& p)
         {
             p.setPen(QPen(Ink, 1.0));
             // With no brush the square stays open. It must be drawn before the arrows, which
             // leave a solid brush behind.
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(4.5, 4.5, 7, 7));
             // Each arrow is about 5.7 long, with 2.7 of it in the head, and its tip lies 1 unit
             // in from both edges of the square.
             Arrow(p, QPointF(5, 5), QPointF(1, 1), Blue, 1.4);
             Arrow(p, QPointF(11, 5), QPointF(15, 1), Blue, 1.4);
             Arrow(p, QPointF(5, 11), QPointF(1, 15), Blue, 1.4);
             Arrow(p, QPointF(11, 11), QPointF(15, 15), Blue, 1.4);
         }},
        {"Function", ico, false, true,
         [](QPainter& p)
         {
             p.setPen(QPen(Ink, 1.0));
             // The connecting lines come first, so the boxes hide their ends; the trunk starts at
             // y 5, inside the top box that reaches 5.5.
             p.drawLine(QPointF(4, 5), QPointF(4, 12.5));
             p.drawLine(QPointF(4, 8.5), QPointF(9, 8.5));
             p.drawLine(QPointF(4, 12.5), QPointF(9, 12.5));
             p.setBrush(Purple);
             p.drawRect(QRectF(1.5, 1.5, 6, 4));
             p.setBrush(Blue);
             p.drawRect(QRectF(9, 6.5, 6, 4));
             p.setBrush(Green);
             p.drawRect(QRectF(9, 11, 6, 4));
         }},
        {"Graph", ico, false, true,
         [](QPainter& p)
         {
             p.setPen(QPen(Ink, 1.2));
             p.drawLine(QPointF(1.5, 1), QPointF(1.5, 14.5));
             p.drawLine(QPointF(1.5, 14.5), QPointF(15, 14.5));
             QPolygonF line;
             line << QPointF(2.5, 12) << QPointF(5.5, 7) << QPointF(8.5, 10) << QPointF(11.5, 3)
                  << QPointF(14.5, 6);
             p.setPen(QPen(Red, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawPolyline(line);
         }},
        {"Find", ico, false, true, [](QPainter& p) { Magnifier(p, QPointF(6.5, 6.5), 4.5); }},
        {"FindNext", ico, false, true,
         [](QPainter& p)
         {
             Magnifier(p, QPointF(5.5, 5.5), 4);
             Chevron(p, Dir::Right, QPointF(13.5, 4), 3.5, Green);
         }},
        {"FindBack", ico, false, true,
         [](QPainter& p)
         {
             // The lens sits 3 units further right than in FindNext, which frees the left side for
             // a chevron from x 0.75 to 4.25.
             Magnifier(p, QPointF(8.5, 5.5), 4);
             Chevron(p, Dir::Left, QPointF(2.5, 4), 3.5, Green);
         }},
        {"Colorize", ico, false, true,
         [](QPainter& p)
         {
             const QColor bands[] = {QColor(255, 190, 190), QColor(190, 230, 190), QColor(190, 210, 255),
                                     QColor(255, 235, 170)};
             p.setPen(QPen(Ink, 0.8));
             // The count must match the bands array. Four bands of 3.3 cover 13.2 units, from y
             // 1.5 to 14.7.
             for (int i = 0; i < 4; ++i)
             {
                 p.setBrush(bands[i]);
                 p.drawRect(QRectF(1.5, 1.5 + i * 3.3, 13, 3.3));
             }
         }},
        {"Aa", ico, false, false,
         [](QPainter& p) { letterText(p, "Aa", QRectF(0, 1, 16, 14), Ink, QFont::Bold); }},
        {"Back", ico, false, true,
         [](QPainter& p)
         {
             QPainterPath curve;
             curve.moveTo(13.5, 13);
             curve.cubicTo(14.5, 6, 10, 4.5, 5, 5.5);
             p.setPen(QPen(Green, 2.2, Qt::SolidLine, Qt::RoundCap));
             // drawPath would also fill an open curve, so the brush is switched off first.
             p.setBrush(Qt::NoBrush);
             p.drawPath(curve);
             // The head spans x 1 to 6 and hides the end of the curve at 5, 5.5.
             Chevron(p, Dir::Left, QPointF(3.5, 5.5), 5, Green);
         }},
        {"Navigate_left", ico, false, false, [](QPainter& p) { chevrons(p, Dir::Left, false); }},
        {"Navigate_left2", ico, false, false, [](QPainter& p) { chevrons(p, Dir::Left, true); }},
        {"Navigate_right", ico, false, false, [](QPainter& p) { chevrons(p, Dir::Right, false); }},
        {"Navigate_right2", ico, false, false, [](QPainter& p) { chevrons(p, Dir::Right, true); }},
        {"Navigate_up", ico, false, false, [](QPainter& p) { chevrons(p, Dir::Up, false); }},
        {"Navigate_up2", ico, false, false, [](QPainter& p) { chevrons(p, Dir::Up, true); }},
        {"Navigate_down", ico, false, false, [](QPainter& p) { chevrons(p, Dir::Down, false); }},
        {"Navigate_down2", ico, false, false, [](QPainter& p) { chevrons(p, Dir::Down, true); }},
        {"Copy", ico, false, true, [](QPainter& p) { copyPages(p, 2); }},
        {"CopyAll", ico, false, false,
         [](QPainter& p)
         {
             copyPages(p, 2);
             // The badge covers the pages' lower right corner and therefore comes after them.
             Disc(p, QPointF(12.5, 12.5), 3, Green);
             Plus(p, QPointF(12.5, 12.5), 3.5, Paper, 1.2);
         }},
        {"Paste", ico, false, true,
         [](QPainter& p)
         {
             p.setPen(QPen(Ink, 1.0));
             p.setBrush(QColor(190, 140, 90));
             p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12.5), 1, 1);
             p.setBrush(Grey);
             p.drawRect(QRectF(4, 1, 5, 3));
             // The sheet goes on last, over the board's lower right part.
             Page(p, QRectF(6.5, 6.5, 8.5, 9));
         }},
        {"Erase", ico, false, true,
         [](QPainter& p)
         {
             QPolygonF eraser;
             eraser << QPointF(1.5, 10) << QPointF(8.5, 3) << QPointF(14.5, 9) << QPointF(9, 14.5)
                    << QPointF(6, 14.5);
             p.setPen(QPen(Ink, 1.0));
             p.setBrush(QColor(245, 150, 170));
             p.drawPolygon(eraser);
             p.setBrush(Blue.lighter(150));
             QPolygonF sleeve;
             // The sleeve's upper corners, 5, 6.5 and 11, 12.5, lie exactly on the eraser's
             // slanted sides, so both outlines coincide. Moving a corner of the eraser means
             // moving these as well.
             sleeve << QPointF(1.5, 10) << QPointF(5, 6.5) << QPointF(11, 12.5) << QPointF(9, 14.5)
                    << QPointF(6, 14.5);
             p.drawPolygon(sleeve);
         }},
        {"Select", ico, false, false,
         [](QPainter& p)
         {
             p.setPen(QPen(Ink, 1.0));
             p.setBrush(Paper);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(120, 170, 240));
             p.drawRect(QRectF(2, 6, 12, 4));
             // The lines fall at y 4, 8 and 12, so only the middle one is inside the band from 6
             // to 10. They follow the band because it would cover that one.
             TextLines(p, QRectF(3.5, 4, 9, 8), 3, Ink);
         }},
        {"Highlight", ico, false, false,
         [](QPainter& p)
         {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(255, 240, 90));
             p.drawRect(QRectF(1, 10, 14, 4));
             QPolygonF pen;
             pen << QPointF(6, 11) << QPointF(13, 2) << QPointF(15, 4) << QPointF(8, 12.5);
             p.setPen(QPen(Ink, 0.8));
             p.setBrush(QColor(240, 215, 40));
             // The pen's lower end reaches into the strip, so it is drawn after it.
             p.drawPolygon(pen);
         }},
        {"Filter", ico, false, true,
         [](QPainter& p)
         {
             QPolygonF funnel;
             funnel << QPointF(1, 2) << QPointF(15, 2) << QPointF(9.5, 8.5) << QPointF(9.5, 14.5)
                    << QPointF(6.5, 13) << QPointF(6.5, 8.5);
             p.setPen(QPen(Blue.darker(160), 1.0));
             p.setBrush(Blue.lighter(130));
             p.drawPolygon(funnel);
         }},
        {"Bookmark", ico, true, false, bookmark},
        {"Pin", ico, false, true,
         [](QPainter& p)
         {
             p.setPen(QPen(Grey.darker(130), 1.4, Qt::SolidLine, Qt::RoundCap));
             // The needle starts at 7, 9, the middle of the head's lower edge from 9, 11 to 5, 7;
             // the head drawn afterwards covers the inner part of its cap.
             p.drawLine(QPointF(7, 9), QPointF(2, 14));
             QPolygonF head;
             head << QPointF(9, 1.5) << QPointF(14.5, 7) << QPointF(12, 8) << QPointF(9, 11) << QPointF(5, 7)
                  << QPointF(8, 4);
             p.setPen(QPen(Red.darker(150), 0.8));
             p.setBrush(Red);
             p.drawPolygon(head);
         }},
        {"BackgroundColor", ico, false, false,
         [](QPainter& p)
         {
             p.setPen(QPen(Ink, 1.0));
             p.setBrush(QColor(40, 45, 60));
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             p.setBrush(Paper);
             // The triangle uses three of the square's corners, so it shares two of its edges and
             // the dark colour remains in the lower right half.
             p.drawPolygon(QPolygonF() << QPointF(1.5, 1.5) << QPointF(14.5, 1.5) << QPointF(1.5, 14.5));
         }},
        {"Grid", ico, false, false,
         [](QPainter& p)
         {
             p.setPen(QPen(Ink, 1.0));
             p.setBrush(Paper);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             // The two values cut the 13 units from 1.5 to 14.5 into thirds of about 4.33.
             for (double v : {5.83, 10.17})
             {
                 p.drawLine(QPointF(v, 1.5), QPointF(v, 14.5));
                 p.drawLine(QPointF(1.5, v), QPointF(14.5, v));
             }
         }},
        {"MarkIn", ico, false, false, [](QPainter& p) { selectionMark(p, true); }},
        {"MarkOut", ico, false, false, [](QPainter& p) { selectionMark(p, false); }},
        {"zoom_in", ico, false, false, [](QPainter& p) { zoom(p, true); }},
        {"zoom_out", ico, false, false, [](QPainter& p) { zoom(p, false); }},
        {"play", ico, false, false, [](QPainter& p) { Chevron(p, Dir::Right, QPointF(8.5, 8), 11, Green); }},
        {"pause", ico, false, false,
         [](QPainter& p)
         {
             p.setPen(QPen(Orange.darker(140), 0.8));
             p.setBrush(Orange);
             // The bars mirror each other about x 8, with a gap of 3.
             p.drawRect(QRectF(3, 2, 3.5, 12));
             p.drawRect(QRectF(9.5, 2, 3.5, 12));
         }},
        {"stop", ico, false, false,
         [](QPainter& p)
         {
             p.setPen(QPen(Red.darker(140), 0.8));
             p.setBrush(Red);
             p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 1.5, 1.5);
         }},

        // --- the title bars of a tab's side panels ---
        {"Close", ico, false, false, [](QPainter& p) { Cross(p, QRectF(4, 4, 8, 8), Ink, 1.8); }},
        {"MenuDown", ico, false, false, [](QPainter& p) { Chevron(p, Dir::Down, QPointF(8, 8.5), 4, Ink); }},
        // the import-format editor's new field row
        {"Add", ico, false, false,
         [](QPainter& p)
         {
             Disc(p, QPointF(8, 8), 6.5, Green);
             // The arms reach 3.5 plus half the pen, 4.5 in all, and so stay inside the disc's
             // radius of 6.5.
             Plus(p, QPointF(8, 8), 7, Paper, 2.0);
         }},
        {"Sync2left", png, false, false,
         [](QPainter& p)
         {
             Arrow(p, QPointF(14.5, 5), QPointF(2, 5), Blue, 1.8);
             Arrow(p, QPointF(1.5, 11), QPointF(14, 11), Blue, 1.8);
         }},
        {"Sync2leftOff", png, false, false,
         [](QPainter& p)
         {
             // The geometry repeats Sync2left in grey; the two should be changed together so that
             // the icon does not jump when one replaces the other.
             Arrow(p, QPointF(14.5, 5), QPointF(2, 5), Grey, 1.8);
             Arrow(p, QPointF(1.5, 11), QPointF(14, 11), Grey, 1.8);
             p.setPen(QPen(Red, 1.6, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(3, 14.5), QPointF(13, 1.5));
         }},

        // --- the colour-menu swatches ---
        {"check1", png, true, false, swatch},
        {"check2", png, true, false,
         [](QPainter& p)
         {
             swatch(p);
             // swatch leaves the painter without a pen, so the mark would not show at all unless
             // one is set here.
             p.setPen(QPen(CheckKey, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
             p.setBrush(Qt::NoBrush);
             // The tick stays within the inner square from 2 to 14, so it touches only SwatchKey.
             p.drawPolyline(QPolygonF() << QPointF(4, 7.5) << QPointF(7, 10.5) << QPointF(12, 4.5));
         }},

        // --- the table view's row and header marks ---
        {"navigate_check", png, false, false,
         [](QPainter& p) { CheckMark(p, QRectF(2, 3, 12, 10), Green, 2.6); }},
        {"navigate_cross", png, false, false, [](QPainter& p) { Cross(p, QRectF(3, 3, 10, 10), Red, 2.6); }},
        {"navigate_close", png, false, false,
         [](QPainter& p)
         {
             Disc(p, QPointF(8, 8), 6.5, Grey);
             // The cross comes in the page colour over the grey disc, whose fill would hide it the
             // other way round.
             Cross(p, QRectF(5.5, 5.5, 5, 5), Paper, 1.8);
         }},
        {"type4_verify", png, false, false,
         [](QPainter& p)
         { recordMark(p, Purple, [](QPainter& q) { CheckMark(q, QRectF(4.5, 5, 7, 6), Paper, 1.8); }); }},
        {"type3_assert", png, false, false,
         [](QPainter& p)
         {
             QPolygonF octagon;
             // The points go clockwise around the square with 4 units cut from each corner;
             // drawPolygon joins them in this order, so another order would make the sides cross.
             for (QPointF pt : {QPointF(5, 1), QPointF(11, 1), QPointF(15, 5), QPointF(15, 11),
                                QPointF(11, 15), QPointF(5, 15), QPointF(1, 11), QPointF(1, 5)})
                 octagon << pt;
             p.setPen(QPen(Red.darker(160), 0.8));
             p.setBrush(Red.darker(120));
             p.drawPolygon(octagon);
             exclamation(p, Paper, 3.5, 12.5);
         }},
        {"type2_error", png, false, false,
         [](QPainter& p)
         { recordMark(p, Red, [](QPainter& q) { Cross(q, QRectF(5, 5, 6, 6), Paper, 1.8); }); }},
        {"type1_warning", png, false, false,
         [](QPainter& p)
         {
             QPolygonF triangle;
             triangle << QPointF(8, 1) << QPointF(15.5, 14.5) << QPointF(0.5, 14.5);
             p.setPen(QPen(Orange.darker(150), 0.8));
             p.setBrush(Yellow);
             p.drawPolygon(triangle);
             // The stem starts lower than in the octagon because the triangle is narrow at the
             // top: at y 5 it is about 4.4 units wide, enough for the stroke of 2.
             exclamation(p, Ink, 5, 12.5);
         }},
        {"type0_info", png, false, false,
         [](QPainter& p)
         {
             recordMark(p, Blue,
                        [](QPainter& q)
                        {
                            // The disc leaves a thin blue outline pen, so the sign sets its own.
                            // The dot ends at y 5.5 and the stem begins at 6.5, caps included.
                            q.setPen(QPen(Paper, 2.0, Qt::SolidLine, Qt::RoundCap));
                            q.drawPoint(QPointF(8, 4.5));
                            q.drawLine(QPointF(8, 7.5), QPointF(8, 11.5));
                        });
         }},
        {"type5_funcs", png, false, false,
         [](QPainter& p)
         {
             p.setPen(QPen(Ink, 1.5));
             p.drawLine(QPointF(13, 2), QPointF(13, 14));
             // The tip stops at 11.5, short of the bar whose left edge is at 12.25, so the arrow
             // reads as arriving at it.
             Arrow(p, QPointF(1.5, 8), QPointF(11.5, 8), Green, 2.2);
         }},
        {"type6_funce", png, false, false,
         [](QPainter& p)
         {
             p.setPen(QPen(Ink, 1.5));
             p.drawLine(QPointF(3, 2), QPointF(3, 14));
             // Here the arrow's round tail reaches back to x 3.4, into the bar that ends at 3.75,
             // so it reads as leaving the bar.
             Arrow(p, QPointF(4.5, 8), QPointF(14.5, 8), Orange, 2.2);
         }},
        {"arrow-turn-in", png, false, false, [](QPainter& p) { bentArrow(p, true, true, Green); }},
        {"arrow-turn-out", png, false, false, [](QPainter& p) { bentArrow(p, true, false, Orange); }},
        {"arrow-in", png, false, false, [](QPainter& p) { bentArrow(p, false, true, Green); }},
        {"arrow-out", png, false, false, [](QPainter& p) { bentArrow(p, false, false, Orange); }},
        {"line_selector", png, false, false,
         [](QPainter& p) { Chevron(p, Dir::Right, QPointF(8, 8), 7, Blue); }},
        {"line0_exclamation", png, false, false, [](QPainter& p) { exclamation(p, Red, 1.5, 13.5); }},
    };
    return all;
}
