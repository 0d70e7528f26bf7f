// The graph tab: its construction, toolbars, the tie to its table tab and
// the factory the program registers.
#include "ComActionId.h"
#include "GraphContextMenu.h"
#include "TabTestPeer.h"
#include "GraphCursor.h"
#include "GraphLink.h"
#include "GraphProbe.h"
#include "GraphSlider.h"
#include "PaneDocks.h"
#include "PrefData.h"
#include "QSimpleGraph.h"
#include "TabGraphFactory.h"
#include "TabGraphFixture.h"
#include "TabSidePanes.h"
#include "TabTableModel.h"
#include "TableContextMenus.h"
#include "TqTable.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QMenu>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <utility>

// The tie is checked from both ends, first while the graph is open and again after it is
// destroyed, because each tab holds a pointer to the other and the table keeps a count of its
// graphs.
TEST(TabGraphTab, ConstructionTiesTheTabToItsSourceAndCountsTheGraph)
{
    // Each unit of nestedRows gives three rows, so 20 gives 60 rows. Row r has time 10 + 10 * r,
    // which puts row 0 at 10 and row 59 at 600; the tests below derive their times from this.
    TabGraphFixture f(nestedRows(20));
    ASSERT_TRUE(f.Graph);
    TabGraph& g = *f.Graph;
    EXPECT_EQ(QStringLiteral("graph test:graph"), g.windowTitle());
    EXPECT_EQ(QStringLiteral("SimpleGraph"), g.GraphView()->objectName());
    EXPECT_EQ(1, g.GraphRole());
    EXPECT_EQ(2, f.Tab->GraphRole());
    EXPECT_EQ(f.Tab.get(), g.GraphSource());
    EXPECT_EQ(&g, f.Tab->GraphTab());
    ASSERT_NE(nullptr, f.Tab->GraphWidget());
    EXPECT_EQ(1, f.Table().OpenGraphs());
    EXPECT_EQ(10, g.EarliestTime());
    EXPECT_EQ(10 + 59 * 10, g.LatestTime());
    EXPECT_EQ(2, g.GreatestNest());
    f.Tab->RecalculatePressedButtons();
    EXPECT_FALSE(f.Tab->Action(DocumentGraphCommand)->isEnabled())
        << "\"Document Graph\" is off while the graph is open";

    // the view above the slider in the central widget
    QLayout* layout = g.centralWidget()->layout();
    ASSERT_EQ(2, layout->count());
    EXPECT_EQ(g.GraphView(), layout->itemAt(0)->widget());
    EXPECT_EQ(g.Slider(), layout->itemAt(1)->widget());
    EXPECT_EQ(15, g.Slider()->height());

    // Fetched before the graph goes, so that the count can be read from the same table afterwards.
    // The table tab stays open here, so no extra reference is needed.
    TqTable* table = f.Tab->RecordTable();
    f.Graph.reset();
    EXPECT_EQ(0, f.Tab->GraphRole());
    EXPECT_EQ(nullptr, f.Tab->GraphTab());
    EXPECT_EQ(nullptr, f.Tab->GraphWidget());
    EXPECT_EQ(0, table->OpenGraphs());
    EXPECT_TRUE(f.Tab->Action(DocumentGraphCommand)->isEnabled())
        << "the destructor recomputes the source's commands";
    ASSERT_NE(nullptr, f.Open()) << "a new graph after the old one closed";
    EXPECT_EQ(1, table->OpenGraphs());
}

