/*
 * Hands the table tab's calls on to one graph view, the cursor calls by way of the view's cursor
 * object. While no view is set, CursorTime returns 0 and the other calls do nothing.
 */
#include "GraphViewLink.h"

#include "GraphCursor.h"
#include "QSimpleGraph.h"

void GraphViewLink::SetHereCurrentValueFromRow(int row, bool isAddBackInfo, bool bUpdate)
{
    if (View) View->Cursor().MoveToRow(row, isAddBackInfo, bUpdate);
}

int64_t GraphViewLink::CursorTime() const
{
    return View ? View->Cursor().Time() : 0;
}

void GraphViewLink::DoRRealCenterScroll(int64_t time)
{
    if (View) View->DoRRealCenterScroll(time, 0);
}

void GraphViewLink::RecalculateTime(int64_t time)
{
    if (View) View->RecalculateTime(time);
}

void GraphViewLink::ShowOrHideRElements(const QList<QTreeWidgetItem*>& items, bool hide)
{
    if (View) View->ShowOrHideRElements(items, hide);
}
