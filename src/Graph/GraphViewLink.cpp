/*
 * Hands row, cursor and scroll calls on to the graph view; without a view they do nothing or
 * return 0.
 */
#include "GraphViewLink.h"

#include "QSimpleGraph.h"
#include "TqTable.h"

void GraphViewLink::SetHereCurrentValueFromRow(int row, bool isAddBackInfo, bool bUpdate)
{
    if (!View) return;
    const TqTable& table = View->GraphTable();
    // A row outside the table, such as -1, must stop here, before table[row] is read.
    if (row < 0 || row >= table.Size) return;
    View->SetHereCurrentValue(static_cast<int64_t>(table[row].Time), isAddBackInfo, bUpdate);
}

int64_t GraphViewLink::CursorTime() const
{
    return View ? View->CursorTime() : 0;
}

void GraphViewLink::DoRRealCenterScroll(int64_t time)
{
    if (View) View->DoRRealCenterScroll(time, 0);
}

void GraphViewLink::RecalculateTime(int64_t) {}

void GraphViewLink::ShowOrHideRElements(const QList<QTreeWidgetItem*>&, bool) {}
