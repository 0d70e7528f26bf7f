// Selections, the filter and its questions, bookmarks, the function context
// and the functions document of a table tab.
#include "ComActionId.h"
#include "ScriptedShell.h"
#include "TabTestPeer.h"
#include "SelFilterFixture.h"
#include "HistoryView.h"
#include "ShellWindow.h"
#include "TabPins.h"
#include "TabTableModel.h"
#include "TableContextMenus.h"
#include "DockHost.h"
#include "TqTableSearch.h"
#include "search_rows.h"

#include <QAction>
#include <QApplication>
#include <QPointer>

#include <functional>

#include <gtest/gtest.h>

using namespace selfilter;

namespace
{
const QString GraphQuestion = "Q:You can't set filter while the graph is open.\nClose the graph?";
const QString SelectionsQuestion = "Q:Setting filter removes selections. Set filter?";

// The table's search expression, which finds only rows in view: the
// commands read the record at every row it finds, so a search past the table
// fails the test here instead of ending the program in a command.
testing::AssertionResult setExpression(TqTable& table, const char* text,
                                       int mode = TqTableSearch::SEARCH_SIMPLE)
{
    // The quick search accepts an expression with the return value 1, and anything else is
    // reported as a refusal together with its code. The true and the default simple mode come back
    // in the history text as "Match case: Yes" and "Complex mode: No".
    const int set = TableSearchOf(table).SearchSetExpression(table, text, true, mode);
    if (set != 1) return testing::AssertionFailure() << "the expression " << text << " was refused: " << set;
    return vtltest::searchFindsRowsInView(table);
}

// Gives the name of the last recorded operation, or an empty string when the history holds none,
// so a comparison with a name fails cleanly instead of reading at index -1.
QString newestOperation(TabBase& tab)
{
    const OperationHistory& history = tab.History().Model();
    return history.Operations() == 0
               ? QString()
               : OperationHistory::Names[history.Operation(history.Operations() - 1).Code];
}

// What every filter path leaves behind, whatever happened on it.
void expectConsistent(TabBase& tab, const char* name)
{
    // Compares three holders of the same state: the table, the counts the tab keeps for itself and
    // the check mark of the filter action. A path that changes the table but skips the tab's
    // refresh shows up here as a difference between them.
    TqTable& table = *tab.RecordTable();
    EXPECT_FALSE(tab.Marks().MainWindowUpdatesSuspended()) << name;
    // Some tests build no main window, so a null TearOffMain::Me passes.
    EXPECT_TRUE(!TearOffMain::Me || TearOffMain::Me->updatesEnabled()) << name;
    EXPECT_EQ(tab.Action(ApplyFilterCommand)->isChecked(), table.FilterOn) << name;
    // The filtered count is zero without a filter, not the size of the table. With a filter on,
    // Size itself is the number of rows that passed it.
    EXPECT_EQ(tab.FilteredCount(), table.FilterOn ? table.Size : 0) << name;
    EXPECT_EQ(tab.SelectedCount(), table.NumSelected) << name;
    if (table.Size > 0)
    {
        // The current row is an index into the rows now in view, so a filter that shortens the
        // table has to pull it back. An empty table has no valid index and is left out of the
        // check.
        EXPECT_LE(table.Prefs.CurPossition, table.Size - 1) << name;
        EXPECT_GE(table.Prefs.CurPossition, 0) << name;
    }
}

// The main window as the tab sees it: where a new document tab goes.
class PlacingShell : public ShellWindow
{
public:
    // Installs itself as the shell for its own lifetime. The destructor installs null and not the
    // shell that was there before, so an outer shell does not come back when an inner one goes.
    PlacingShell() { ShellWindow::Install(this); }
    ~PlacingShell() override { ShellWindow::Install(nullptr); }
    // Only notes the dock and puts it nowhere, so a test that gets one has to delete it. The
    // QPointer turns null by itself once the dock is destroyed.
    void SetNewDockPosition(TearOffTabDock* dock) override { Placed = dock; }
    QPointer<TearOffTabDock> Placed;
};
} // namespace

