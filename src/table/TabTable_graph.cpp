// The table tab's graph: opening the graph tab through the registered maker,
// the hooks that keep it in step with the table tab, and the links between
// the two, cleared by whichever of them goes first.

#include "GraphLink.h"
#include "ShellMessages.h"
#include "ShellServices.h"
#include "ShellWindow.h"
#include "TabTable.h"
#include "TearOffMain.h"
#include "TearOffTabBar.h"
#include "TearOffTabDock.h"
#include "TqTable.h"

#include <QPointer>

namespace
{
constexpr int TableRole = 0;
constexpr int GraphTabRole = 1;
constexpr int TableWithGraphRole = 2;
} // namespace

// The graph library registers its maker at start-up; without one the
// command ends after its checks.
void TabTable::CreateGraph()
{
    const int rows = RowsInView();
    if (rows == 0) return;
    if (!RecordTable()->Prefs.NormalizeTime)
    {
        ShellServices::Information(QStringLiteral("Only tables with relative time may be shown on Graph"),
                                   false);
        return;
    }
    int row = 0;
    while (row < rows && (*RecordTable())[row].Time == 0)
        ++row;
    if (row == rows)
    {
        ShellServices::Information(QStringLiteral("All TIME values equals zero"), false);
        return;
    }
    const GraphTabMaker maker = RegisteredGraphTabMaker();
    if (!maker)
    {
        Halvo::TQ::Print(tqGui, 0, 1, "CreateGraph", "no graph tab maker: the graph is not opened");
        return;
    }
    // the building lets events run: this tab may be closed meanwhile, and
    // its graph is then placed on its own
    const QPointer<TabTable> alive(this);
    TabBase* graph = maker(this, TearOffMain::MainInnerWindow);
    if (!graph) return;
    if (!alive)
    {
        ShellWindow::Current().SetNewDockPosition(graph);
        return;
    }
    graph->AttachToSource(this);
    Graph = graph;
    if (TearOffMain::Me) TearOffMain::Me->TabifyTearOffDock(this, graph);
}

// Only a current row in view is handed to the graph: the table is never
// asked for another.
void TabTable::UpdateGraph()
{
    if (GraphRole() != TableWithGraphRole || !GraphChart) return;
    const int row = RecordTable()->Prefs.CurPossition;
    if (row < 0 || row >= RowsInView()) return;
    GraphChart->SetHereCurrentValueFromRow(row, false, false);
    GraphChart->DoRRealCenterScroll(GraphChart->CursorTime());
}

void TabTable::RepaintGraph()
{
    if (GraphRole() == TableWithGraphRole && Graph) Graph->RepaintGraph();
}

void TabTable::RecalculateGraphInformer()
{
    if (GraphRole() == TableWithGraphRole && Graph) Graph->RecalculateLocalInformer();
}

void TabTable::CloseGraph()
{
    if (GraphRole() != TableWithGraphRole || !Graph) return;
    Graph->CloseSatellites();
    ShellServices::PrintToStatusBar(QStringLiteral("Graph was closed"), false);
}

void TabTable::ReleaseGraphTab()
{
    if (Graph) Graph->SourceTabClosed();
    if (GraphChart) GraphChart->TableTabClosed();
    Graph = nullptr;
    GraphChart = nullptr;
    if (GraphRole() == TableWithGraphRole) SetGraphRole(TableRole);
}

void TabTable::LinkGraph(TabBase* graph, GraphWidgetLink* chart)
{
    Graph = graph;
    GraphChart = chart;
}

void TabTable::UnlinkGraph(const TabBase* graph)
{
    if (!graph || Graph != graph) return;
    Graph = nullptr;
    GraphChart = nullptr;
    SetGraphRole(TableRole);
}

void TabBase::SetGraphRole(int role)
{
    GraphRoleValue = role;
    const bool counts = role == TableWithGraphRole && RecordTable();
    if (counts == CountsOpenGraph) return;
    CountsOpenGraph = counts;
    if (counts)
        RecordTable()->GraphOpened();
    else if (RecordTable())
        RecordTable()->GraphClosed();
}

void TabBase::RowInfoToLog(int row)
{
    if (row < 0 || row >= Marks().ViewRows()) return;
    ShellServices::PrintToSystemLog(
        QString::asprintf("Table: %s, Row #%d:", RecordTable()->Title(), row + 1));
    const TqdRecord& record = (*RecordTable())[row];
    for (int field = 0; field < FIELD_Nums; ++field)
        ShellServices::PrintToSystemLogNoTimestamp(
            QString::fromUtf8(enumTable_FIELD[field].Text).rightJustified(17) + QStringLiteral(": ") +
            ShellServices::FromEngine(record.DisplayString(field)));
}

void TabBase::AttachToSource(TabTable* source)
{
    SourceTab = source;
    SetGraphRole(GraphTabRole);
    if (source) static_cast<TabBase*>(source)->SetGraphRole(TableWithGraphRole);
}

void TabBase::SourceTabClosed()
{
    SourceTab = nullptr;
    if (TearOffMain::Me && TearOffMain::CurrentDock == this)
        TearOffMain::Me->ChangeActive();
    else
        RecalculatePressedButtons();
}

void TabBase::ForgetSourceTab()
{
    if (!SourceTab) return;
    SourceTab->UnlinkGraph(this);
    SourceTab = nullptr;
}

void TabBase::CloseSatellites()
{
    Halvo::TQ::Print(tqGui, 0, 2, "CloseSatellites", "TabBase::CloseSatellites: %s (table: %s)",
                     objectName().toUtf8().constData(), RecordTable() ? RecordTable()->Title() : "");
    if (!TearOffMain::Me) return;
    // secondary windows are the main window's children as well
    for (TearOffTabBar* bar : TearOffMain::Me->findChildren<TearOffTabBar*>())
        for (int index = 0; index < bar->count(); ++index)
            if (bar->TabWidget && bar->TabWidget->DockAt(index) == this)
            {
                bar->DoTabClose(index, true);
                return;
            }
}
