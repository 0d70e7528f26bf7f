// Time zero moved under an open graph, hidden lines, colours and grid, and
// a graph whose table changed or that has no points at all.
#include "GraphOpsHost.h"

#include "ComActionId.h"
#include "GraphBookmarks.h"
#include "GraphContextMenu.h"
#include "GraphCursor.h"
#include "GraphMarks.h"
#include "GraphProbe.h"

#include <QMenu>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace
{

// One thread, a row every 1000 µs from 0 to 10000.
TablePtr tenRows()
{
    std::vector<GraphRow> r;
    for (int i = 0; i <= 10; ++i)
        r.push_back({1, i * 1000});
    return makeGraphTable(r);
}

TEST(GraphTimeZero, EverythingMovesWithThePoints)
{
    OpsFixture f(tenRows());
    f.V().SetRange(2000, 5000, f.V().Ymin, f.V().Ymax, true, false, true);
    f.V().Zoomed = true;
    f.V().Cursor().MoveToTime(3000, false, false);
    f.V().Marks().MarkIn();
    f.V().Cursor().MoveToTime(4000, false, false);
    f.V().Marks().MarkOut();
    const size_t stack = f.V().BackStack.size();
    // "Set Time = 0 here" on row 4
    f.Table->NormalizeTimeOn(ViewIndex(4));
    f.V().RecalculateTime(4000);
    EXPECT_EQ(f.V().Points().Sorted[0].time, -4000);
    EXPECT_EQ(f.V().Points().Elements.First->X[0], -4000);
    EXPECT_EQ(f.V().MaxXmin, -4000);
    EXPECT_EQ(f.V().MaxXmax, 6000);
    EXPECT_EQ(f.V().Xmin, -2000);
    EXPECT_EQ(f.V().Xmax, 1000);
    EXPECT_EQ(f.V().Cursor().Time(), 0);
    EXPECT_EQ(f.V().Marks().Start().time, -1000);
    EXPECT_EQ(f.V().Marks().End().time, 0);
    ASSERT_EQ(f.V().BackStack.size(), stack + 1);
    EXPECT_EQ(f.V().BackStack.back().xmin, -2000);
    EXPECT_EQ(f.V().BackStack.back().cursorTime, 0);
    EXPECT_EQ(f.V().BackStack.front().xmin, -4000); // the full range of the building
    // the cursor by time and by row agree with the table
    f.V().Cursor().MoveToTime(-1100, false, false);
    EXPECT_EQ(f.V().Cursor().Row(), 3);
    f.V().Cursor().MoveToRow(7, false, false);
    EXPECT_EQ(f.V().Cursor().Time(), 3000);
    // Back, then "Restore initial Zoom"
    f.V().DoBack();
    EXPECT_EQ(f.V().Xmin, -2000);
    EXPECT_EQ(f.V().Cursor().Time(), 0);
    f.V().SetRMaxRange(true, true);
    EXPECT_EQ(f.V().Xmin, -4000);
    EXPECT_EQ(f.V().Xmax, 6000);
}

TEST(GraphTimeZero, AgainAndAgain)
{
    OpsFixture f(tenRows());
    for (int row : {5, 2, 9, 0, 10})
    {
        const int64_t t = static_cast<int64_t>((*f.Table)[row].Time);
        f.Table->NormalizeTimeOn(ViewIndex(row));
        f.V().RecalculateTime(t);
        f.Paint();
        EXPECT_EQ(f.V().MaxXmin, static_cast<int64_t>((*f.Table)[0].Time)) << row;
        EXPECT_EQ(f.V().MaxXmax, static_cast<int64_t>((*f.Table)[10].Time)) << row;
        f.V().Cursor().MoveToTime(0, false, false);
        EXPECT_EQ(f.V().Cursor().Row(), row);
    }
    // one entry per move, in the times of its move
    ASSERT_EQ(f.V().BackStack.size(), 6u);
    EXPECT_EQ(f.V().BackStack.back().xmin, static_cast<int64_t>((*f.Table)[0].Time));
}

TEST(GraphLines, HideOthersAndShowAll)
{
    OpsFixture f(makeGraphTable({{1, 100}, {2, 200}, {3, 300}, {1, 400}}));
    QTreeWidgetItem two(QStringList({"t", "2"}));
    QTreeWidgetItem three(QStringList({"t", "name (3)"}));
    const auto shown = [&]
    {
        QList<uint64_t> out;
        for (const CGraphElement* e = f.V().Points().Elements.First; e; e = e->Next)
            if (e->IsShown()) out << e->TID;
        return out;
    };
    // "Hide others on Graph"
    f.V().ShowOrHideRElements({&two, &three}, true);
    EXPECT_EQ(shown(), QList<uint64_t>({2, 3}));
    EXPECT_TRUE(f.V().DrawnPoints.empty());
    f.Paint();
    // the points of the shown lines after their first, none of the hidden one
    int shownPoints = 0;
    for (const CGraphElement* e = f.V().Points().Elements.First; e; e = e->Next)
        shownPoints += e->TID == 1 ? 0 : e->Count - 1;
    EXPECT_EQ(f.V().DrawnPoints.size(), static_cast<size_t>(shownPoints));
    // hiding the listed ones
    f.V().ShowOrHideRElements({&two}, false);
    EXPECT_EQ(shown(), QList<uint64_t>({1, 3}));
    // "Show all TID on graph"
    f.V().ShowOrHideRElements({}, true);
    EXPECT_EQ(shown(), QList<uint64_t>({1, 2, 3}));
}

TEST(GraphLook, GridAndBackground)
{
    OpsFixture f(tenRows());
    QAction* grid = f.Host.GraphAction(GridCommand);
    grid->setChecked(false);
    f.V().GridOnOff();
    EXPECT_FALSE(f.V().GridShown());
    grid->setChecked(true);
    f.V().GridOnOff();
    EXPECT_TRUE(f.V().GridShown());

    f.V().SetBackColor();
    EXPECT_EQ(f.V().BackColor(), f.Host.BackColour);
    f.Host.BackColourOn = false;
    f.V().SetBackColor();
    EXPECT_EQ(f.V().BackColor(), PrefGlobal::GraphBackBrush);
    const QImage image = f.V().grab().toImage();
    EXPECT_EQ(image.pixel(image.width() / 2, 1), PrefGlobal::GraphBackBrush.rgb());
}

TEST(GraphLook, ChangeColourOfTheBackground)
{
    OpsFixture f(tenRows());
    const QColor start = f.Host.BackColour;
    f.Shell.ColorAnswers << QColor() << QColor(Qt::darkGreen) << QColor(Qt::yellow);
    f.V().SelectColorScheme("ColorGraphBg"); // cancelled
    EXPECT_EQ(f.Host.BackColour, start);
    f.V().SelectColorScheme("ColorGraphBg");
    EXPECT_EQ(f.Host.BackColour, QColor(Qt::darkGreen));
    EXPECT_EQ(f.V().BackColor(), QColor(Qt::darkGreen));
    EXPECT_EQ(f.Shell.ColorStarts, QList<QColor>({start, start}));
    // another sender starts from no colour and changes nothing
    f.V().SelectColorScheme("other");
    ASSERT_FALSE(f.Shell.ColorStarts.isEmpty());
    EXPECT_FALSE(f.Shell.ColorStarts.last().isValid());
    EXPECT_EQ(f.Host.BackColour, QColor(Qt::darkGreen));
    // with the colour button off the preference colour stays
    f.Host.BackColourOn = false;
    f.Shell.ColorAnswers << QColor(Qt::cyan);
    f.V().SelectColorScheme("ColorGraphBg");
    EXPECT_EQ(f.Host.BackColour, QColor(Qt::cyan));
    EXPECT_EQ(f.V().BackColor(), PrefGlobal::GraphBackBrush);
}

// Every operation of the mouse and the commands, on a view.
void everything(OpsFixture& f)
{
    QSimpleGraph& v = f.V();
    const QRect plot = v.Scale.Plot;
    for (int x : {plot.left() - 50, plot.left(), plot.center().x(), plot.right(), plot.right() + 50})
    {
        const QPoint p(x, plot.center().y());
        v.Cursor().MoveToPixel(x, true);
        v.Marks().MarkIn();
        v.Marks().MarkOut();
        v.Marks().SelectDragged(plot.left(), x);
        v.Probe().FindThreadsAt(p);
        v.Probe().SelectThreadsInTree();
        v.Probe().PointsToLog(p, false);
        v.Probe().PointsToLog(p, true);
        v.Probe().ToolTipText(p);
        v.Probe().FindErrorsAt(p);
        v.Probe().ErrorsToLog();
        delete v.ContextMenu().Build(p);
        v.SetLastMousePos(p);
        f.Shell.Answers << ScriptedAnswer(QMessageBox::Yes) << ScriptedAnswer(QMessageBox::Yes);
        v.Bookmarks().ToggleAtMouse();
        v.Bookmarks().ToggleAtCursor();
        f.Shell.Answers.clear();
        v.Bookmarks().IsNear(v.Cursor().Time());
        v.DoBack();
        v.Cursor().MoveToRow(3, true, true);
        f.Paint();
    }
}

TEST(GraphRobustness, AnEmptyGraph)
{
    OpsFixture f(makeGraphTable({}));
    f.Shell.Boxes.clear();
    everything(f);
    f.V().RecalculateTime(500);
    f.V().ShowOrHideRElements({}, false);
    EXPECT_TRUE(f.Table->Ranges.IsEmpty());
    EXPECT_TRUE(f.Table->Bkmarks.IsEmpty());
}

TEST(GraphRobustness, RowsGoneUnderTheGraph)
{
    OpsFixture f(tenRows());
    f.V().Cursor().MoveToRow(9, false, false);
    // the graph was built from 11 rows; 6 remain
    for (int row = 10; row >= 6; --row)
        f.Table->DelRecord(row);
    everything(f);
    for (const TqTableRange* r = f.Table->Ranges.First; r; r = r->Next)
        EXPECT_LE(r->Last(), 5);
    for (const TqTableBkmark* b = f.Table->Bkmarks.First; b; b = b->Next)
        EXPECT_LE(b->Index, 5);
    EXPECT_LT(f.Host.CurrentRow, 6);
}

TEST(GraphRobustness, WithoutASourceTheTableGetsTheMarks)
{
    // the host stands for a graph tab whose table tab is gone: no tree, no
    // source view, selections and bookmarks straight into the shared table
    OpsFixture f(tenRows());
    f.V().Cursor().MoveToTime(2000, false, true);
    f.V().Marks().MarkIn();
    f.V().Cursor().MoveToTime(5000, false, true);
    f.V().Marks().MarkOut();
    f.V().Bookmarks().Toggle(7000);
    f.V().Probe().SelectThreadsInTree();
    EXPECT_EQ(f.Ranges(), QStringList({"2+4"}));
    EXPECT_EQ(f.Bookmarks(), QList<int>({7}));
}

} // namespace