// Runs the filter command through its questions and outcomes. Each case gets its own shell, table
// and tab, queues the answers to the boxes it expects, and then checks the boxes, the status text,
// the rows in view, the history and the changed flag together.
TEST(TabFilter, SequencesByExpression)
{
    const struct
    {
        const char* Name;
        const char* Expression;
        bool GraphOpen;
        int SelectFrom, SelectTo; // -1: nothing selected
        // Answers are queued in the order the boxes appear, and the information box at the end
        // takes one as well. "no row, selections, Yes" therefore needs two: Yes to the question,
        // then Ok to the report.
        QList<QMessageBox::StandardButton> Answers;
        QStringList Boxes;
        // A declined question leaves no status text at all, while a filter that was tried and not
        // set says "Filter is not set". The column keeps these two outcomes apart.
        QString Status; // the last status text, empty for none
        bool FilterOn;
        int Rows;
        // Whether the history grows by one operation. It goes together with a filter that was
        // really set, so the Yes to a question alone records nothing.
        bool Recorded;
    } cases[] = {
        {"some rows", "row 1", false, -1, -1, {}, {}, "Table 'run': Filtered 1 rows", true, 1, true},
        {"every row",
         "row",
         false,
         -1,
         -1,
         {QMessageBox::Ok},
         {"I:Filter matches the whole table, cannot be set"},
         "Filter is not set",
         false,
         10,
         false},
        {"no row",
         "nothing",
         false,
         -1,
         -1,
         {QMessageBox::Ok},
         {"I:No matched rows found"},
         "Filter is not set",
         false,
         10,
         false},
        {"no row, selections, Yes",
         "nothing",
         false,
         2,
         4,
         {QMessageBox::Yes, QMessageBox::Ok},
         {SelectionsQuestion, "I:No matched rows found"},
         "Filter is not set",
         false,
         10,
         false},
        {"graph, Yes",
         "row 1",
         true,
         -1,
         -1,
         {QMessageBox::Yes},
         {GraphQuestion},
         "Table 'run': Filtered 1 rows",
         true,
         1,
         true},
        {"graph, No", "row 1", true, -1, -1, {QMessageBox::No}, {GraphQuestion}, "", false, 10, false},
        {"selections, Yes",
         "row 1",
         false,
         2,
         4,
         {QMessageBox::Yes},
         {SelectionsQuestion},
         "Table 'run': Filtered 1 rows",
         true,
         1,
         true},
        {"selections, No",
         "row 1",
         false,
         2,
         4,
         {QMessageBox::No},
         {SelectionsQuestion},
         "",
         false,
         10,
         false},
    };
    // Lives across all cases, so the check in expectConsistent that the main window takes updates
    // again has a window to look at.
    DockHost window;
    for (const auto& c : cases)
    {
        ScriptedShell shell;
        TqTable* table = tableOf(10);
        auto tab = tabOver<TabWithGraph>(table);
        if (c.GraphOpen) TabTestPeer::SetGraphRole(*tab, 2);
        // Both ends belong to the range: 2 to 4 selects three rows.
        if (c.SelectFrom >= 0) table->SelRangeSet(c.SelectFrom, c.SelectTo, true, 0xFF0000);
        // Making the selection can itself mark the table as changed. Clearing the flag here leaves
        // the check at the end to speak about the filter alone.
        table->ClearChanged();
        const int selected = table->NumSelected;
        // Row 8 does not exist once "row 1" has cut the table to a single row, so expectConsistent
        // can tell whether the filter moved the current row back into range.
        tab->SetCurrentPosition(8);
        ASSERT_TRUE(setExpression(*table, c.Expression)) << c.Name;
        for (auto answer : c.Answers)
            shell.Answers << answer;
        const int before = tab->History().Model().Operations();
        // FilterByCond reads from the action's check mark whether to set or to clear the filter,
        // so the mark has to be set first, as a click would do. When no filter results, the mark
        // must be off again afterwards.
        tab->Action(ApplyFilterCommand)->setChecked(true);
        tab->FilterByCond();
        EXPECT_EQ(shell.Boxes, c.Boxes) << c.Name;
        // An empty status list is turned into an empty string first, since last() must not be
        // called on an empty list.
        EXPECT_EQ(shell.StatusBar.isEmpty() ? QString() : shell.StatusBar.last(), c.Status) << c.Name;
        EXPECT_EQ(table->FilterOn, c.FilterOn) << c.Name;
        EXPECT_EQ(tab->TableModel()->rowCount(), c.Rows) << c.Name;
        EXPECT_EQ(tab->History().Model().Operations(), before + (c.Recorded ? 1 : 0)) << c.Name;
        if (c.Recorded)
        {
            EXPECT_EQ(newestOperation(*tab), "Filter") << c.Name;
        }
        // The && binds before the ?:, so first() is reached only in the graph cases, which have an
        // answer queued. The cases without answers stop at GraphOpen and expect no closed graph.
        EXPECT_EQ(tab->GraphsClosed, c.GraphOpen && c.Answers.first() == QMessageBox::Yes ? 1 : 0) << c.Name;
        // declined selections stay, and so do those of a filter that was not
        // set; accepted ones are gone
        EXPECT_EQ(table->NumSelected, c.Answers.value(0) == QMessageBox::No || !c.FilterOn ? selected : 0)
            << c.Name;
        // only a filter set is a change that closing asks about
        EXPECT_EQ(table->IsChanged(), c.FilterOn) << c.Name;
        expectConsistent(*tab, c.Name);
        // Looks through all the status texts and not just the last, so a "Filtered" message that
        // was soon replaced by another still fails a case without a filter.
        EXPECT_FALSE(shell.StatusBar.join('|').contains("Filtered") && !c.FilterOn) << c.Name;
    }
}

// Feeds the tab the negative codes with which the table refuses a filter. They must be told apart
// from row counts: no "Filtered -5 rows", no history entry and no change to the rows in view.
TEST(TabFilter, AFilterTheTableRefusesIsNotACount)
{
    // -5: a filter is on already (the selection filter, whose rows stay selected)
    {
        ScriptedShell shell;
        TqTable* table = tableOf(10);
        auto tab = tabOver(table);
        table->SelRangeSet(0, 5, true, 0xFF0000);
        tab->FilterSelected();
        ASSERT_TRUE(table->FilterOn);
        // Taken after Filter Selected has been recorded, so the later comparison sees only what
        // the refused filter would add.
        const int operations = tab->History().Model().Operations();
        // Filter Selected has already written a status text. Without clearing it, the check that
        // the list is not empty would pass on the old message.
        shell.StatusBar.clear();
        // The rows of the selection filter are still selected, so FilterByCond first asks whether
        // the selections may go. Only after this Yes does the request get as far as the table.
        shell.Answers << QMessageBox::Yes;
        ASSERT_TRUE(setExpression(*table, "row 1"));
        tab->Action(ApplyFilterCommand)->setChecked(true);
        tab->FilterByCond();
        ASSERT_FALSE(shell.StatusBar.isEmpty());
        EXPECT_EQ(shell.StatusBar.last(), "Filter is not set");
        EXPECT_TRUE(table->FilterOn); // the filter that was on stays, and no other
        // Rows 0 to 5 of the first filter make six. A filter by "row 1" would have left one, and a
        // dropped filter ten.
        EXPECT_EQ(table->Size, 6);
        // a filter that was not set is no operation to repeat
        EXPECT_EQ(tab->History().Model().Operations(), operations);
        EXPECT_EQ(newestOperation(*tab), "Filter Selected");
        expectConsistent(*tab, "filter on");
    }
    // -3 and -2, as a caller outside the tab meets them: rows selected, no
    // expression
    for (bool selected : {true, false})
    {
        ScriptedShell shell;
        TqTable* table = tableOf(10);
        auto tab = tabOver(table);
        if (selected)
        {
            ASSERT_TRUE(setExpression(*table, "row 1"));
            table->SelRangeSet(3, 4, true, 0xFF0000);
        }
        // Asks the table directly, without AskPreFilter, which would have put the selections
        // question first. That is how the refusal for selected rows can be reached here.
        const int count = TableSearchOf(*table).SearchFilterOn(*table);
        EXPECT_EQ(count, selected ? -3 : -2);
        // Takes the result of the search and the number of rows in the table, here ten.
        // AfterFilter has to follow, as it does the refresh that ends the sequence.
        tab->Marks().AskPostFilter(count, 10);
        tab->AfterFilter();
        ASSERT_FALSE(shell.StatusBar.isEmpty());
        EXPECT_EQ(shell.StatusBar.last(), "Filter is not set");
        EXPECT_TRUE(shell.Boxes.isEmpty());
        EXPECT_FALSE(table->FilterOn);
        expectConsistent(*tab, selected ? "rows selected" : "no expression");
    }
}

