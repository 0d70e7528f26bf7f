// Finding and opening table tabs, the System Log line of "gui.print", copy
// and paste, the graph and the active tab of the view library.

#include "ScriptTqView.h"

#include "CurrentTabs.h"
#include "PrefData.h"
#include "ScriptTableOpener.h"
#include "ScriptTracer.h"
#include "ShellServices.h"
#include "ShellWindow.h"
#include "TabTable.h"
#include "TearOffMain.h"
#include "TqTable.h"

#include <QFile>

namespace
{

// The loader's import need "the enabled formats' masks, else ask": the
// loader is reached through the table opener only.
constexpr int ImportMaskOrAskNeed = 1;

} // namespace

void ScriptTqView::PrintFunc(const char* text, bool withTime)
{
    QString line = QString::fromUtf8(text);
    line.remove(QStringLiteral("IDENT_STMT "));
    if (withTime)
        ShellServices::PrintToSystemLog(line);
    else
        ShellServices::PrintToSystemLogNoTimestamp(line);
}

TabTable* ScriptTqView::OpenTable(const char* path)
{
    ShellWindow& shell = ShellWindow::Current();
    ShellWindow::DoNotAddFileToRecent = true;
    TabTable* tab = ScriptTableOpener::Current().CreateNewTabTableFromFile(
        QFile::decodeName(path), TearOffMain::MainInnerWindow, -1, ImportMaskOrAskNeed);
    // an open that failed before reading the flag must not pass it on
    ShellWindow::DoNotAddFileToRecent = false;
    if (!tab) Refuse("Can not open table");
    shell.SetNewDockPosition(tab);
    PrefGlobal::Save();
    return tab;
}

TabTable* ScriptTqView::GetCurrentTable()
{
    TabTable* tab = CurrentTableTab();
    if (!tab) Refuse("Current dock is not a table");
    return tab;
}

// Newest first, down to the third dock: the first two are the System Log and
// Debug panels, which never match.
TabTable* ScriptTqView::GetTableByName(const char* name)
{
    const QList<TearOffTabDock*> docks =
        TearOffMain::Me ? TearOffMain::Me->TabDockList : QList<TearOffTabDock*>();
    for (int i = docks.size() - 1; i >= 2; --i)
    {
        auto* tab = qobject_cast<TabTable*>(docks[i]);
        if (tab && !tab->IsSystemPanel() && tab->RecordTable() &&
            strcmp(tab->RecordTable()->Title(), name) == 0)
            return tab;
    }
    ScriptTracer::ThrowError("Table not found ", name, -999);
}

void ScriptTqView::Paste(TabTable* tab)
{
    if (GraphOpen(tab)) Refuse("Can't paste while graph is open");
    if (tab->RecordTable()->FilterOn) Refuse("Can't paste while a filter is on");
    if (!tab->RecordTable()->IsEditable()) Refuse("Table is not editable");
    tab->RowsPasteToBottom();
}

// The copies take rows n, n + 1, ...: the tab's paste inserts at its current
// row.
void ScriptTqView::Paste_to_row(TabTable* tab, int64_t given)
{
    TqTable& table = *tab->RecordTable();
    if (GraphOpen(tab)) Refuse("Can't paste while graph is open");
    if (table.FilterOn) Refuse("Can't paste while a filter is on");
    const int row = RowOf(table, given);
    table.Prefs.Editable = true;
    tab->SetCurrentPosition(row);
    tab->RowsPaste();
}

// A second graph would take over the first one's links: the open one comes
// to the front instead.
void ScriptTqView::OpenGraph(TabTable* tab)
{
    ShowInTable(tab);
    if (tab->GraphRole() == 2 && tab->GraphTab())
    {
        if (TearOffMain::Me) TearOffMain::Me->SetTabActive(tab->GraphTab(), false);
        return;
    }
    tab->CreateGraph();
}

void ScriptTqView::SetActive(TabTable* tab)
{
    ShowInTable(tab);
    if (TearOffMain::Me && TearOffMain::CurrentDock != tab) TearOffMain::Me->SetTabActive(tab, false);
}
