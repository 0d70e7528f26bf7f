// The graph tab: its construction, toolbars, the tie to its table tab and
// the factory the program registers.
#include "GraphSlider.h"
#include "PrefData.h"
#include "QSimpleGraph.h"
#include "TabGraphFactory.h"
#include "TabGraphFixture.h"
#include "TqTable.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <utility>


TEST(TabGraphTab, ConstructionTiesTheTabToItsSourceAndCountsTheGraph)
{
    TabGraphFixture f(nestedRows(20));
    ASSERT_TRUE(f.Graph);
    TabGraph& g = *f.Graph;
    EXPECT_EQ(QStringLiteral("graph test:graph"), g.windowTitle());
    EXPECT_EQ(QStringLiteral("SimpleGraph"), g.GraphView()->objectName());
    EXPECT_EQ(1, g.GraphRoleValue);
    // The two tabs carry different roles while tied: 1 for the graph, 2 for its source. The source
    // falls back to 0 once the graph is gone.
    EXPECT_EQ(2, f.Tab->GraphRoleValue);
    EXPECT_EQ(f.Tab.get(), g.SourceTab);
    EXPECT_EQ(&g, f.Tab->GraphTab);
    ASSERT_NE(nullptr, f.Tab->GraphWidget);
    EXPECT_EQ(1, f.Table().OpenGraphs());
    EXPECT_EQ(10, g.EarliestTime());
    // 10 + 59 * 10 is 600, the time of the last of 60 rows that stand 10 apart from 10 on.
    EXPECT_EQ(10 + 59 * 10, g.LatestTime());
    EXPECT_EQ(2, g.GreatestNest());
    // The enabled state is recomputed on request, so this call has to come before the action is
    // read.
    f.Tab->RecalculatePressedButtons();
    EXPECT_FALSE(f.Tab->Action(33)->isEnabled()) << "\"Document Graph\" is off while the graph is open";

    // the view above the slider in the central widget
    QLayout* layout = g.centralWidget()->layout();
    ASSERT_EQ(2, layout->count());
    EXPECT_EQ(g.GraphView(), layout->itemAt(0)->widget());
    EXPECT_EQ(g.Slider(), layout->itemAt(1)->widget());
    EXPECT_EQ(15, g.Slider()->height());

    TqTable* table = f.Tab->Table;
    // Destroys the tab that g refers to, so from here on the checks go through the source tab and
    // the table.
    f.Graph.reset();
    EXPECT_EQ(0, f.Tab->GraphRoleValue);
    EXPECT_EQ(nullptr, f.Tab->GraphTab);
    EXPECT_EQ(nullptr, f.Tab->GraphWidget);
    EXPECT_EQ(0, table->OpenGraphs());
    EXPECT_TRUE(f.Tab->Action(33)->isEnabled()) << "the destructor recomputes the source's commands";
    ASSERT_NE(nullptr, f.Open()) << "a new graph after the old one closed";
    EXPECT_EQ(1, table->OpenGraphs());
}