TEST(TabGraphTab, TheGraphToolbarAndTheTrimmedOnes)
{
    // Set before the fixture builds its tabs. With each toolbar switched on in the preferences, a
    // bar found hidden at the end of the test is hidden by the graph tab itself.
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
    // A null entry stands for a place without a command of its own. Entry 0 is the colour button,
    // compared above through its widget, so the loop starts at 1 and the null at 2 is the only one
    // read, as a separator.
    const QList<QAction*> expected = {nullptr,
                                      g.Action(GridCommand),
                                      nullptr,
                                      g.Action(MarkInCommand),
                                      g.Action(MarkOutCommand),
                                      g.Action(ZoomOutCommand),
                                      g.Action(ZoomInCommand)};
    for (int i = 1; i < entries.size(); ++i)
        if (expected[i])
            EXPECT_EQ(expected[i], entries[i]) << i;
        else
            EXPECT_TRUE(entries[i]->isSeparator()) << i;
    EXPECT_TRUE(g.Action(GridCommand)->isChecked());

    QToolButton* colour = g.ColorButton();
    EXPECT_EQ(g.Action(BackgroundColorCommand), colour->defaultAction());
    EXPECT_TRUE(colour->isCheckable());
    EXPECT_EQ(QToolButton::MenuButtonPopup, colour->popupMode());
    ASSERT_NE(nullptr, colour->menu());
    ASSERT_EQ(1, colour->menu()->actions().size());
    EXPECT_EQ(QStringLiteral("Change Color..."), colour->menu()->actions()[0]->text());
    EXPECT_EQ(QStringLiteral("ColorGraphBg"), colour->menu()->actions()[0]->objectName());

    // in front of "Selection", whose filter and bookmark buttons are hidden
    QToolBar* selection = g.ToolBars().Bars()[3];
    ASSERT_NE(nullptr, selection);
    // The positions compared below exist only once the window has been laid out, hence the show
    // and the round of events.
    g.resize(1500, 600);
    g.show();
    QApplication::processEvents();
    EXPECT_EQ(g.toolBarArea(bar), g.toolBarArea(selection));
    // The pair compares y first and x second, so a bar on a higher row comes first whatever its x,
    // and on one row the bar further left does: (0, 300) is before (30, 0).
    EXPECT_LT(std::make_pair(bar->y(), bar->x()), std::make_pair(selection->y(), selection->x()));
    const QList<QAction*> select = selection->actions();
    ASSERT_GE(select.size(), 3);
    EXPECT_TRUE(select[0]->isVisible());
    EXPECT_FALSE(select[1]->isVisible());
    EXPECT_FALSE(select[2]->isVisible());
    EXPECT_TRUE(g.ToolBars().Bars()[2]->isHidden());
    EXPECT_TRUE(g.ToolBars().Bars()[7]->isHidden());
}

TEST(TabGraphTab, ASecondGraphOfOneTableTabIsRefused)
{
    TabGraphFixture f(nestedRows(5));
    TabGraph* first = f.Graph.get();
    // a script reaches the command whatever its enabled state
    f.Tab->CreateGraph();
    EXPECT_EQ(first, f.Tab->GraphTab());
    EXPECT_EQ(1, f.Table().OpenGraphs());
    // The refusal must also come from the factory function, not only from the command: it returns
    // null, and the first graph stays tied to the tab.
    EXPECT_EQ(nullptr, MakeGraphTab(f.Tab.get(), nullptr));
}

TEST(TabGraphTab, TheSourceTabGoingFirstLeavesAWorkingGraph)
{
    TabGraphFixture f(nestedRows(10));
    TabGraph& g = *f.Graph;
    TqTable* table = f.Tab->RecordTable();
    // The test's own reference keeps the table readable after its tab is gone. It is given back
    // only after the graph has been destroyed.
    table->AddRef();
    f.Tab.reset();
    EXPECT_EQ(nullptr, g.GraphSource());
    // The count falls to 0 although the graph is still open: it is given up together with the
    // source, not with the graph.
    EXPECT_EQ(0, table->OpenGraphs());
    // the routed document commands have nowhere to go
    g.CompareTabs();
    g.CopyRangesToTxt();
    g.CopyRangesToRtf();
    g.CompareTwoRanges();
    g.JumpsTriggered();
    g.OutlineTriggered();
    // The shell hands out queued colours in place of a dialog, so the answer has to be queued
    // before the command that asks for it.
    f.Shell.ColorAnswers << QColor(Qt::red);
    g.PrefChooseColor4Selection();
    EXPECT_EQ(0xFF0000u, g.ViewPrefs().ColorSelect);
    g.RepaintGraph();
    g.JumpToHome();
    EXPECT_EQ(g.GraphView()->MaxXmin, g.GraphView()->Cursor().Time());
    g.JumpToEnd();
    EXPECT_EQ(g.GraphView()->MaxXmax, g.GraphView()->Cursor().Time());
    f.Graph.reset();
    table->Release();
}

