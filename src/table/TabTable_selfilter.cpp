// The table tab's selections, its filter by the selection, the function
// context and the functions document.
#include "TabTable.h"

#include "PrefData.h"
#include "ShellServices.h"
#include "ShellWindow.h"
#include "TableGuard.h"
#include "TqTable.h"
#include "trdata.h"

#include <cstring>

void TabTable::SelectAll()
{
    if (!TableGuard(*this, "SelectAll", [&] { Table->SelectAll(Prefs.ColorSelect); })) return;
    History().SaveOpearation(OP_SELECT_ALL, nullptr, nullptr, 0, 0, Prefs.ColorSelect);
    RecalculateLocalInformer();
    UpdateBase();
}

void TabTable::ClearSelection()
{
    if (!TableGuard(*this, "ClearSelection", [&] { Table->ClearSelections(); })) return;
    History().SaveOpearation(OP_CLEAR_SELECTIONS, nullptr, nullptr, 0, 0, 0);
    RecalculateLocalInformer();
    UpdateBase();
}

void TabTable::AfterFilter(QWidget* back)
{
    SetTabDockFocus();
    AfterFilter();
    if (back) back->setFocus(Qt::OtherFocusReason);
}

void TabTable::FilterSelected()
{
    TabMarks::FilterUpdatesGuard guard{Marks()};
    if (Table->NumSelected == 0 || !Marks().AskPreFilter(true)) return;
    const int total = Marks().ViewRows();
    int count = -1;
    if (!TableGuard(*this, "FilterSelected", [&] { count = Table->Selected2Filter(); })) count = -1;
    History().SaveOpearation(OP_FILTER_SELECTED, nullptr, nullptr, 0, 0, 0);
    Marks().AskPostFilter(count, total);
    AfterFilter(this);
}

// The calls around the record at the menu's row, in its thread: back to the
// nearest enter of its depth, forward to the nearest leave, never past a
// record of a smaller depth. Other threads' records stay as they are.
void TabTable::SelectByFuncContext()
{
    const int rows = Marks().ViewRows();
    const int row = MenuCell.isValid() ? MenuCell.row() : -1;
    if (row < 0 || row >= rows) return;
    TqdRecord& record = (*Table)[row];
    const int depth = record.Nest;
    if (depth < 1)
    {
        ShellServices::Information(QStringLiteral("No embracing functions context found"), false);
        return;
    }
    const uint64_t thread = record.Tid;
    const unsigned colour = Prefs.ColorSelect;
    const auto walk = [&](int from, int step, uint32_t endFlag)
    {
        for (int i = from; i >= 0 && i < rows; i += step)
        {
            TqdRecord& other = (*Table)[i];
            if (other.Tid != thread) continue;
            if (other.Nest < depth) return;
            Table->RecordSelectOrReselectHelper(i, other, colour);
            if ((other.Flags & endFlag) && other.Nest == depth) return;
        }
    };
    TableGuard(*this, "SelectByFuncContext",
               [&]
               {
                   walk(row - 1, -1, TQFLAGS_FUNCS);
                   walk(row + 1, 1, TQFLAGS_FUNCE);
                   Marks().AddOrRemoveRecordSelection(row, record, true);
               });
    UpdateBase();
}

// A table of the calls of every thread, from the profiler data; a table
// without any opens nothing.
void TabTable::CreateFuncsDoc()
{
    TqTable* functions = nullptr;
    if (!TableGuard(*this, "CreateFuncsDoc", [&] { functions = Table->CreateFuncTable(); }) || !functions)
        return;
    if (functions->RecordCount == 0)
    {
        functions->Release();
        return;
    }
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    std::memcpy(prefs.Fields.Field, PrefGlobal::FunctionFieldsSequence, sizeof prefs.Fields.Field);
    prefs.Fields.Count = PrefGlobal::FunctionFieldsSequenceSize;
    auto* tab = new TabTable(functions, &prefs, nullptr);
    tab->SourceKind = -4;
    tab->FunctionsDocument = true;
    tab->PostConstruct();
    ShellWindow::Current().SetNewDockPosition(tab);
    tab->RecalculateLocalInformer();
    const QString text = QStringLiteral("Functions document \"") +
                         ShellServices::FromEngine(functions->Title()) + QStringLiteral("\" opened: ") +
                         QString::number(functions->RecordCount) + QStringLiteral(" rows");
    ShellServices::PrintToSystemLog(text);
    ShellServices::PrintToStatusBar(text, false);
}