// Walks the three steps of a filter by hand: AskPreFilter for the questions, AskPostFilter for the
// report and AfterFilter for the refresh. Updates of the main window are held from the second step
// to the third.
TEST(TabFilter, TheMainWindowWaitsFromTheReportToTheRefreshAndNoLonger)
{
    DockHost window; // the main window, whose updates a filter holds
    ScriptedShell shell;
    TqTable* table = tableOf(10);
    auto tab = tabOver(table);
    ASSERT_TRUE(setExpression(*table, "row 2"));
    ASSERT_TRUE(tab->Marks().AskPreFilter(false));
    tab->Marks().AskPostFilter(TableSearchOf(*table).SearchFilterOn(*table), 10);
    EXPECT_FALSE(window.updatesEnabled());
    tab->AfterFilter();
    EXPECT_TRUE(window.updatesEnabled());
    // a caller that stops between the report and the refresh
    tab->ClearFilter();
    // The expression outlives ClearFilter, so the same search can set the filter a second time
    // without being given again.
    tab->Marks().AskPostFilter(TableSearchOf(*table).SearchFilterOn(*table), 10);
    EXPECT_FALSE(window.updatesEnabled());
    // AfterFilter is left out on purpose. The hold must then end by itself when the event loop
    // next runs, or the main window would stay frozen.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.updatesEnabled());
}

// Clearing has two entrances, ClearFilter and FilterByCond with the action unchecked, and both
// have to cope with a table that has no filter on.
TEST(TabFilter, ClearFilterOnlyWithAFilterOn)
{
    ScriptedShell shell;
    TqTable* table = tableOf(10);
    auto tab = tabOver(table);
    tab->ClearFilter(); // no filter: the table is never asked
    EXPECT_EQ(tab->History().Model().Operations(), 0);
    ASSERT_TRUE(setExpression(*table, "row 1"));
    tab->Action(ApplyFilterCommand)->setChecked(true);
    tab->FilterByCond();
    ASSERT_TRUE(table->FilterOn);
    tab->ClearFilter();
    EXPECT_FALSE(table->FilterOn);
    EXPECT_EQ(newestOperation(*tab), "Clear Filter");
    EXPECT_EQ(tab->TableModel()->rowCount(), 10);
    // Also confirms that ClearFilter took the check mark off the action, which the FilterByCond
    // below relies on: with the mark still set it would filter again.
    expectConsistent(*tab, "cleared");
    // unchecking the action with no filter on records the step and asks
    // the table nothing
    tab->FilterByCond();
    EXPECT_FALSE(table->FilterOn);
}

// Filtering by the selection needs the selected rows, so the question about removing selections
// has no place here. Only an open graph is asked about, and only when there is something to
// filter.
TEST(TabFilter, FilterSelected)
{
    {
        // nothing selected: nothing asked, nothing recorded
        ScriptedShell shell;
        auto tab = tabOver<TabWithGraph>(tableOf(10));
        // The graph is open on purpose: with nothing selected the command has to stop before it
        // gets to the graph question.
        TabTestPeer::SetGraphRole(*tab, 2);
        tab->FilterSelected();
        EXPECT_TRUE(shell.Boxes.isEmpty());
        EXPECT_EQ(tab->History().Model().Operations(), 0);
    }
    {
        // an open graph: only the graph question, never the selections one
        ScriptedShell shell;
        TqTable* table = tableOf(10);
        auto tab = tabOver<TabWithGraph>(table);
        TabTestPeer::SetGraphRole(*tab, 2);
        table->SelRangeSet(2, 5, true, 0xFF0000);
        // The last of ten rows, which lies outside the four that remain, so the current row has to
        // be moved.
        tab->SetCurrentPosition(9);
        shell.Answers << QMessageBox::Yes;
        tab->FilterSelected();
        EXPECT_EQ(shell.Boxes, QStringList{GraphQuestion});
        EXPECT_TRUE(table->FilterOn);
        // Rows 2 to 5 with both ends counted are four, the same number as in the status text.
        EXPECT_EQ(table->Size, 4);
        EXPECT_EQ(newestOperation(*tab), "Filter Selected");
        ASSERT_FALSE(shell.StatusBar.isEmpty());
        EXPECT_EQ(shell.StatusBar.last(), "Table 'run': Filtered 4 rows");
        expectConsistent(*tab, "filter selected");
    }
}

// The select colour of the preferences travels with the command: it becomes the Kind of the range
// in the table and the Colour of the history entry, from which a repeat can later take it.
TEST(TabSelections, SelectAllAndClearSelection)
{
    ScriptedShell shell;
    TqTable* table = tableOf(5);
    auto tab = tabOver(table);
    TabTestPeer::ChangeablePrefs(*tab).ColorSelect = 0x123456;
    tab->SelectAll();
    EXPECT_EQ(table->NumSelected, 5);
    EXPECT_EQ(tab->SelectedCount(), 5);
    EXPECT_EQ(table->Ranges.First->Kind, 0x123456u);
    EXPECT_EQ(newestOperation(*tab), "Select All");
    EXPECT_EQ(tab->History().Model().Operation(0).Colour, 0x123456u);
    tab->ClearSelection();
    EXPECT_EQ(table->NumSelected, 0);
    EXPECT_EQ(tab->SelectedCount(), 0);
    EXPECT_EQ(newestOperation(*tab), "Clear Selections");
    // an empty table takes both
    auto empty = tabOver(tableOf(0));
    empty->SelectAll();
    empty->ClearSelection();
    EXPECT_EQ(empty->RecordTable()->NumSelected, 0);
    // Nothing is selected in the tab at this point, so the 7 in the status text can only be the
    // number handed in and not a count read from the table.
    tab->Marks().AfterSelect(7);
    ASSERT_FALSE(shell.StatusBar.isEmpty());
    EXPECT_EQ(shell.StatusBar.last(), "Selected 7 rows");
}

