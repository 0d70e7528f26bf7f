// What the graph finds under the mouse: the thread probe, the step points
// logged, the error icons, the tool tips and the context menu.
#include "GraphOpsHost.h"

#include "ComActionId.h"
#include "ErrCodes.h"
#include "Fields.h"
#include "GraphContextMenu.h"
#include "GraphCursor.h"
#include "GraphProbe.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace
{

// Thread 1 runs from 100 to 150 where thread 2 takes over up to 500; after
// a break longer than a line bridges, thread 2 again at 50000.
TablePtr twoThreads()
{
    // The step from 500 to 50000 is the break. In the results the threads are numbered from 0, so
    // thread 1 is 0 and thread 2 is 1.
    return makeGraphTable({{1, 100}, {1, 120}, {2, 150}, {2, 300}, {2, 500}, {2, 50000}, {2, 50100}});
}

// Lists a menu as text, with "-" for a separator and the object name for any other action, so the
// order and the grouping can be compared in one go.
QStringList menuEntries(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return out;
}

// The height is fixed at 10 because these tests ask about a column: lines are found by their x,
// wherever they run vertically.
QList<int> probe(OpsFixture& f, int64_t t)
{
    f.V().Probe().FindThreadsAt(QPoint(f.X(t), 10));
    return f.V().Probe().Threads();
}

TEST(GraphProbe, LinesThroughAColumn)
{
    OpsFixture f(twoThreads());
    f.V().SetRange(0, 1000, 0, 3, true, false, false);
    // Each new range is painted before it is probed, so that the lines on screen match the scale
    // used by X().
    f.Paint();
    EXPECT_EQ(probe(f, 150), QList<int>({0, 1})); // where one line ends and the other starts
    EXPECT_EQ(probe(f, 110), QList<int>({0}));
    EXPECT_EQ(probe(f, 400), QList<int>({1}));
    EXPECT_EQ(probe(f, 800), QList<int>()); // after the last point in the window
    f.V().SetRange(0, 60000, 0, 3, true, false, false);
    f.Paint();
    EXPECT_EQ(probe(f, 25000), QList<int>()); // the break
    // Between the points at 50000 and 50100, so the line is found again behind the break.
    EXPECT_EQ(probe(f, 50050), QList<int>({1}));
}

TEST(GraphProbe, ALineWhoseTimesGoBack)
{
    // thread 1 steps back 50 µs at row 2 (a dashed line), then on to 3000;
    // thread 2 starts far later
    OpsFixture f(makeGraphTable({{1, 1000}, {1, 2000, 1}, {1, 1950}, {1, 3000}, {2, 20000}, {2, 20100}}));
    f.V().SetRange(0, 4000, 0, 3, true, false, false);
    f.Paint();
    EXPECT_EQ(probe(f, 1500), QList<int>({0}));
    // The line passes 1970 three times: on the way from 1000 to 2000, back to 1950, and on to
    // 3000. The thread must still be listed once.
    EXPECT_EQ(probe(f, 1970), QList<int>({0}));
    EXPECT_EQ(probe(f, 2500), QList<int>({0}));
    // Before the first point of thread 1, and thread 2 lies outside the window.
    EXPECT_EQ(probe(f, 500), QList<int>());
}

TEST(GraphProbe, HiddenLinesAreNotFound)
{
    OpsFixture f(twoThreads());
    f.V().SetRange(0, 1000, 0, 3, true, false, false);
    QTreeWidgetItem item(QStringList({"thread", "2"}));
    // The element is known by the TID in the item's second column; false hides it. At 150, where
    // both threads were found before, the first one remains.
    f.V().ShowOrHideRElements({&item}, false);
    f.Paint();
    EXPECT_EQ(probe(f, 150), QList<int>({0}));
    EXPECT_EQ(probe(f, 400), QList<int>());
}

TEST(GraphProbe, ThreadsOfOneSchemeColourAreToldApart)
{
    // The colour list is shared by the whole program, so it is put back at the end for the tests
    // that follow.
    const QList<QColor> saved = PrefGlobal::ColorsList;
    PrefGlobal::ColorsList = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta};
    // 30 threads in turn, each 1000 µs long
    std::vector<GraphRow> rows;
    for (uint64_t k = 0; k < 30; ++k)
    {
        // Thread k has points at k * 1000 and k * 1000 + 500, so 7300 lies on the line of thread 7
        // and 22300 on that of thread 22.
        rows.push_back({100 + k, static_cast<int64_t>(k) * 1000});
        rows.push_back({100 + k, static_cast<int64_t>(k) * 1000 + 500});
    }
    OpsFixture f(makeGraphTable(rows), 1600);
    // The premise of the test: indices 7 and 22 are 15 apart, three times round the five colours.
    // If their colours differed, telling them apart would prove nothing.
    ASSERT_EQ(PrefGlobal::GetSelectColor(7), PrefGlobal::GetSelectColor(22));
    EXPECT_EQ(probe(f, 7300), QList<int>({7}));
    EXPECT_EQ(probe(f, 22300), QList<int>({22}));
    PrefGlobal::ColorsList = saved;
}

