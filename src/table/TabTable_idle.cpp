// The table tab's idle step, run by the program-wide idle timer on every
// table tab: the outline and the title follow changes of the marks from any
// caller (commands, panes, the find dialog, scripts), and the
// auxiliary-tree pane follows the current row.
#include "TabTable.h"

#include "TabSidePanes.h"
#include "TqTable.h"

// Two comparisons when nothing changed: the step runs on every tab every
// 600 ms.
void TabTable::idleProcess()
{
    if (TakeMarksChanges()) MarksChanged();
    const int current = RecordTable()->Prefs.CurPossition;
    if (ViewPrefs().SyncToCurRow && current != SidePanes().LastSyncRow()) SetPanesPosition();
}

void TabTable::MarksChanged()
{
    OutlinePane().RefreshInSlices();
    CheckWasEditForAsterisk();
}

// What the tab was built over counts as seen: the outline's first build
// comes with the panes.
void TabTable::SeeCurrentMarks()
{
    TakeMarksChanges();
}
