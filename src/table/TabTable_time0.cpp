// "Set Time = 0 here": the row of the context menu's cell becomes the time
// origin of the table, and of its graph when one is open.

#include "GraphLink.h"
#include "ShellServices.h"
#include "TabTable.h"
#include "TableContextMenus.h"
#include "TqTable.h"

// The menu cell may be stale (the row set changed since the menu opened):
// a row outside the view changes nothing.
void TabTable::PrefTime0Here()
{
    if (!RecordTable()->Prefs.NormalizeTime)
    {
        ShellServices::Information(
            QStringLiteral("To enable this feature you should switch time to relative mode"), true);
        return;
    }
    const int row = Menus->CellRow();
    if (row < 0 || row >= RowsInView()) return;
    const auto time = static_cast<int64_t>((*RecordTable())[row].Time);
    RecordTable()->NormalizeTimeOn(ViewIndex(row));
    if (GraphRole() == 2 && GraphChart)
    {
        GraphChart->RecalculateTime(time);
        RepaintGraph();
    }
    UpdateTimeColumnWidth();
    UpdateBase();
}
