// PLACEHOLDERS until the side panes (the outline rebuild, the auxiliary-tree
// pane following the current row) and the tab base's changed state (the
// title's asterisk) are merged. Remove this file when they bring the bodies.
#include "TabTable.h"

#include "TqTable.h"

int TabBase::RefreshOutlineTable()
{
    return 0;
}

void TabTable::SetPanesPosition()
{
    SyncedRow = Table->Prefs.CurPossition;
}