TEST(TabGraphTab, TheGraphToolbarAndTheTrimmedOnes)
{
    // Visibility is a global preference, so it is set before the fixture builds the tab; toolbars
    // found hidden below are then hidden by the graph tab itself.
    for (ToolbarShown& shown : PrefGlobal::BaseToolbars)
        shown.Visible = true;
    TabGraphFixture f(nestedRows(5));
    TabGraph& g = *f.Graph;
    QToolBar* bar = g.GraphToolBar();
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(QStringLiteral("Graph"), bar->windowTitle());
    const QList<QAction*> entries = bar->actions();
    ASSERT_EQ(7, entries.size());
    EXPECT_EQ(g.ColorButton(), bar->widgetForAction(entries[0]));
    // A null stands for an entry without an action to compare: entry 0 is the colour button
    // checked above, and entry 2 is a separator.
    const QList<QAction*> expected = {nullptr, g.Action(125), nullptr, g.Action(126),
                                      g.Action(127), g.Action(129), g.Action(128)};
    for (int i = 1; i < entries.size(); ++i)
        if (expected[i])
            EXPECT_EQ(expected[i], entries[i]) << i;
        else
            EXPECT_TRUE(entries[i]->isSeparator()) << i;
    EXPECT_TRUE(g.Action(125)->isChecked());

    QToolButton* colour = g.ColorButton();
    EXPECT_EQ(g.Action(124), colour->defaultAction());
    EXPECT_TRUE(colour->isCheckable());
    EXPECT_EQ(QToolButton::MenuButtonPopup, colour->popupMode());
    ASSERT_NE(nullptr, colour->menu());
    ASSERT_EQ(1, colour->menu()->actions().size());
    EXPECT_EQ(QStringLiteral("Change Color..."), colour->menu()->actions()[0]->text());
    EXPECT_EQ(QStringLiteral("ColorGraphBg"), colour->menu()->actions()[0]->objectName());

    // in front of "Selection", whose filter and bookmark buttons are hidden
    QToolBar* selection = g.ToolBars[3];
    ASSERT_NE(nullptr, selection);
    g.resize(1500, 600);
    g.show();
    // The toolbars get their positions from the layout, so the window is shown and its events are
    // handled before positions are compared.
    QApplication::processEvents();
    EXPECT_EQ(g.toolBarArea(bar), g.toolBarArea(selection));
    // Comparing y before x orders the bars by line and then along it, so a bar wrapped to the next
    // line counts as later even when its x is smaller.
    EXPECT_LT(std::make_pair(bar->y(), bar->x()), std::make_pair(selection->y(), selection->x()));
    const QList<QAction*> select = selection->actions();
    ASSERT_GE(select.size(), 3);
    EXPECT_TRUE(select[0]->isVisible());
    EXPECT_FALSE(select[1]->isVisible());
    EXPECT_FALSE(select[2]->isVisible());
    EXPECT_TRUE(g.ToolBars[2]->isHidden());
    EXPECT_TRUE(g.ToolBars[7]->isHidden());
}

TEST(TabGraphTab, ASecondGraphOfOneTableTabIsRefused)
{
    TabGraphFixture f(nestedRows(5));
    TabGraph* first = f.Graph.get();
    // a script reaches the command whatever its enabled state
    f.Tab->CreateGraph();
    EXPECT_EQ(first, f.Tab->GraphTab);
    EXPECT_EQ(1, f.Table().OpenGraphs());
    // The factory refuses as well when it is called directly: it returns null while the source has
    // a graph.
    EXPECT_EQ(nullptr, MakeGraphTab(f.Tab.get(), nullptr));
}

TEST(TabGraphTab, TheSourceTabGoingFirstLeavesAWorkingGraph)
{
    TabGraphFixture f(nestedRows(10));
    TabGraph& g = *f.Graph;
    TqTable* table = f.Tab->Table;
    // The test takes its own reference because the table is still needed after the tab is
    // destroyed.
    table->AddRef();
    f.Tab.reset();
    EXPECT_EQ(nullptr, g.SourceTab);
    // The count falls to 0 when the source goes, although the graph tab itself is still open.
    EXPECT_EQ(0, table->OpenGraphs());
    // the routed document commands have nowhere to go
    g.CompareTabs();
    g.CopyRangesToTxt();
    g.CopyRangesToRtf();
    g.CompareTwoRanges();
    g.JumpsTriggered();
    g.OutlineTriggered();
    // The answer is queued before the colour is asked for; red is then stored as 0xRRGGBB.
    f.Shell.ColorAnswers << QColor(Qt::red);
    g.PrefChooseColor4Selection();
    EXPECT_EQ(0xFF0000u, g.Prefs.ColorSelect);
    g.RepaintGraph();
    g.JumpToHome();
    // Home and End put the cursor on the ends of the full time range, which the graph still knows
    // without its source tab.
    EXPECT_EQ(g.GraphView()->MaxXmin, g.GraphView()->CursorTime());
    g.JumpToEnd();
    EXPECT_EQ(g.GraphView()->MaxXmax, g.GraphView()->CursorTime());
    // The graph goes first and the reference is given back last, so the table outlives the view
    // that draws from it.
    f.Graph.reset();
    table->Release();
}