TEST(TabGraphTab, WithoutItsSourceTheMarksLandInTheSharedTable)
{
    TabGraphFixture f(nestedRows(20));
    TabGraph& g = *f.Graph;
    // The view is drawn into an image without being shown, at the size that makes the point (400,
    // 200) used further down its middle.
    g.GraphView()->resize(800, 400);
    QImage image(800, 400, QImage::Format_ARGB32_Premultiplied);
    g.GraphView()->render(&image);
    TqTable* table = f.Tab->RecordTable();
    table->AddRef();
    f.Tab.reset();
    QSimpleGraph& view = *g.GraphView();
    // rows 3..8 at times 40..90: mark-in, then mark-out selects them
    view.Cursor().MoveToTime(40, false, true);
    g.StartGraphSelect();
    view.Cursor().MoveToTime(90, false, true);
    g.EndGraphSelect();
    // Both ends belong to the selection: time 40 is row (40 - 10) / 10 = 3 and time 90 is row 8,
    // so 8 - 3 + 1 = 6 rows.
    EXPECT_EQ(6, table->NumSelected);
    ASSERT_NE(nullptr, table->Ranges.First);
    EXPECT_EQ(3, table->Ranges.First->First);
    // a bookmark on the row at the cursor
    view.Cursor().MoveToTime(120, false, true);
    g.AddBookmarkAtCurrent();
    ASSERT_EQ(1, table->Bkmarks.Length());
    // Time 120 is row (120 - 10) / 10 = 11.
    EXPECT_EQ(11, table->Bkmarks.First->Index);
    g.JumpToHome();
    g.JumpToEnd();
    // The argument is a row, not a time: row 5 has time 10 + 5 * 10 = 60.
    g.SetCurrentPosition(5);
    EXPECT_EQ(60, view.Cursor().Time());
    // From here to the menu nothing is compared; the calls only have to get through without a
    // source tab.
    g.SelectTIDsInTree();
    g.PrintLineInfoToLog();
    (void)view.Probe().ToolTipText(QPoint(400, 200));
    // The built menu belongs to the caller, so it is deleted here.
    delete view.ContextMenu().Build(QPoint(400, 200));
    f.Graph.reset();
    table->Release();
}

TEST(TabGraphTab, TheSelectionColourAndPresentationErrorsReachTheSource)
{
    TabGraphFixture f(nestedRows(5));
    TabGraph& g = *f.Graph;
    f.Shell.ColorAnswers << QColor(0x12, 0x34, 0x56);
    g.PrefChooseColor4Selection();
    EXPECT_EQ(0x123456u, g.ViewPrefs().ColorSelect);
    EXPECT_EQ(0x123456u, f.Tab->ViewPrefs().ColorSelect);
    // Equal cache keys mean that the toolbar button shows the same icon as its action, so a new
    // colour has to reach both.
    EXPECT_EQ(f.Tab->ToolBars().SelectButton()->icon().cacheKey(),
              f.Tab->Action(SelectCommand)->icon().cacheKey());

    for (bool show : {true, false})
    {
        g.Action(ShowPresentationErrorsCommand)->setChecked(show);
        // The source starts each round with the opposite state. A match after the repaint
        // therefore shows that the graph's setting was carried over, and in both directions.
        f.Tab->Action(ShowPresentationErrorsCommand)->setChecked(!show);
        g.RepaintGraph();
        EXPECT_EQ(show, f.Tab->ViewPrefs().ShowPresErrors);
        EXPECT_EQ(show, f.Tab->Action(ShowPresentationErrorsCommand)->isChecked());
        EXPECT_EQ(show, f.Tab->ToolBars().JumpAction(JUMP_VIEW_ERRORS)->isEnabled());
        if (!show)
        {
            EXPECT_FALSE(f.Tab->ToolBars().JumpAction(JUMP_VIEW_ERRORS)->isChecked());
        }
    }
}

