#include "TabTable.h"

#include "PrefData.h"
#include "TqTable.h"

#include <QAction>

void TabTable::JumpBack()
{
    if (JumpBackList.isEmpty()) return;
    // the newest entry is the row the view stands on
    JumpBackList.removeLast();
    if (JumpBackList.isEmpty()) return;
    const int row = JumpBackList.last();
    if (row >= 0 && row < Table->Size) SetCurrentPosition(row);
}

void TabTable::JumpsTriggered()
{
    TakeKindFlags(false);
}

void TabTable::OutlineTriggered()
{
    TakeKindFlags(true);
    RefreshOutlineTable();
}

void TabTable::ClearHighlight()
{
    // unchecked without the toggle's handler: the HIGHLIGHT jump kind stays
    if (QAction* highlight = Action(75)) highlight->setChecked(false);
    RecalculatePressedButtons();
    UpdateBase();
}