TEST(GraphProbe, SelectTidsInTheSourceTree)
{
    OpsFixture f(twoThreads());
    f.V().SetRange(0, 1000, 0, 3, true, false, false);
    f.Paint();
    QTreeWidget tree;
    tree.setColumnCount(2);
    // In this mode selecting one item leaves the others selected, so if "other" loses its
    // selection below, the probe has cleared it.
    tree.setSelectionMode(QAbstractItemView::MultiSelection);
    // the outline is not one item per thread in thread order
    auto* process = new QTreeWidgetItem(&tree, QStringList({"proc", "77"}));
    // The TID stands in brackets after a name here and alone in the next item; items are matched
    // by it and not by their position in the tree.
    auto* second = new QTreeWidgetItem(process, QStringList({"t2", "worker (2)"}));
    auto* first = new QTreeWidgetItem(process, QStringList({"t1", "1"}));
    auto* other = new QTreeWidgetItem(&tree, QStringList({"x", "9"}));
    other->setSelected(true);
    probe(f, 400);
    // without a source tree nothing happens
    f.V().Probe().SelectThreadsInTree();
    EXPECT_TRUE(other->isSelected());
    // The probe at 400 found thread 2, and its result is kept, so the same call now works without
    // probing again.
    f.Host.Tree = &tree;
    f.V().Probe().SelectThreadsInTree();
    EXPECT_TRUE(second->isSelected());
    EXPECT_FALSE(first->isSelected());
    EXPECT_FALSE(other->isSelected());
    EXPECT_FALSE(process->isSelected());
}

// Threads 7 and 123456 at the same time and depth: their markers overlap.
TablePtr overlapping()
{
    return makeGraphTable({{7, 1000}, {123456, 1000}, {7, 5000}, {123456, 9000}});
}

TEST(GraphToolTip, OverlappingMarkersOfTwoThreads)
{
    OpsFixture f(overlapping());
    const CGraphDrawData::OnePointStruct* hit = nullptr;
    // Keeps the last step marker drawn for row 1. The pointer leads into the view's list of drawn
    // points and holds as long as that list is not rebuilt.
    for (const auto& p : f.V().DrawnPoints)
        if (p.row == 1 && p.kind == GRAPH_STEP) hit = &p;
    ASSERT_NE(hit, nullptr);
    const QString text = f.V().Probe().ToolTipText(QPoint(hit->x, hit->y));
    const QStringList lines = text.split('\n');
    // One line with the total and one for each of the two threads.
    ASSERT_EQ(lines.size(), 3) << text.toStdString();
    // the TIDs padded to the longest name ("123456")
    EXPECT_TRUE(lines[1].startsWith("TID: 7      ")) << text.toStdString();
    EXPECT_TRUE(lines[2].startsWith("TID: 123456 ")) << text.toStdString();
    int total = 0;
    for (int i = 1; i < 3; ++i)
    {
        EXPECT_TRUE(lines[i].endsWith(" points"));
        // The second word from the end is the count before "points". The counts are summed and not
        // fixed, as they depend on how many drawn points lie under the mouse.
        total += lines[i].section(' ', -2, -2).toInt();
    }
    EXPECT_EQ(lines[0], QString("Found %1 points").arg(total));
    EXPECT_GE(total, 2);
}

TEST(GraphToolTip, NothingHidesItAndIgnoresTheEvent)
{
    OpsFixture f(overlapping());
    // Between the points at 1000 and 5000 and close to the top of the plot, where no marker lies.
    const QPoint empty(f.X(3000), f.V().Scale.Plot.top() + 2);
    EXPECT_TRUE(f.V().Probe().ToolTipText(empty).isEmpty());
    QHelpEvent event(QEvent::ToolTip, empty, f.V().mapToGlobal(empty));
    // Set to accepted first, so that the state checked below can only come from the view ignoring
    // the event.
    event.accept();
    EXPECT_TRUE(QApplication::sendEvent(&f.V(), &event));
    EXPECT_FALSE(event.isAccepted());
}

