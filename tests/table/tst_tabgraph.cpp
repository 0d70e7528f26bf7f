// The table tab's graph: opening it through the registered maker, the hooks,
// and the table's lifetime across a table tab and its graph tab whichever
// closes first. The graph tab and its widget are fakes.
#include "Fields.h"
#include "GraphLink.h"
#include "PrefData.h"
#include "ScriptedShell.h"
#include "SmallTables.h"
#include "TabTable.h"
#include "TabTableModel.h"
#include "TabTableView.h"
#include "DockHost.h"
#include "TearOffMain.h"
#include "TearOffTabDock.h"
#include "TqTable.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Every call the table tab makes on the chart, as text.
class FakeGraphWidget : public GraphWidgetLink
{
public:
    QStringList Calls;
    int64_t Cursor = 0;
    void SetHereCurrentValueFromRow(int row, bool a, bool b) override
    {
        Calls << QStringLiteral("row %1 %2 %3").arg(row).arg(a).arg(b);
        Cursor = 100 + row;
    }
    int64_t CursorTime() const override { return Cursor; }
    void DoRRealCenterScroll(int64_t time) override { Calls << QStringLiteral("center %1").arg(time); }
    void RecalculateTime(int64_t time) override { Calls << QStringLiteral("time %1").arg(time); }
    void ShowOrHideRElements(const QList<QTreeWidgetItem*>& items, bool hide) override
    {
        Calls << QStringLiteral("show %1 %2").arg(items.size()).arg(hide);
    }
    void TableTabClosed() override { Calls << QStringLiteral("closed"); }
};

// The graph tab as the graph library makes it: the second constructor,
// linking itself to its table tab.
class FakeGraphTab : public TabBase
{
public:
    FakeGraphTab(TabTable* source, QWidget* parent) : TabBase(source, parent)
    {
        source->LinkGraph(nullptr, &Widget);
    }
    void RepaintGraph() override { ++Repaints; }
    void RecalculateLocalInformer() override { ++Informers; }
    FakeGraphWidget Widget;
    int Repaints = 0;
    int Informers = 0;
};

FakeGraphTab* lastMade = nullptr;
TabBase* makeFake(TabTable* source, QWidget* parent)
{
    lastMade = new FakeGraphTab(source, parent);
    return lastMade;
}

// Registers the fake maker for one test.
struct FakeMaker
{
    FakeMaker() { RegisterGraphTabMaker(makeFake); }
    ~FakeMaker() { RegisterGraphTabMaker(nullptr); }
};

// A table of n rows at times 1..n, shown in relative time.
TqTable* timedTable(int n)
{
    PrefTqTable prefs;
    prefs.NormalizeTime = true;
    auto* table = new TqTable("/data/run.tq", "run", prefs);
    for (int i = 0; i < n; ++i)
    {
        TqdRecord* r = table->NewRecord();
        r->ProcessLine4Client(false);
        r->Time = static_cast<uint64_t>(i + 1);
    }
    return table;
}
} // namespace

TEST(TabGraph, WithoutAMakerTheCommandStopsAfterItsChecks)
{
    ScriptedShell shell;
    std::unique_ptr<TabTable> tab = shellTabOver(timedTable(3));
    tab->CreateGraph();
    EXPECT_EQ(0, tab->GraphRole());
    EXPECT_EQ(nullptr, tab->GraphTab());
    EXPECT_TRUE(shell.Boxes.isEmpty());
}

