// Moving around in the graph: the wheel and the zoom commands, rectangle
// zoom, panning, centring, the back stack, the three mouse tools, the keys
// and the tool tip.
#include "QSimpleGraph.h"

#include "ComActionId.h"
#include "GraphContextMenu.h"
#include "GraphCursor.h"
#include "GraphHost.h"
#include "GraphMarks.h"
#include "GraphProbe.h"
#include "ShellMessages.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

// Wheel steps, zoom commands, rectangle zoom, panning and Back all change the view by calling
// SetRange with a new time and value window. Zoomed goes with it: it decides whether a Ctrl drag
// may pan and whether AddBackInfo records the view as the full range. The mouse handlers share
// Tool, DragState, Dragging, DragStart and DragEnd: a press chooses the tool and calls StartDrag,
// moves update the end point, and the release acts on the distance covered and puts Tool back to
// 2. CursorPosition comes first in a press because it decides whether the point counts as inside
// the plot.
void QSimpleGraph::wheelEvent(QWheelEvent* event)
{
    // Both commands are enabled before the step is judged, so a zoom-in disabled by an earlier
    // MaxReached comes back with the next step in either direction.
    Host.SetActionEnabled(ZoomInCommand, true);
    Host.SetActionEnabled(ZoomOutCommand, true);
    if (Model.IsEmpty()) return;
    const GraphWheelStep step = GraphWheelWindow(*this, event->angleDelta().y(), Scale.PlotWidth(), GridX);
    switch (step.What)
    {
        case GraphWheelStep::Nothing:
            return;
        case GraphWheelStep::MaxReached:
            Host.PrintToStatusBar(QStringLiteral("Graph reached maximum resolution"));
            Host.SetActionEnabled(ZoomInCommand, false);
            return;
        case GraphWheelStep::FullRange:
            SetRange(MaxXmin, MaxXmax, MaxYmin, MaxYmax, true, false, true);
            Zoomed = false;
            ReportFullRange();
            return;
        case GraphWheelStep::Window:
            // A wheel step narrows or widens time only and returns the values to their full range,
            // whereas ZoomByRectangle keeps the current value range. Zoomed changes after
            // SetRange, so a back entry pushed during the call still describes the view being
            // left.
            SetRange(step.Xmin, step.Xmax, MaxYmin, MaxYmax, true, false, true);
            Zoomed = true;
            ReportFullRange();
            // Qt's base handler ignores the event, which lets it travel on to the parent widget.
            QWidget::wheelEvent(event);
            return;
    }
}

// A step out that ends at the whole time range can go no further.
void QSimpleGraph::ReportFullRange()
{
    // Callers run this after SetRange, because it compares the new window with the full one.
    if (Xmin == MaxXmin && Xmax == MaxXmax)
        Host.PrintToStatusBar(QStringLiteral("Graph reached minimum resolution"));
}