TEST(GraphToolTip, AThreadMissingFromTheMapHasNoName)
{
    OpsFixture f(overlapping());
    // the record under a point now names a thread the table does not know
    (*f.Table)[1].Tid = 999;
    const CGraphDrawData::OnePointStruct* hit = nullptr;
    for (const auto& p : f.V().DrawnPoints)
        if (p.row == 1 && p.kind == GRAPH_STEP) hit = &p;
    ASSERT_NE(hit, nullptr);
    const QString text = f.V().Probe().ToolTipText(QPoint(hit->x, hit->y));
    EXPECT_TRUE(text.contains("TID: 999 ")) << text.toStdString();
    EXPECT_TRUE(text.contains("TID: 7 ")) << text.toStdString();
}

// Errors on rows 1, 3 and 5, far apart.
struct ErrorFixture : OpsFixture
{
    // The fifth value of a row is its error code: a known one on row 1, and two others that test
    // how odd codes are put into words.
    ErrorFixture()
        : OpsFixture(makeGraphTable({{1, 0},
                                     {1, 1000, 0, 0, TqRecErrors::TidTimeRollback},
                                     {1, 2000},
                                     {1, 5000, 0, 0, 9},
                                     {1, 6000},
                                     {1, 9000, 0, 0, 0xFFFFFFFFu}}))
    {
        QPixmap icon(16, 16);
        icon.fill(Qt::red);
        V().SetErrorIcon(icon);
        Host.Prefs.ShowPresErrors = true;
        (*Table)[1].Seq = 41;
        (*Table)[3].Seq = 43;
        // The icon, the preference and the sequence numbers are set before this, so the painted
        // view already carries the error icons.
        Paint();
    }
    // A point in the strip of icons along the bottom of the plot: 4 pixels left of the record's x
    // and 20 above the lower edge.
    QPoint At(int64_t t) { return QPoint(X(t) - 4, V().Scale.Plot.bottom() - 20); }
};

TEST(GraphErrors, IconsUnderTheMouseAndTheirLogLines)
{
    ErrorFixture f;
    EXPECT_EQ(f.V().Probe().FindErrorsAt(f.At(1000)), 1);
    // Asking for the tool tip also replaces the list of found errors, so ErrorsToLog below reports
    // row 3 and not row 1 from the call before.
    EXPECT_EQ(f.V().Probe().ToolTipText(f.At(5000)), "Found 1 icons\n");
    f.Shell.SystemLog.clear();
    f.Shell.SystemLogTimed.clear();
    f.V().Probe().ErrorsToLog();
    const QString seq = QString::fromUtf8((*f.Table)[3].DisplayString(FIELD_SEQ));
    // Rows are logged counting from 1, so row 3 reads "Row: 4". Its code 9 is put as "INCORRECT
    // VALUE".
    EXPECT_EQ(f.Shell.SystemLog, QStringList({"Found 1 errors", "Table: graph test Row: 4 Seq#: " + seq +
                                                                    " Error: INCORRECT VALUE"}));
    // The heading carries a time stamp, the line for the record does not.
    EXPECT_EQ(f.Shell.SystemLogTimed, QList<bool>({true, false}));
    f.V().Probe().FindErrorsAt(f.At(9000));
    f.Shell.SystemLog.clear();
    f.V().Probe().ErrorsToLog();
    // 0xFFFFFFFF reads as "None". value(1) gives an empty string if the line is missing, so the
    // check fails without reading past the list.
    EXPECT_TRUE(f.Shell.SystemLog.value(1).endsWith("Error: None"));
    f.V().Probe().FindErrorsAt(f.At(1000));
    f.Shell.SystemLog.clear();
    f.V().Probe().ErrorsToLog();
    EXPECT_TRUE(f.Shell.SystemLog.value(1).endsWith(QString("Error: ") +
                                                    enumTable_TqRecError[TqRecErrors::TidTimeRollback]));
}

TEST(GraphErrors, OutsideTheStripKeepsTheListAndStaleRowsAreSkipped)
{
    ErrorFixture f;
    ASSERT_EQ(f.V().Probe().FindErrorsAt(f.At(5000)), 1);
    // Outside the strip nothing is found, but the errors found before are kept.
    EXPECT_EQ(f.V().Probe().FindErrorsAt(QPoint(f.X(5000), f.V().Scale.Plot.top() + 5)), 0);
    EXPECT_EQ(f.V().Probe().Errors().size(), 1u);
    // the rows go while the list holds row 3
    f.Table->DelRecord(5);
    f.Table->DelRecord(4);
    f.Table->DelRecord(3);
    f.Shell.SystemLog.clear();
    f.V().Probe().ErrorsToLog();
    // The heading still counts the stale entry; its detail line is left out because the row no
    // longer exists.
    EXPECT_EQ(f.Shell.SystemLog, QStringList({"Found 1 errors"}));
    // switched off: no icons are found
    f.Host.Prefs.ShowPresErrors = false;
    EXPECT_EQ(f.V().Probe().FindErrorsAt(f.At(1000)), 0);
}