TEST(TabGraph, TheMakersTabSharesTheTableAndTheHooksReachIt)
{
    ScriptedShell shell;
    FakeMaker maker;
    std::unique_ptr<TabTable> tab = shellTabOver(timedTable(4));
    TqTable* table = tab->RecordTable();

    // no graph open: the hooks do nothing
    tab->UpdateGraph();
    tab->RepaintGraph();
    tab->RecalculateGraphInformer();
    tab->CloseGraph();
    EXPECT_TRUE(shell.StatusBar.isEmpty());

    tab->CreateGraph();
    ASSERT_NE(nullptr, lastMade);
    std::unique_ptr<FakeGraphTab> graph(lastMade);
    lastMade = nullptr;
    EXPECT_EQ(2, tab->GraphRole());
    EXPECT_EQ(1, graph->GraphRole());
    EXPECT_EQ(graph.get(), tab->GraphTab());
    EXPECT_EQ(tab.get(), graph->GraphSource());
    EXPECT_EQ(table, graph->RecordTable());
    EXPECT_EQ(2, table->RefCount);

    tab->SetCurrentPosition(2);
    tab->UpdateGraph();
    EXPECT_EQ((QStringList{"row 2 0 0", "center 102"}), graph->Widget.Calls);
    table->Prefs.CurPossition = 9; // a row past the view goes nowhere
    tab->UpdateGraph();
    EXPECT_EQ(2, graph->Widget.Calls.size());
    tab->RepaintGraph();
    tab->RecalculateGraphInformer();
    EXPECT_EQ(1, graph->Repaints);
    EXPECT_EQ(1, graph->Informers);

    // outside a main window the graph tab is in no tab bar and stays open
    tab->CloseGraph();
    EXPECT_EQ(QStringList{"Graph was closed"}, shell.StatusBar);
    EXPECT_EQ(graph.get(), tab->GraphTab());

    graph.reset();
    EXPECT_EQ(0, tab->GraphRole()) << "the graph tab closed first";
    EXPECT_EQ(nullptr, tab->GraphTab());
    EXPECT_EQ(nullptr, tab->GraphWidget());
    EXPECT_EQ(1, table->RefCount);
}

TEST(TabGraph, TheTableOutlivesTheTableTabWhileItsGraphIsOpen)
{
    ScriptedShell shell;
    FakeMaker maker;
    std::unique_ptr<TabTable> tab = shellTabOver(timedTable(4));
    TqTable* table = tab->RecordTable();
    tab->CreateGraph();
    ASSERT_NE(nullptr, lastMade);
    std::unique_ptr<FakeGraphTab> graph(lastMade);
    lastMade = nullptr;

    tab.reset();
    EXPECT_EQ(nullptr, graph->GraphSource());
    EXPECT_EQ(QStringList{"closed"}, graph->Widget.Calls);
    EXPECT_EQ(1, table->RefCount);
    EXPECT_STREQ("run", graph->RecordTable()->Title()) << "the graph's share keeps the table";
    EXPECT_EQ(4, graph->RecordTable()->Size);
    graph.reset(); // the last holder deletes the table (the leak check sees it)
    EXPECT_EQ((QStringList{"Document \"run\" closed", "Graph \"run\" closed"}), shell.SystemLog);
}

TEST(TabGraph, CloseGraphClosesTheGraphTabBesideTheTableTab)
{
    ScriptedShell shell;
    FakeMaker maker;
    auto host = std::make_unique<DockHost>();
    host->setGeometry(10, 10, 700, 500);
    host->show();
    auto* tab = new TabTable(timedTable(4), nullptr, nullptr);
    tab->PostConstruct();
    host->AddTearOffDock(Qt::LeftDockWidgetArea, tab, 0);
    flushEvents();
    tab->CreateGraph();
    QPointer<FakeGraphTab> graph = lastMade;
    lastMade = nullptr;
    ASSERT_FALSE(graph.isNull());
    flushEvents();
    EXPECT_EQ(2, tab->GraphRole());

    tab->CloseGraph();
    flushEvents();
    EXPECT_TRUE(graph.isNull());
    EXPECT_EQ(0, tab->GraphRole());
    EXPECT_EQ(nullptr, tab->GraphTab());
    EXPECT_TRUE(shell.StatusBar.contains(QStringLiteral("Graph was closed")));
    EXPECT_EQ(1, tab->RecordTable()->RefCount);
    host.reset();
    flushEvents();
}