// The function context of a row is the innermost call around it on the same thread, from its enter
// record to its leave record, with any calls nested inside. The records of two threads are mixed
// here, so a plain range of rows would give the wrong answer.
TEST(TabSelections, FunctionContextOfTwoInterleavedThreads)
{
    ScriptedShell shell;
    TqTable* table = tableOf(0);
    constexpr uint32_t ENTER = 0x2, LEAVE = 0x4;
    // thread 1: A { x; B { y; } z; }   thread 2: C { ... } interleaved
    const Rec recs[] = {
        {"A", 1, ENTER, "A"}, // 0 nest 1
        {"C", 2, ENTER, "C"}, // 1 (thread 2)
        {"x", 1},             // 2 nest 1
        {"B", 1, ENTER, "B"}, // 3 nest 2
        {"c1", 2},            // 4 (thread 2)
        {"y", 1},             // 5 nest 2
        {"B", 1, LEAVE, "B"}, // 6 nest 2
        {"c2", 2},            // 7 (thread 2)
        {"z", 1},             // 8 nest 1
        {"A", 1, LEAVE, "A"}, // 9 nest 1
        {"w", 1},             // 10 nest 0
    };
    for (const Rec& r : recs)
        addRecord(*table, r);
    // The selection depends on these depths, so they are checked first. An enter record already
    // carries the depth of its own call and a leave record still does: B runs at 2 from row 3 to
    // row 6, and z at row 8 is back at 1.
    ASSERT_EQ((*table)[5].Nest, 2);
    ASSERT_EQ((*table)[10].Nest, 0);
    auto tab = tabOver(table);
    // The command works on the row under the context menu and not on the current row, so the test
    // has to place the menu cell before each call.
    tab->ContextMenus().SetMenuCell(tab->TableModel()->index(5, 0));
    tab->SelectByFuncContext();
    // A record with a Range belongs to a selection. Collecting the indices shows gaps that a count
    // of selected rows would hide.
    std::vector<int> selected;
    for (int i = 0; i < table->Size; ++i)
        if ((*table)[i].Range) selected.push_back(i);
    // Row 4 lies between the enter and the leave of B but belongs to thread 2. The result is
    // therefore two pieces, row 3 and rows 5 to 6.
    EXPECT_EQ(selected, (std::vector<int>{3, 5, 6}));
    // Two separate pieces were selected, yet the command counts as a single step in the history.
    EXPECT_EQ(tab->History().Model().Operations(), 1);
    EXPECT_EQ(newestOperation(*tab), "Select");

    // one level up: the whole call of A, never thread 2's records
    tab->ClearSelection();
    tab->ContextMenus().SetMenuCell(tab->TableModel()->index(8, 0));
    tab->SelectByFuncContext();
    selected.clear();
    for (int i = 0; i < table->Size; ++i)
        if ((*table)[i].Range) selected.push_back(i);
    // The call of A takes in the nested B as well. Rows 1, 4 and 7 are of thread 2, and row 10
    // comes after A has returned.
    EXPECT_EQ(selected, (std::vector<int>{0, 2, 3, 5, 6, 8, 9}));

    // depth 0: the box, nothing else; a stale menu row: nothing
    shell.Answers << QMessageBox::Ok;
    tab->ContextMenus().SetMenuCell(tab->TableModel()->index(10, 0));
    // Taken once for both calls that follow: neither the row outside any function nor the invalid
    // index may add an operation.
    const int operations = tab->History().Model().Operations();
    tab->SelectByFuncContext();
    ASSERT_FALSE(shell.Boxes.isEmpty());
    EXPECT_EQ(shell.Boxes.last(), "I:No embracing functions context found");
    tab->ContextMenus().SetMenuCell(QModelIndex());
    tab->SelectByFuncContext();
    EXPECT_EQ(tab->History().Model().Operations(), operations);
}

// Breaks the link between records and ranges by hand and checks that selecting over it ends in a
// log entry and a rebuilt view instead of a crash.
TEST(TabSelections, AnInconsistentRangeIsReportedAndTheProgramGoesOn)
{
    ScriptedShell shell;
    TqTable* table = tableOf(0);
    addRecord(*table, {"A", 1, 0x2, "A"});
    addRecord(*table, {"x", 1});
    addRecord(*table, {"y", 1});
    addRecord(*table, {"A", 1, 0x4, "A"});
    addRecord(*table, {"w", 1});
    auto tab = tabOver(table);
    // The only real range covers row 4 alone. Row 2 is then made to point at it, and row 2 lies
    // inside the call of A, rows 0 to 3, which the command is about to select.
    table->SelRangeSet(4, 4, true, 0xFF0000);
    (*table)[2].Range = (*table)[4].Range; // a link the range does not hold
    tab->ContextMenus().SetMenuCell(tab->TableModel()->index(1, 0));
    tab->SelectByFuncContext();
    EXPECT_TRUE(shell.SystemLog.join('\n').contains("inconsistency in selection data"));
    EXPECT_EQ(tab->TableModel()->rowCount(), 5); // the view was rebuilt and goes on
    (*table)[2].Range = nullptr;
}