// Sends a zoom command through wheelEvent as a made-up event, so that commands and wheel share the
// same limits, messages and action states. wheelEvent reads just the vertical delta; the position
// merely fills the constructor.
void QSimpleGraph::WheelStep(int delta)
{
    const QPointF at(10, 10);
    QWheelEvent step(at, QPointF(mapToGlobal(at.toPoint())), QPoint(), QPoint(0, delta), Qt::LeftButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    wheelEvent(&step);
}

void QSimpleGraph::GraphZoomIn()
{
    // One notch is 120 in Qt's units, and a negative delta means a turn towards the user.
    // GraphZoomOut sends the opposite sign.
    WheelStep(-120);
}

void QSimpleGraph::GraphZoomOut()
{
    WheelStep(120);
}

// Expects two points, the corners of the drag. They are put in order, so dragging leftwards works
// too, and their heights are dropped.
void QSimpleGraph::DoZoom(QPoint* rect)
{
    if (Model.IsEmpty() || !Scale.HasRange()) return;
    const QRect r = QRect(rect[0], rect[1]).normalized();
    ZoomByRectangle(r.left(), r.right());
}

void QSimpleGraph::ZoomByRectangle(int x1, int x2)
{
    int64_t xmin = 0, xmax = 0;
    GraphZoomWindow(Scale, x1, x2, GridX, xmin, xmax);
    SetRange(xmin, xmax, Ymin, Ymax, true, false, true);
    Rupdate();
    Zoomed = true;
}

// Overwrites the height of the second point in the caller's array. A true result means a shift was
// passed on; the view may still stay put at an end of the range.
bool QSimpleGraph::DoScroll(QPoint* rect)
{
    if (Model.IsEmpty()) return false;
    rect[1].setY(rect[0].y());
    const int dx = rect[0].x() - rect[1].x();
    int64_t shift = 0;
    if (!GraphScrollShift(dx, Scale.PlotWidth(), Xmax - Xmin, Accumulator, shift)) return false;
    DoRDeltaScroll(shift, 0);
    return true;
}

// Positions are offsets from MaxXmin. With MaxXmin 1000, XPos 200 and a view 100 wide, dx 50 leads
// to 1250 to 1350, provided the clamp leaves 250. The second argument is ignored.
void QSimpleGraph::DoRDeltaScroll(int64_t dx, int64_t)
{
    if (Model.IsEmpty() || dx == 0) return;
    const int64_t x = GraphClampPosition(XPos, dx, XPosMax);
    const int64_t y = GraphClampPosition(YPos, 0, YPosMax);
    // At an end of the range nothing moves, so SetRange is not called and no back entry can come
    // of it.
    if (x == XPos && y == YPos) return;
    SetRange(MaxXmin + x, MaxXmin + x + (Xmax - Xmin), MaxYmin + y, MaxYmin + y + (Ymax - Ymin), true, false,
             true);
}

void QSimpleGraph::DoRRealCenterScroll(int64_t time, int64_t)
{
    if (Model.IsEmpty() || (time >= Xmin && time <= Xmax)) return;
    // For a view from 1000 to 1200 and time 1500 the shift is 1500 - 100 - 1000 = 400, giving 1400
    // to 1600 with the time in the middle. Near the ends the clamp wins and the time sits off
    // centre.
    DoRDeltaScroll(time - (Xmax - Xmin) / 2 - Xmin, 0);
}

void QSimpleGraph::GoToCursorPos()
{
    DoRRealCenterScroll(CursorPart->Time());
}

void QSimpleGraph::AddBackInfo()
{
    // The full range is kept as a flag, so DoBack returns to the Max bounds as they are then, not
    // to these numbers.
    PushBack({Xmin, Xmax, Ymin, Ymax, CursorPart->Time(), !Zoomed});
}

void QSimpleGraph::DoBack()
{
    if (BackStack.empty() || Model.IsEmpty()) return;
    const UndoStruct entry = BackStack.back();
    // The view left behind is restored whatever the view is now: a view
    // that Back itself restored is zoomed, so Back to the full range after
    // it must not depend on the zoom flag.
    Zoomed = !entry.fullRange;
    if (!entry.fullRange)
        SetRange(entry.xmin, entry.xmax, entry.ymin, entry.ymax, true, false, false);
    else
        SetRange(MaxXmin, MaxXmax, MaxYmin, MaxYmax, true, false, false);
    CursorPart->MoveToTime(entry.cursorTime, false, true);
    // Popping last removes the right entry only if nothing was pushed meanwhile, hence the false
    // arguments in the calls above.
    BackStack.pop_back();
}

// A point one pixel outside the plot is pulled in and changed for the caller: with the right edge
// at 500, 501 becomes 500 but 502 stays outside. Outside, MouseTime and MouseValue keep their last
// values.
bool QSimpleGraph::CursorPosition(QPoint& p, bool)
{
    const QRect& plot = Scale.Plot;
    if (p.x() == plot.right() + 1) p.setX(plot.right());
    if (p.x() == plot.left() - 1) p.setX(plot.left());
    if (p.y() == plot.bottom() + 1) p.setY(plot.bottom());
    if (p.y() == plot.top() - 1) p.setY(plot.top());
    MouseInside =
        p.x() >= plot.left() && p.x() <= plot.right() && p.y() >= plot.top() && p.y() <= plot.bottom();
    if (MouseInside && Scale.HasRange())
    {
        MouseTime = Scale.TimeAt(p.x());
        MouseValue = Scale.ValueAt(p.y());
    }
    return MouseInside;
}

void QSimpleGraph::LimitPoint(QPoint& p) const
{
    const QRect& plot = Scale.Plot;
    p.setX(std::max(plot.left(), std::min(p.x(), plot.right())));
    p.setY(std::max(plot.top(), std::min(p.y(), plot.bottom())));
}

QPoint QSimpleGraph::RoundedPos(const QPointF& p) const
{
    return QPoint(qRound(p.x()), qRound(p.y()));
}

// The grab keeps moves and the release coming here when the pointer leaves the widget, and
// ReleaseDrag must end it. Equal start and end points make a press without movement a drag of
// length zero.
void QSimpleGraph::StartDrag(QPoint p)
{
    LimitPoint(p);
    grabMouse();
    DragState = 1;
    Dragging = true;
    DragStart = DragEnd = p;
}

// Leaves DragState and both points alone, since mouseReleaseEvent reads them after this call.
void QSimpleGraph::ReleaseDrag()
{
    if (!Dragging) return;
    releaseMouse();
    Dragging = false;
}

void QSimpleGraph::mousePressEvent(QMouseEvent* event)
{
    QPoint p = RoundedPos(event->localPos());
    if (!CursorPosition(p))
    {
        Rupdate();
        return;
    }
    if (event->button() == Qt::RightButton)
    {
        MenuPart->Popup(p);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    ProbePart->FindThreadsAt(p);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (shift && !ctrl)
    {
        Tool = 3;
        StartDrag(p);
        setCursor(Qt::CrossCursor);
    }
    else if (!ctrl && !shift && Tool == 2)
    {
        StartDrag(p);
        setCursor(Qt::CrossCursor);
        CursorPart->MoveToPixel(p.x(), true);
    }
    else if (ctrl && Zoomed)
    {
        Tool = 1;
        StartDrag(p);
        setCursor(Qt::OpenHandCursor);
    }
}

void QSimpleGraph::mouseMoveEvent(QMouseEvent* event)
{
    QPoint p = RoundedPos(event->localPos());
    CursorPosition(p);
    if (!Dragging)
    {
        // Without a drag the start point follows the pointer; AddBookmarkAtMouse takes its time
        // from there.
        DragStart = p;
        return;
    }
    if (Tool == 2 || Tool == 3)
    {
        LimitPoint(p);
        DragEnd = p;
        Rupdate();
    }
    else if (Tool == 1 && DragState == 1)
    {
        LimitPoint(p);
        DragEnd = p;
        QPoint rect[2] = {DragStart, DragEnd};
        DoScroll(rect);
        // Each move pans by the step since the last one: 100 to 110 to 115 gives steps of 10 and
        // 5, where a fixed start would count the first 10 twice.
        DragStart = p;
    }
}

void QSimpleGraph::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared so that what one pan left over does not carry into the next.
    Accumulator = 0;
    const QPoint p = RoundedPos(event->localPos());
    ReleaseDrag();
    if (event->button() == Qt::LeftButton)
    {
        const int dragged = std::abs(DragStart.x() - DragEnd.x());
        const bool wasDrag = DragState == 1;
        if (Tool == 1)
        {
            setCursor(Qt::ArrowCursor);
            DragState = 0;
            Tool = 2;
        }
        else if (Tool == 3)
        {
            setCursor(Qt::ArrowCursor);
            if (wasDrag)
            {
                DragState = 0;
                if (dragged > (Scale.Plot.right() - Scale.Plot.left()) / MinDragDivisor)
                {
                    MarksPart->SelectDragged(DragStart.x(), DragEnd.x());
                    Rupdate();
                }
            }
            CursorPart->MoveToPixel(p.x(), false);
            Tool = 2;
        }
        else if (Tool == 2)
        {
            setCursor(Qt::ArrowCursor);
            if (wasDrag)
            {
                DragState = 0;
                // A shorter drag counts as a click and moves the cursor instead of zooming.
                if (dragged > Scale.PlotWidth() / MinDragDivisor)
                {
                    QPoint rect[2] = {DragStart, DragEnd};
                    DoZoom(rect);
                    if (CursorPart->Time() >= Xmin && CursorPart->Time() <= Xmax)
                        Halvo::TQ::Print(tqGui, 0, 1, "mouseReleaseEvent", "Old mouse pos");
                }
                else
                    CursorPart->MoveToPixel(p.x(), true);
                Rupdate();
            }
            else
                CursorPart->MoveToPixel(p.x(), true);
        }
    }
    Rupdate();
}

// Qt delivers this in place of the second press, so that press starts no drag.
void QSimpleGraph::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPoint p = RoundedPos(event->localPos());
    if (CursorPosition(p)) ProbePart->PointsToLog(p, false);
    ReleaseDrag();
}

void QSimpleGraph::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier)
    {
        if (event->key() == Qt::Key_Home)
        {
            Host.JumpToHome();
            return;
        }
        if (event->key() == Qt::Key_End)
        {
            Host.JumpToEnd();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

bool QSimpleGraph::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = ProbePart->ToolTipText(help->pos());
    if (text.isEmpty())
    {
        QToolTip::hideText();
        // An ignored tool tip event is offered to the parent widget.
        event->ignore();
    }
    else
    {
        // The font is set for the tool tips of the whole application, not just this widget.
        QToolTip::setFont(QFont(QStringLiteral("Courier New"), 9, QFont::Bold));
        QToolTip::showText(help->globalPos(), text, this);
    }
    return true;
}