TEST(TabGraphTab, TheIdleStepRefreshesTheOutlineOnlyAfterAChangeOfMarks)
{
    TabGraphFixture f(nestedRows(5));
    TabGraph& g = *f.Graph;
    // The first step takes in whatever changed while the tabs were being built. Only after it can
    // the second step show that an idle round without changes leaves the seen counter alone.
    g.idleProcess();
    const uint64_t seen = TabTestPeer::SeenSelectionChanges(g);
    g.idleProcess();
    EXPECT_EQ(seen, TabTestPeer::SeenSelectionChanges(g));
    // Selections and bookmarks have separate change counters, so each is changed on its own and
    // followed by its own idle step. What is compared is the counter the graph tab remembers,
    // which must catch up with the table's.
    f.Table().SelRangeSet(1, 2, true, 0xFF0000u);
    g.idleProcess();
    EXPECT_EQ(f.Table().SelectionChanges, TabTestPeer::SeenSelectionChanges(g));
    f.Table().BookmarkSet(3, true);
    g.idleProcess();
    EXPECT_EQ(f.Table().BookmarkChanges, TabTestPeer::SeenBookmarkChanges(g));
}

TEST(TabGraphTab, TimeZeroMovedOnTheTableTabMovesTheGraphAndTheSlider)
{
    TabGraphFixture f(nestedRows(20));
    TabGraph& g = *f.Graph;
    QSimpleGraph& view = *g.GraphView();
    g.Slider()->resize(806, 15);
    const int64_t first = view.MaxXmin, last = view.MaxXmax;
    // Each round moves the zero set by the one before, forwards and backwards, and the last
    // returns it to row 0. With row 30 as zero, row 0 is at -300 and row 59 at 290: the range
    // shifts and its length stays 590.
    for (int row : {30, 10, 59, 0})
    {
        // PrefTime0Here works on the cell the context menu was opened on, so that cell has to be
        // set first.
        f.Tab->ContextMenus().SetMenuCell(f.Tab->TableModel()->index(row, 0));
        f.Tab->PrefTime0Here();
        // Times before the zero are negative, so they are compared as signed values.
        EXPECT_EQ(0, static_cast<int64_t>(f.Table()[row].Time)) << row;
        EXPECT_EQ(static_cast<int64_t>(f.Table()[0].Time), view.MaxXmin) << row;
        EXPECT_EQ(view.MaxXmax - view.MaxXmin, last - first) << row;
        // The slider keeps its own copy of the range, and this call brings it up to date before
        // the two are compared.
        g.Slider()->TakeFromGraph();
        EXPECT_EQ(view.MaxXmin, g.Slider()->MaxXmin) << row;
        EXPECT_EQ(view.MaxXmax, g.Slider()->MaxXmax) << row;
        g.JumpToHome();
        EXPECT_EQ(view.MaxXmin, view.Cursor().Time()) << row;
        EXPECT_EQ(0, g.Slider()->Handle().Left) << row;
    }
    EXPECT_EQ(1, f.Table().OpenGraphs()) << "time zero keeps the graph open";
}