// Covers the three ways to bookmark: toggling the current row, setting a given row, and marking
// what the search finds. Rows count from 0 in the calls and from 1 in the texts, so index 7 reads
// as row 8.
TEST(TabBookmarks, ToggleSetAndMatchingRows)
{
    ScriptedShell shell;
    TqTable* table = tableOf(10);
    auto tab = tabOver(table);
    tab->SetCurrentPosition(7);
    tab->BookmarkCurrentOnOff();
    EXPECT_NE((*table)[7].Bkmark, nullptr);
    ASSERT_FALSE(shell.StatusBar.isEmpty());
    EXPECT_EQ(shell.StatusBar.last(), "Bookmark added at row 8");
    tab->BookmarkCurrentOnOff();
    EXPECT_EQ((*table)[7].Bkmark, nullptr);
    EXPECT_EQ(shell.StatusBar.last(), "Bookmark removed at row 8");
    // Setting and removing are recorded as two operations; the second does not cancel the first.
    EXPECT_EQ(tab->History().Model().Operations(), 2);
    EXPECT_EQ(tab->History().Model().OperationText(0), "Bookmark\n   Row: 8\n");
    EXPECT_EQ(tab->History().Model().OperationText(1), "Clear Bookmark\n   Row: 8\n");

    // past the end, already in the asked state: nothing at all
    tab->Marks().SetBookmark(10, true);
    tab->Marks().SetBookmark(-1, true);
    tab->Marks().SetBookmark(3, false);
    tab->Marks().SetBookmark(2, true);
    tab->Marks().SetBookmark(2, true);
    // Of the five calls above only the first one on row 2 changes anything, which takes the
    // history from two operations to three.
    EXPECT_EQ(tab->History().Model().Operations(), 3);
    EXPECT_EQ(table->Bkmarks.Length(), 1);

    // the count is of the visible bookmarks after the command, old ones included
    ASSERT_TRUE(setExpression(*table, "row 5"));
    tab->BookmarkByCond();
    ASSERT_FALSE(shell.StatusBar.isEmpty());
    // Row 2 was bookmarked before and row 5 is new, so the text says 2 although the command added
    // one.
    EXPECT_EQ(shell.StatusBar.last(), "2 bookmarks is set");
    EXPECT_EQ(newestOperation(*tab), "Bookmark by expression");
    EXPECT_EQ(tab->History().Model().OperationText(tab->History().Model().Operations() - 1),
              "Bookmark by expression\n   Expression: row 5\n   Complex mode: No\n   Match case: Yes\n");

    // Checked by hand so that the check below shows ClearBookmarks taking the mark off, and not
    // one that was off all along.
    tab->Action(BookmarkCommand)->setChecked(true);
    tab->ClearBookmarks();
    EXPECT_EQ(table->Bkmarks.Length(), 0);
    EXPECT_FALSE(tab->Action(BookmarkCommand)->isChecked());
    EXPECT_EQ(newestOperation(*tab), "Clear All Bookmarks");
}

// There are two ways to have no current row: a table without rows, and a table with rows whose
// position is -1. Neither may index a record or leave a history entry.
TEST(TabBookmarks, NoCurrentRowNoBookmark)
{
    ScriptedShell shell;
    auto empty = tabOver(tableOf(0));
    empty->BookmarkCurrentOnOff();
    EXPECT_EQ(empty->History().Model().Operations(), 0);
    auto tab = tabOver(tableOf(3));
    tab->RecordTable()->Prefs.CurPossition = -1;
    tab->BookmarkCurrentOnOff();
    EXPECT_EQ(tab->History().Model().Operations(), 0);
}

// Stepping stops at both ends of the table without wrapping round. FieldVisual turns a field into
// the column that shows it, or -1 when no column does.
TEST(TabCommands, RowSteppingAndFieldVisual)
{
    ScriptedShell shell;
    TqTable* table = tableOf(3);
    auto tab = tabOver(table);
    tab->SetCurrentPosition(0);
    tab->Go1StepBack();
    EXPECT_EQ(table->Prefs.CurPossition, 0);
    tab->Go1StepForward();
    tab->Go1StepForward();
    EXPECT_EQ(table->Prefs.CurPossition, 2);
    tab->Go1StepForward();
    EXPECT_EQ(table->Prefs.CurPossition, 2);
    tab->Go1StepBack();
    EXPECT_EQ(table->Prefs.CurPossition, 1);

    TabTestPeer::ChangeablePrefs(*tab).Fields.Count = 3;
    TabTestPeer::ChangeablePrefs(*tab).Fields.Field[0] = FIELD_TIME;
    TabTestPeer::ChangeablePrefs(*tab).Fields.Field[1] = FIELD_TEXT;
    TabTestPeer::ChangeablePrefs(*tab).Fields.Field[2] = FIELD_TEXT;
    EXPECT_EQ(tab->Marks().FieldVisual(FIELD_TIME), 0);
    // The text field stands in columns 1 and 2, and the first of them is the answer.
    EXPECT_EQ(tab->Marks().FieldVisual(FIELD_TEXT), 1);
    EXPECT_EQ(tab->Marks().FieldVisual(FIELD_TID), -1);
    // The entries stay in the array and only the count drops to zero, so finding the time field
    // now would mean the search ran past the count.
    TabTestPeer::ChangeablePrefs(*tab).Fields.Count = 0;
    EXPECT_EQ(tab->Marks().FieldVisual(FIELD_TIME), -1);
}

