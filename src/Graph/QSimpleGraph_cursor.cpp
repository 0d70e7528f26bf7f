// The cursor and what the mouse handlers ask of the point information. The
// record search behind the cursor, the selections, bookmarks, tool tips and
// the context menu come with the graph tab; until then the cursor follows
// the time alone.
#include "QSimpleGraph.h"

#include "ShellMessages.h"

#include <QHelpEvent>
#include <QToolTip>

void QSimpleGraph::SetHereCurrentPos(int x, bool isAddBackInfo)
{
    CurX = x;
    if (Scale.HasRange()) SetHereCurrentValue(Scale.TimeAt(x), isAddBackInfo, true);
}

void QSimpleGraph::SetHereCurrentValue(int64_t time, bool isAddBackInfo, bool)
{
    if (isAddBackInfo) AddBackInfo();
    CurTime = time;
    SelectionKey = time;
    CurX = Scale.HasRange() ? Scale.X(time) : -1;
}

void QSimpleGraph::FindInfoOnLine(QPoint)
{
    FoundThreads.clear();
}

void QSimpleGraph::CallContextMenu(QPoint) {}

void QSimpleGraph::showAtCurrentPos(QPoint, bool) {}

void QSimpleGraph::AddStrangeSelection(int, int) {}

bool QSimpleGraph::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
    {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}