TEST(TabGraphTab, TheGraphTabsPaneShowsItsLinesWithOrWithoutTheSource)
{
    TabGraphFixture f(nestedRows(10));
    TabGraph& g = *f.Graph;
    ASSERT_NE(nullptr, g.SidePanes().AuxTree());
    const auto shown = [&]
    {
        int count = 0;
        for (const CGraphElement* e = g.GraphView()->Points().Elements.First; e; e = e->Next)
            count += e->IsShown() ? 1 : 0;
        return count;
    };
    // Points() is used here as read-only, so the cast is what lets the test change the elements in
    // place.
    const auto hideAll = [&]
    {
        for (CGraphElement* e = const_cast<CGraphElement*>(g.GraphView()->Points().Elements.First); e;
             e = e->Next)
            e->SetShow(false);
    };
    // Everything is hidden first; otherwise lines already on show would let the count of 3 pass
    // without the pane doing anything.
    hideAll();
    g.SidePanes().AuxTree()->ShowAllOnGraph();
    EXPECT_EQ(3, shown());
    hideAll();
    TqTable* table = f.Tab->RecordTable();
    table->AddRef();
    f.Tab.reset();
    g.SidePanes().AuxTree()->ShowAllOnGraph();
    EXPECT_EQ(3, shown()) << "the graph tab's own link";
    f.Graph.reset();
    table->Release();
}

namespace
{
// CreateGraph does not hand its new tab to the test, so the registered maker leaves it here. It is
// cleared before each round so that a graph of the previous one cannot be mistaken for a new one.
TabBase* lastGraph = nullptr;
TabBase* recordingMaker(TabTable* source, QWidget* parent)
{
    lastGraph = MakeGraphTab(source, parent);
    return lastGraph;
}
} // namespace

// Two ways to interrupt the building: a cancel in the progress box, after which the source stays
// tied and the count is 1, and the loss of the source tab, after which the source is null and the
// count 0. In both the graph exists but has no points.
TEST(TabGraphTab, ACancelOrTheSourceClosedDuringTheBuildingLeavesAnEmptyGraph)
{
    for (const bool closeSource : {false, true})
    {
        TabGraphFixture f(nestedRows(4000), false); // 12,000 rows: the progress box shows
        RegisterGraphTabMaker(&recordingMaker);
        lastGraph = nullptr;
        TqTable* table = f.Tab->RecordTable();
        table->AddRef();
        // The timer fires when events are handled, which happens while CreateGraph is still
        // building. The table tab is thus destroyed inside its own call, and the code after the
        // building may no longer touch it.
        if (closeSource)
            QTimer::singleShot(0, [&] { f.Tab.reset(); });
        else
            f.Shell.ProgressCancelAt = 30;
        // A plain pointer, because f.Tab may be empty when the call returns. It is used afterwards
        // only in the round where the tab survives.
        TabTable* tab = f.Tab.get();
        tab->CreateGraph();
        // The test takes over the recorded graph and destroys it before it releases the table.
        std::unique_ptr<TabBase> made(lastGraph);
        auto* g = qobject_cast<TabGraph*>(made.get());
        ASSERT_NE(nullptr, g) << closeSource;
        ASSERT_EQ(1, f.Shell.Progresses.size()) << closeSource;
        EXPECT_FALSE(f.Shell.Progresses[0].Open) << "the box closes";
        EXPECT_TRUE(g->GraphView()->Points().IsEmpty()) << closeSource;
        EXPECT_EQ(closeSource, f.Tab == nullptr);
        EXPECT_EQ(closeSource ? nullptr : tab, g->GraphSource());
        EXPECT_EQ(closeSource ? 0 : 1, table->OpenGraphs());
        // an empty graph takes the commands and the mouse
        g->JumpToHome();
        g->JumpToEnd();
        g->StartGraphSelect();
        g->EndGraphSelect();
        g->GraphZoomIn();
        g->SetRMaxRange();
        g->Slider()->resize(300, 15);
        (void)g->Slider()->grab();
        made.reset();
        table->Release();
    }
}

