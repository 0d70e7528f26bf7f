// The table tab's selections: all rows, none, the filter by the selection
// and the function context of the menu's row.
#include "TableSelections.h"

#include "PrefData.h"
#include "ShellServices.h"
#include "TabTable.h"
#include "TableContextMenus.h"
#include "TableGuard.h"
#include "TqTable.h"
#include "trdata.h"

TableSelections::TableSelections(TabTable& tab) : Tab(tab) {}

void TableSelections::SelectAll()
{
    if (!TableGuard(Tab, "SelectAll", [&] { Tab.RecordTable()->SelectAll(Tab.ViewPrefs().ColorSelect); }))
        return;
    Tab.History().SaveOpearation(OP_SELECT_ALL, nullptr, nullptr, 0, 0, Tab.ViewPrefs().ColorSelect);
    Tab.RecalculateLocalInformer();
    Tab.UpdateBase();
}

void TableSelections::ClearSelection()
{
    if (!TableGuard(Tab, "ClearSelection", [&] { Tab.RecordTable()->ClearSelections(); })) return;
    Tab.History().SaveOpearation(OP_CLEAR_SELECTIONS, nullptr, nullptr, 0, 0, 0);
    Tab.RecalculateLocalInformer();
    Tab.UpdateBase();
}

void TableSelections::FilterSelected()
{
    TabMarks::FilterUpdatesGuard guard{Tab.Marks()};
    if (Tab.RecordTable()->NumSelected == 0 || !Tab.Marks().AskPreFilter(true)) return;
    const int total = Tab.Marks().ViewRows();
    int count = -1;
    if (!TableGuard(Tab, "FilterSelected", [&] { count = Tab.RecordTable()->Selected2Filter(); })) count = -1;
    Tab.History().SaveOpearation(OP_FILTER_SELECTED, nullptr, nullptr, 0, 0, 0);
    Tab.Marks().AskPostFilter(count, total);
    Tab.AfterFilter(&Tab);
}

// The calls around the record at the menu's row, in its thread: back to the
// nearest enter of its depth, forward to the nearest leave, never past a
// record of a smaller depth. Other threads' records stay as they are.
void TableSelections::SelectByFuncContext()
{
    const int rows = Tab.Marks().ViewRows();
    const int row = Tab.ContextMenus().CellRow();
    if (row < 0 || row >= rows) return;
    TqdRecord& record = (*Tab.RecordTable())[row];
    const int depth = record.Nest;
    if (depth < 1)
    {
        ShellServices::Information(QStringLiteral("No embracing functions context found"), false);
        return;
    }
    const uint64_t thread = record.Tid;
    const unsigned colour = Tab.ViewPrefs().ColorSelect;
    const auto walk = [&](int from, int step, uint32_t endFlag)
    {
        for (int i = from; i >= 0 && i < rows; i += step)
        {
            TqdRecord& other = (*Tab.RecordTable())[i];
            if (other.Tid != thread) continue;
            if (other.Nest < depth) return;
            Tab.RecordTable()->RecordSelectOrReselectHelper(i, other, colour);
            if ((other.Flags & endFlag) && other.Nest == depth) return;
        }
    };
    TableGuard(Tab, "SelectByFuncContext",
               [&]
               {
                   walk(row - 1, -1, TQFLAGS_FUNCS);
                   walk(row + 1, 1, TQFLAGS_FUNCE);
                   Tab.Marks().AddOrRemoveRecordSelection(row, record, true);
               });
    Tab.UpdateBase();
}