TEST(GraphLineInfo, StepPointsUnderTheMouseOrOnTheLine)
{
    OpsFixture f(overlapping());
    std::vector<CGraphDrawData::OnePointStruct> steps;
    for (const auto& p : f.V().DrawnPoints)
        if (p.kind == GRAPH_STEP && p.row <= 1) steps.push_back(p);
    ASSERT_EQ(steps.size(), 2u);
    // a double click on the marker of row 0 logs the step points there
    f.V().Probe().PointsToLog(QPoint(steps[0].x, steps[0].y), false);
    // The check is for containment because the marker of row 1 overlaps this one and may be logged
    // too.
    EXPECT_TRUE(f.Host.LoggedRows.contains(0));
    f.Host.LoggedRows.clear();
    // the line mode logs the step points of both threads at that x
    f.V().SetLastMousePos(QPoint(steps[0].x + 3, f.V().Scale.Plot.top()));
    f.V().Probe().LineInfoToLog();
    EXPECT_EQ(f.Host.LoggedRows, QList<int>({0, 1}));
    f.Host.LoggedRows.clear();
    f.V().Probe().PointsToLog(QPoint(steps[0].x + 4, steps[0].y), true);
    EXPECT_TRUE(f.Host.LoggedRows.isEmpty());
}

TEST(GraphMenu, TheThreeStates)
{
    ErrorFixture f;
    // The caller owns the menu that Build returns; reset() below frees each one after the next has
    // been built.
    std::unique_ptr<QMenu> menu(f.V().ContextMenu().Build(f.At(1000)));
    EXPECT_EQ(menuEntries(menu.get()), QStringList({"a133", "-", "a42"}));
    EXPECT_TRUE(f.Host.GraphAction(ShowPresentationErrorsCommand)->isChecked());

    // on a line
    const QPoint line(f.X(1500), f.V().Scale.Plot.top() + 5);
    menu.reset(f.V().ContextMenu().Build(line));
    EXPECT_EQ(menuEntries(menu.get()), QStringList({"a131", "-", "a134", "a49", "a130", "a50", "-", "a126",
                                                    "a127", "-", "a132", "a80", "-", "a52", "a54"}));
    // Building the menu also stores the position, so that commands chosen from it can work on the
    // place of the click.
    EXPECT_EQ(f.V().LastMousePos(), line);
    EXPECT_EQ(f.Host.GraphAction(BookmarkAtGraphCursorCommand)->text(), "Add bookmark at cursor");
    EXPECT_EQ(f.Host.GraphAction(BookmarkCommand)->text(), "Add bookmark here");
    // The cursor has not been placed yet; both actions are enabled further down, once it stands on
    // row 2.
    EXPECT_FALSE(f.Host.GraphAction(PreviousStopPointCommand)->isEnabled());
    EXPECT_FALSE(f.Host.GraphAction(NextStopPointCommand)->isEnabled());

    // off every line, with a bookmark at the cursor
    f.V().Cursor().MoveToRow(2, false, false);
    f.Table->BookmarkSet(2, true);
    // The last record is at 9000, so widening the range to 12000 makes room beyond every line.
    f.V().SetRange(0, 12000, 0, 3, true, false, false);
    f.Paint();
    const QPoint gap(f.X(11000), f.V().Scale.Plot.top() + 5); // after the last point
    // "Here" means the record under the mouse, and at 2000 that is the bookmarked row 2. At the
    // gap the label turns back to adding, while the one for the cursor still offers to remove.
    menu.reset(f.V().ContextMenu().Build(QPoint(f.X(2000), f.V().Scale.Plot.top() + 5)));
    EXPECT_EQ(f.Host.GraphAction(BookmarkCommand)->text(), "Remove bookmark here");
    menu.reset(f.V().ContextMenu().Build(gap));
    // Off the lines the entry for a line is missing, and the menu starts with its separator.
    EXPECT_EQ(menuEntries(menu.get()).first(), "-");
    EXPECT_EQ(f.Host.GraphAction(BookmarkAtGraphCursorCommand)->text(), "Remove bookmark at cursor");
    EXPECT_EQ(f.Host.GraphAction(BookmarkCommand)->text(), "Add bookmark here");
    EXPECT_TRUE(f.Host.GraphAction(PreviousStopPointCommand)->isEnabled());
    EXPECT_TRUE(f.Host.GraphAction(NextStopPointCommand)->isEnabled());
}

TEST(GraphMenu, PopsUpWithoutBlocking)
{
    OpsFixture f(twoThreads());
    f.V().ContextMenu().Popup(QPoint(f.X(300), 50));
    // The menu is found as a child of the view. Popup has to return while it is still open; a call
    // that waited for a choice would stop the test here.
    QMenu* shown = f.V().findChild<QMenu*>();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    shown->close();
}

} // namespace