// An invalid QColor is what a cancelled colour dialog returns. It has to leave the preference as
// it was, since taken as a colour it would turn into black.
TEST(TabCommands, ColourChoicesCancelledOrTaken)
{
    ScriptedShell shell;
    auto tab = tabOver(tableOf(3));
    const uint32_t select = tab->ViewPrefs().ColorSelect, bookmark = tab->ViewPrefs().ColorBookmark;
    shell.ColorAnswers << QColor() << QColor();
    tab->PrefChooseColor4Selection();
    TabTestPeer::Commands(*tab).PrefChooseColor4Bookmark();
    EXPECT_EQ(tab->ViewPrefs().ColorSelect, select);
    EXPECT_EQ(tab->ViewPrefs().ColorBookmark, bookmark);
    // Each dialog must open on the colour in force, which shows that the two commands do not mix
    // up their preferences.
    EXPECT_EQ(shell.ColorStarts, (QList<QColor>{QColor::fromRgb(select), QColor::fromRgb(bookmark)}));
    shell.ColorAnswers << QColor(10, 20, 30) << QColor(40, 50, 60);
    // Selected in the old colour before the new one is chosen, to show that the choice applies to
    // later selections only.
    tab->RecordTable()->SelRangeSet(0, 1, true, select);
    tab->PrefChooseColor4Selection();
    TabTestPeer::Commands(*tab).PrefChooseColor4Bookmark();
    // Stored as red, green, blue without an alpha byte: 10, 20, 30 are 0A, 14, 1E in hexadecimal.
    // The value from QColor::rgb() would carry FF in front and not compare equal.
    EXPECT_EQ(tab->ViewPrefs().ColorSelect, 0x0A141Eu);
    EXPECT_EQ(tab->ViewPrefs().ColorBookmark, 0x28323Cu);
    EXPECT_EQ(tab->RecordTable()->Ranges.First->Kind, select); // existing ranges keep theirs
    EXPECT_FALSE(tab->Action(BookmarkCommand)->icon().isNull());
    // the marker the outline paints takes the new colour
    const QImage marker = tab->ToolBars().BookmarkPixmap().toImage();
    // One pixel of exactly the new colour is enough, so the test does not depend on the shape of
    // the marker or on its blended edges.
    bool coloured = false;
    for (int y = 0; y < marker.height(); ++y)
        for (int x = 0; x < marker.width(); ++x)
            coloured = coloured || marker.pixelColor(x, y) == QColor(40, 50, 60);
    EXPECT_TRUE(coloured);
}

// The command builds a new tab from the enter and leave records and hands it to the shell. The
// test stands in for the main window, so it both receives the tab and has to destroy it.
TEST(TabFunctionsDocument, OpensATabOfTheCalls)
{
    ScriptedShell shell;
    PlacingShell placing;
    TqTable* table = tableOf(0);
    addRecord(*table, {"A", 1, 0x2, "A"});
    addRecord(*table, {"B", 1, 0x2, "B"});
    addRecord(*table, {"B", 1, 0x4, "B"});
    addRecord(*table, {"A", 1, 0x4, "A"});
    auto tab = tabOver(table);
    tab->CreateFuncsDoc();
    ASSERT_TRUE(placing.Placed);
    // Takes over the dock, which no window has adopted. The functions pointer below is borrowed
    // from it and must not be used after the reset.
    std::unique_ptr<TearOffTabDock> placed(placing.Placed.data());
    auto* functions = qobject_cast<TabTable*>(placed.get());
    ASSERT_NE(functions, nullptr);
    EXPECT_EQ(functions->SourceKind(), -4);
    EXPECT_TRUE(functions->IsFunctionsDocument());
    EXPECT_EQ(functions->windowTitle(), "run:functions");
    EXPECT_EQ(functions->ViewPrefs().Fields.Count, PrefGlobal::FunctionFieldsSequenceSize);
    for (int i = 0; i < PrefGlobal::FunctionFieldsSequenceSize; ++i)
        EXPECT_EQ(functions->ViewPrefs().Fields.Field[i], PrefGlobal::FunctionFieldsSequence[i]);
    EXPECT_EQ(functions->TableModel()->columnCount(), PrefGlobal::FunctionFieldsSequenceSize);
    ASSERT_FALSE(shell.SystemLog.isEmpty());
    EXPECT_EQ(shell.SystemLog.last(), "Functions document \"run:functions\" opened: 2 rows");
    ASSERT_FALSE(shell.StatusBar.isEmpty());
    EXPECT_EQ(shell.StatusBar.last(), shell.SystemLog.last());
    // Four records but two functions: A and B each have one row.
    EXPECT_EQ(functions->RowCount(), 2);
    // Destroying the tab is what writes the closing entry to the log, so the reset has to come
    // before that check.
    placed.reset();
    EXPECT_EQ(shell.SystemLog.last(), "Functions document \"run:functions\" closed");

    // a table without profiler data opens nothing
    PlacingShell none;
    // Rows without enter or leave records give no calls to list. The fresh shell above has
    // received nothing yet, so its empty pointer speaks for this command alone.
    auto plain = tabOver(tableOf(4));
    plain->CreateFuncsDoc();
    EXPECT_FALSE(none.Placed);
}

namespace
{
// Opens the history menu on operation k (0 the oldest); the entries.
QStringList menuOnOperation(TabBase& tab, ScriptedShell& shell, int k)
{
    // Made tall so that the rows of the history fit and the centre of the wanted one falls inside
    // the view. The request also makes the tab remember that operation, which ReplayInHistory then
    // repeats.
    HistoryView* tree = tab.History().TreeWidget();
    tree->resize(300, 2000);
    shell.Menus.clear();
    tab.History().ContextMenuRequested(
        tree->visualRect(tab.History().Model().index(tab.History().Model().RowOf(k, -1))).center());
    // When no menu came up, value(0) gives an empty list, and a check for "Repeat" simply finds
    // nothing.
    return shell.Menus.value(0);
}
} // namespace

