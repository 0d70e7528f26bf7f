// PLACEHOLDERS until the side panes are merged: the outline rebuild and the
// auxiliary-tree pane following the current row. Remove this file when they
// bring the bodies (the pane: `if (AuxTreePane) AuxTreePane->SetPanesPosition();`).
#include "TabTable.h"

int TabBase::RefreshOutlineTable()
{
    return 0;
}

void TabTable::SetPanesPosition() {}