TEST(TabGraphTab, TheColourButtonAndItsMenuRunTheirOperations)
{
    TabGraphFixture f(nestedRows(5));
    TabGraph& g = *f.Graph;
    QSimpleGraph& view = *g.GraphView();
    QAction* change = g.ColorButton()->menu()->actions().value(0);
    ASSERT_NE(nullptr, change);
    // The key is kept because the icon is redrawn in the chosen colour; a different key afterwards
    // proves that it was replaced.
    const qint64 icon = g.Action(BackgroundColorCommand)->icon().cacheKey();
    f.Shell.ColorAnswers << QColor(0x10, 0x20, 0x30);
    change->trigger();
    EXPECT_EQ(0x102030u, g.ViewPrefs().ColorGraphBg);
    EXPECT_NE(icon, g.Action(BackgroundColorCommand)->icon().cacheKey())
        << "the button's icon shows the new colour";
    // Choosing a colour only stores it. The view keeps the general background until the button is
    // pressed, and returns to it when the button is released.
    EXPECT_EQ(QColor(PrefGlobal::GraphBackBrush), view.BackColor()) << "the button is not pressed";
    // BackgroundColorCommand's action (the button) puts the tab's colour in place and takes it away
    g.Action(BackgroundColorCommand)->trigger();
    EXPECT_TRUE(g.ColorButton()->isChecked());
    EXPECT_EQ(QColor(0x10, 0x20, 0x30), view.BackColor());
    g.Action(BackgroundColorCommand)->trigger();
    EXPECT_EQ(QColor(PrefGlobal::GraphBackBrush), view.BackColor());
    // a cancelled dialog changes nothing
    f.Shell.ColorAnswers << QColor();
    change->trigger();
    EXPECT_EQ(0x102030u, g.ViewPrefs().ColorGraphBg);
    // grid: GridCommand's action follows its check
    g.Action(GridCommand)->trigger();
    EXPECT_FALSE(view.GridShown());
    g.Action(GridCommand)->trigger();
    EXPECT_TRUE(view.GridShown());
}

TEST(TabGraphTab, AGraphOfAFilteredTableWithMarksOnHiddenRows)
{
    TabGraphFixture f(nestedRows(30), false);
    TqTable& table = f.Table();
    // Bookmarks go on rows 0, 3, 6 and so on before the filter is set. The filter keeps even rows,
    // so the bookmarks on 3, 9, 15 and so on end up among the hidden ones.
    for (int row = 0; row < table.Size; row += 3)
        table.BookmarkSet(row, true);
    // The filter takes original row numbers, here 45 of the 90 rows.
    std::vector<OriginalIndex> rows;
    for (int32_t j = 0; j < table.Size; j += 2)
        rows.push_back(OriginalIndex(j));
    // These three checks guard the setup: without a filter in force and bookmarks out of view, the
    // rest would test an ordinary table.
    ASSERT_GT(table.FilterOnRows(rows), 0);
    ASSERT_TRUE(table.FilterOn);
    ASSERT_GT(table.BkmarksHiden.Length(), 0);
    table.SelRangeSet(10, 20, true, 0x00FF00u);
    TabGraph* g = f.Open();
    ASSERT_NE(nullptr, g);
    const GraphModel& points = g->GraphView()->Points();
    ASSERT_GT(points.SortedCount, 0);
    for (int i = 0; i < points.SortedCount; ++i)
        ASSERT_LT(points.Sorted[i].row, table.Size) << "only rows in view";
    g->Slider()->resize(500, 15);
    // Painting the slider walks over the marks with the filter on; the picture is only checked for
    // existing.
    const QImage picture = g->Slider()->grab().toImage();
    EXPECT_FALSE(picture.isNull());
    g->JumpToHome();
    g->StartGraphSelect();
    g->JumpToEnd();
    g->EndGraphSelect();
    // The rows 10 to 20 were selected already, so the total also shows that a row covered twice is
    // counted once.
    EXPECT_EQ(table.Size, table.NumSelected) << "mark-in to mark-out over every row in view";
}