// Whether Repeat is offered depends on the kind of operation, while whether it is enabled depends
// on the state of the table now. Filter Selected, for example, is always offered here but needs
// selected rows and no filter on.
TEST(HistoryRepeat, EnablingForEveryCode)
{
    const struct
    {
        unsigned Code;
        // Enabled has a meaning only where Offered is true; in the other rows it is just filled in
        // and is not compared.
        bool FilterOn, Selected, Offered, Enabled;
    } cases[] = {
        {OP_SELECT, false, false, false, false},
        {OP_DESELECT, false, false, false, false},
        {OP_SELECT_BY_EXPRESSION, true, true, true, true},
        {OP_SELECT_ALL, true, false, true, true},
        {OP_CLEAR_SELECTIONS, false, false, true, false},
        {OP_CLEAR_SELECTIONS, false, true, true, true},
        {OP_PIN, false, false, true, true},    // the phrase is not pinned
        {OP_UNPIN, false, false, true, false}, // nor can it be unpinned
        {OP_FILTER, false, false, true, true},
        {OP_FILTER, true, false, true, false},
        {OP_FILTER_SELECTED, false, true, true, true},
        {OP_FILTER_SELECTED, false, false, true, false},
        {OP_FILTER_SELECTED, true, true, true, false},
        {OP_MANUAL_FILTER, false, false, false, false},
        {OP_CLEAR_FILTER, true, false, true, true},
        {OP_CLEAR_FILTER, false, false, true, false},
        {OP_BOOKMARK, false, false, false, false},
        {OP_BOOKMARK_BY_EXPRESSION, true, false, true, true},
        {OP_CLEAR_BOOKMARK, false, false, false, false},
        {OP_CLEAR_ALL_BOOKMARKS, false, false, true, true},
    };
    for (const auto& c : cases)
    {
        ScriptedShell shell;
        TqTable* table = tableOf(10);
        auto tab = tabOver(table);
        if (c.FilterOn)
        {
            table->SelRangeSet(0, 5, true, 0xFF);
            // The quickest way to a filter without a search. It leaves its rows selected, so the
            // cases that want a filter but no selection have to clear them afterwards.
            table->Selected2Filter();
            if (!c.Selected) table->ClearSelections();
        }
        else if (c.Selected)
            table->SelRangeSet(1, 2, true, 0xFF);
        // Writes the entry straight into the history. Running the real command would change the
        // very filter and selection the case has just set up.
        tab->History().SaveOpearation(SaveOperation(c.Code), "row", nullptr, 1, 0, 0xFF);
        const QStringList menu = menuOnOperation(*tab, shell, tab->History().Model().Operations() - 1);
        EXPECT_EQ(menu.contains("Repeat"), c.Offered) << c.Code;
        if (c.Offered)
        {
            EXPECT_EQ(tab->Action(RepeatCommand)->isEnabled(), c.Enabled)
                << c.Code << c.FilterOn << c.Selected;
        }
    }
}

// Repeats four operations from the history. A repeat runs the command again on the table as it is
// now and adds a new entry at the end, so the older indices stay valid.
TEST(HistoryRepeat, SelectAllFilterSelectedClearFilterAndClearAllBookmarks)
{
    ScriptedShell shell;
    TqTable* table = tableOf(10);
    auto tab = tabOver(table);
    // 3: Select All in the colour it had
    TabTestPeer::ChangeablePrefs(*tab).ColorSelect = 0x112233;
    tab->SelectAll();
    tab->ClearSelection();
    // A different colour now, so the check can tell the remembered one from the current
    // preference. The repeat also puts the old colour back into the preferences.
    TabTestPeer::ChangeablePrefs(*tab).ColorSelect = 0x445566;
    menuOnOperation(*tab, shell, 0);
    TabTestPeer::Commands(*tab).ReplayInHistory();
    EXPECT_EQ(table->NumSelected, 10);
    EXPECT_EQ(table->Ranges.First->Kind, 0x112233u);
    EXPECT_EQ(tab->ViewPrefs().ColorSelect, 0x112233u);
    EXPECT_EQ(newestOperation(*tab), "Select All");
    // The remembered row is used up by the repeat, and -1 stands for none. Each further repeat
    // needs the menu opened again.
    EXPECT_EQ(tab->History().MenuOperation(), -1);

    // 8: Filter Selected again
    tab->ClearSelection();
    table->SelRangeSet(2, 4, true, 0xFF);
    tab->FilterSelected();
    // Taken right after the command, while its entry is still the newest.
    const int filterSelected = tab->History().Model().Operations() - 1;
    tab->ClearFilter();
    const int clearFilter = tab->History().Model().Operations() - 1;
    ASSERT_FALSE(table->FilterOn);
    // The selection outlives the filter: rows 2 to 4 are still selected, and without them there
    // would be nothing for the repeat to filter.
    ASSERT_EQ(table->NumSelected, 3);
    menuOnOperation(*tab, shell, filterSelected);
    TabTestPeer::Commands(*tab).ReplayInHistory();
    EXPECT_TRUE(table->FilterOn);
    EXPECT_EQ(table->Size, 3);
    EXPECT_EQ(newestOperation(*tab), "Filter Selected");

    // 10: Clear Filter again
    menuOnOperation(*tab, shell, clearFilter);
    TabTestPeer::Commands(*tab).ReplayInHistory();
    EXPECT_FALSE(table->FilterOn);
    EXPECT_EQ(newestOperation(*tab), "Clear Filter");
    expectConsistent(*tab, "repeated clear filter");

    // 14: every bookmark goes again
    tab->Marks().SetBookmark(1, true);
    tab->ClearBookmarks();
    const int clearAll = tab->History().Model().Operations() - 1;
    // New bookmarks set after the recorded clearing. They must go too, since the repeat clears
    // what is there now and not the bookmarks of that time.
    tab->Marks().SetBookmark(3, true);
    tab->Marks().SetBookmark(5, true);
    menuOnOperation(*tab, shell, clearAll);
    TabTestPeer::Commands(*tab).ReplayInHistory();
    EXPECT_EQ(table->Bkmarks.Length(), 0);
    EXPECT_EQ(newestOperation(*tab), "Clear All Bookmarks");

    // a repeat without a remembered row does nothing
    const int operations = tab->History().Model().Operations();
    TabTestPeer::Commands(*tab).ReplayInHistory();
    EXPECT_EQ(tab->History().Model().Operations(), operations);
}

