#include "TabTable.h"

#include "ComActionId.h"
#include "PrefData.h"
#include "TabJumps.h"
#include "TqTable.h"

#include <QAction>

void TabTable::JumpBack()
{
    if (JumpBackList.isEmpty()) return;
    // the newest entry is the row the view stands on
    JumpBackList.removeLast();
    if (JumpBackList.isEmpty()) return;
    const int row = JumpBackList.last();
    if (row >= 0 && row < RecordTable()->Size) SetCurrentPosition(row);
}

void TabTable::JumpsTriggered()
{
    ToolBars().TakeKindFlags(false);
    ShareKindFlagsWithGraph();
}

void TabTable::OutlineTriggered()
{
    ToolBars().TakeKindFlags(true);
    ShareKindFlagsWithGraph();
    OutlinePane().RefreshInSlices();
}

// The open graph tab jumps and lists by the same kinds.
void TabTable::ShareKindFlagsWithGraph()
{
    if (GraphRole() != 2 || !Graph) return;
    Graph->UseKindFlags(false, ViewPrefs());
    Graph->UseKindFlags(true, ViewPrefs());
}

void TabTable::ClearHighlight()
{
    // unchecked without the toggle's handler: the HIGHLIGHT jump kind stays
    if (QAction* highlight = Action(HighlightMatchesCommand)) highlight->setChecked(false);
    RecalculatePressedButtons();
    UpdateBase();
}