// Runs the commands one after another on the same tab, so each meets the state the last one left.
// The table is either empty or filtered to three rows, and the current position is -1 at the
// start.
TEST(TabCommands, EveryCommandOnAnEmptyOrFilteredTableWithoutACurrentRow)
{
    for (int rows : {0, 6})
    {
        ScriptedShell shell;
        PlacingShell placing;
        TqTable* table = tableOf(rows);
        auto tab = tabOver(table);
        if (rows > 0)
        {
            table->SelRangeSet(1, 3, true, 0xFF);
            tab->FilterSelected();
            ASSERT_TRUE(table->FilterOn);
        }
        table->Prefs.CurPossition = -1;
        ASSERT_TRUE(setExpression(*table, "row")) << rows;
        // A stock of Yes answers, enough for whatever questions come up along the way; which ones
        // do is not checked here.
        for (int i = 0; i < 5; ++i)
            shell.Answers << QMessageBox::Yes;
        const std::function<void()> commands[] = {
            [&] { tab->SelectAll(); },
            [&] { tab->ClearSelection(); },
            [&] { tab->SelectByFuncContext(); },
            [&] { tab->FilterSelected(); },
            [&] { tab->BookmarkCurrentOnOff(); },
            [&] { tab->BookmarkByCond(); },
            [&] { tab->ClearBookmarks(); },
            [&] { tab->Go1StepBack(); },
            [&] { tab->Go1StepForward(); },
            [&] { tab->CreateFuncsDoc(); },
            [&] { tab->Action(ApplyFilterCommand)->setChecked(true), tab->FilterByCond(); },
            [&] { tab->ClearFilter(); },
            [&] { tab->Action(ApplyFilterCommand)->setChecked(false), tab->FilterByCond(); },
        };
        for (const auto& command : commands)
        {
            command();
            // Checked after each command and not just at the end, because a later command could
            // release updates that an earlier one left held.
            EXPECT_FALSE(tab->Marks().MainWindowUpdatesSuspended()) << rows;
        }
        EXPECT_FALSE(table->FilterOn) << rows;
        // These rows hold no function calls, so the functions document among the commands must not
        // have opened a tab.
        EXPECT_FALSE(placing.Placed) << rows;
    }
}

TEST(HistoryRepeat, APhraseThatCannotBeSetAgainRepeatsNothing)
{
    ScriptedShell shell;
    TqTable* table = tableOf(10);
    auto tab = tabOver(table);
    // Leaves a valid expression in the quick search. If the repeat ignored the refusal of its own
    // phrase, the table would be filtered by this one and the test would notice.
    ASSERT_TRUE(setExpression(*table, "row 1"));
    // a Filter whose expression no longer parses as one
    tab->History().SaveOpearation(OP_FILTER, "((( TID", nullptr, 1, 1, 0);
    menuOnOperation(*tab, shell, 0);
    TabTestPeer::Commands(*tab).ReplayInHistory();
    EXPECT_FALSE(table->FilterOn); // not filtered by whatever the quick search held
    // The one operation is the entry saved by hand; the failed repeat adds none.
    EXPECT_EQ(tab->History().Model().Operations(), 1);
}

// Pin and Unpin are enabled by opposite states of the pinned list: Pin while the phrase is
// missing, Unpin while it is there.
TEST(HistoryRepeat, PinAndUnpinFollowThePinnedList)
{
    ScriptedShell shell;
    auto tab = tabOver(tableOf(3));
    // Pinned with mode 1 and match case on, while the history entries below are saved with zeros.
    // The values checked after the Unpin menu can therefore only come from this list.
    tab->Pins().Phrases().Append("err", QColor(Qt::red), 1, true);
    tab->History().SaveOpearation(OP_PIN, "err", nullptr, 0, 0, 0xFF);
    EXPECT_TRUE(menuOnOperation(*tab, shell, 0).contains("Repeat"));
    EXPECT_FALSE(tab->Action(RepeatCommand)->isEnabled()); // the phrase is pinned already
    // an Unpin takes mode and match case from the pinned phrase
    tab->History().SaveOpearation(OP_UNPIN, "err", nullptr, 0, 0, 0);
    menuOnOperation(*tab, shell, 1);
    EXPECT_TRUE(tab->Action(RepeatCommand)->isEnabled());
    EXPECT_EQ(tab->History().MenuSearch().Text, "err");
    EXPECT_EQ(tab->History().MenuSearch().Mode, 1);
    EXPECT_TRUE(tab->History().MenuSearch().MatchCase);
    tab->Pins().Phrases().Clear();
    // The menu has to be opened again, as the action is set for the operation it was opened on.
    // The same Pin entry that was disabled before is now enabled.
    menuOnOperation(*tab, shell, 0);
    EXPECT_TRUE(tab->Action(RepeatCommand)->isEnabled());
}

// A Select or Bookmark whose search finds no new row changes nothing: the
// marks stay, nothing joins the operation history and closing asks nothing.
// One that marks a row is recorded and is a change.
TEST(TabMarksByExpression, NothingMatchedRecordsNothing)
{
    const struct
    {
        const char* Name;
        const char* Expression;
        bool Bookmark;
        bool Recorded;
    } cases[] = {
        {"select, no row", "nothing", false, false},
        {"select, rows already selected", "row 3", false, false},
        {"select, a new row", "row 7", false, true},
        {"bookmark, no row", "nothing", true, false},
        {"bookmark, row already bookmarked", "row 1", true, false},
        {"bookmark, a new row", "row 7", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        ScriptedShell shell;
        TqTable* table = tableOf(10);
        auto tab = tabOver(table);
        // Rows 2 to 4 in the current select colour and a bookmark on row 1: "row 3" and "row 1"
        // then match something already marked, while "row 7" is new to both commands.
        table->SelRangeSet(2, 4, true, tab->ViewPrefs().ColorSelect);
        table->BookmarkSet(1, true);
        // The marks just made are changes themselves, so the flag is reset before the command
        // under test.
        table->ClearChanged();
        const int selected = table->NumSelected;
        const int bookmarks = table->Bkmarks.Length();
        ASSERT_TRUE(setExpression(*table, c.Expression));
        const int before = tab->History().Model().Operations();
        if (c.Bookmark)
            tab->BookmarkMatches();
        else
            tab->SelectMatches();
        EXPECT_EQ(tab->History().Model().Operations(), before + (c.Recorded ? 1 : 0));
        EXPECT_EQ(table->IsChanged(), c.Recorded);
        // Row 7 adds exactly one mark, and only of the kind asked for: selecting leaves the
        // bookmarks alone, and bookmarking leaves the selection alone.
        EXPECT_EQ(table->NumSelected, selected + (c.Recorded && !c.Bookmark ? 1 : 0));
        EXPECT_EQ(table->Bkmarks.Length(), bookmarks + (c.Recorded && c.Bookmark ? 1 : 0));
        if (c.Recorded)
        {
            EXPECT_EQ(newestOperation(*tab), c.Bookmark ? "Bookmark by expression" : "Select by expression");
        }
    }
}
