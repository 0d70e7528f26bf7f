// The operation history: the ring of the last 100 operations, the flat tree
// that keeps every operation, its lines, copying and the context menu.
#include "ComActionId.h"
#include "HistoryView.h"
#include "TabTestPeer.h"
#include "OperationHistory.h"
#include "ScriptedShell.h"
#include "SelFilterFixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

using namespace selfilter;

namespace
{
// What From and To mean depends on the code. For selections and bookmarks they are zero-based
// rows; for operations with an expression, From is the evaluation mode and To tells whether case
// matters.
HistoryOperation op(unsigned code, int from = 0, int to = 0, unsigned colour = 0, const char* text = nullptr)
{
    HistoryOperation o;
    o.Code = static_cast<uint8_t>(code);
    o.From = from;
    o.To = to;
    o.Colour = colour;
    // Without a text, Text1 stays null, and record() passes that on as a null pointer.
    if (text) o.Text1 = text;
    return o;
}

// Takes the way through the tab, so the tab's setting for new operations decides whether the lines
// come expanded. Tests that call Record on the model choose that themselves.
void record(TabBase& tab, const HistoryOperation& o)
{
    tab.History().SaveOpearation(SaveOperation(o.Code), o.Text1.isNull() ? nullptr : o.Text1.constData(),
                                 nullptr, o.From, o.To, o.Colour);
}

// The rows of the model as the tree shows them, one string per row.
QStringList rowsOf(const OperationHistory& history)
{
    // The tree is flat, so a plain loop over the rows meets headings and detail lines alike, the
    // newest operation first. Lines of a collapsed operation are not rows and do not appear.
    QStringList rows;
    for (int row = 0; row < history.rowCount(); ++row)
        rows << history.data(history.index(row), OperationHistory::CopyTextRole).toString();
    return rows;
}

// Opens the history menu on a row and returns the menu's entries.
QStringList menuOn(TabBase& tab, ScriptedShell& shell, int row)
{
    HistoryView* tree = tab.History().TreeWidget();
    // High enough to hold the rows of these tests, with room left below them for a click on no row
    // at all.
    tree->resize(300, 2000);
    const QRect at = tree->visualRect(tab.History().Model().index(row));
    // Emptied first, so the first menu found afterwards is the one this request opened.
    shell.Menus.clear();
    // The request also makes the history remember the operation under the point, which the copy
    // commands then work on. Tests therefore call this helper for that effect too.
    tab.History().ContextMenuRequested(at.center());
    return shell.Menus.isEmpty() ? QStringList() : shell.Menus.first();
}
} // namespace

// Head is the slot written next, and Count stops at 100. After record 100 the ring is full and
// Head is 0; record 101 goes into slot 0 and moves Head to 1.
TEST(HistoryRing, TheHundredAndFirstOverwritesTheOldestAndHeadWraps)
{
    HistoryRing ring;
    EXPECT_EQ(ring.Head, 0);
    EXPECT_EQ(ring.Count, 0);
    for (int i = 0; i < 101; ++i)
    {
        // False means that the operation took a slot of its own; a merge returns true.
        EXPECT_FALSE(ring.Record(op(OP_BOOKMARK, i)));
        EXPECT_EQ(ring.Head, (i + 1) % 100) << i;
        EXPECT_EQ(ring.Count, std::min(i + 1, 100)) << i;
    }
    EXPECT_EQ(ring.Slot(0).From, 100);
    // Slot 1 is untouched and now holds the oldest operation.
    EXPECT_EQ(ring.Slot(1).From, 1);
    EXPECT_EQ(ring.Newest().From, 100);
}

// With Head at 0 the newest operation is in slot 99, not in the slot before 0, and a merge has to
// find it there.
TEST(HistoryRing, AfterAWrapTheMergeComparesSlot99)
{
    HistoryRing ring;
    // Fills slots 0 to 98, so that the Select below lands in slot 99 and wraps Head.
    for (int i = 0; i < 99; ++i)
        ring.Record(op(OP_BOOKMARK, i));
    ring.Record(op(OP_SELECT, 5, 6, 0xFF0000));
    ASSERT_EQ(ring.Head, 0);
    ASSERT_EQ(ring.Count, 100);
    EXPECT_TRUE(ring.Record(op(OP_SELECT, 5, 9, 0x00FF00)));
    // A merge rewrites the newest slot in place, so neither Head nor Count moves.
    EXPECT_EQ(ring.Head, 0);
    EXPECT_EQ(ring.Count, 100);
    EXPECT_EQ(ring.Slot(99).To, 9);
    EXPECT_EQ(ring.Slot(99).Colour, 0x00FF00u);
    // a Deselect is another kind: it takes the next slot
    EXPECT_FALSE(ring.Record(op(OP_DESELECT, 5, 5)));
    // The Deselect went into slot 0, over the first bookmark.
    EXPECT_EQ(ring.Head, 1);
}

TEST(OperationHistory, SelectMergesOnlyWithASelectAndTheTreeKeepsEveryOperation)
{
    ScriptedShell shell;
    auto tab = tabOver(tableOf(3));
    OperationHistory& history = tab->History().Model();
    // Checks the model's signals and indexes at each change and aborts on a fault. It is attached
    // before the first operation so that it sees every insertion.
    QAbstractItemModelTester tester(&history, QAbstractItemModelTester::FailureReportingMode::Fatal);
    record(*tab, op(OP_DESELECT, 1, 1));
    record(*tab, op(OP_SELECT, 2, 3, 0xFF0000));
    record(*tab, op(OP_SELECT, 2, 7, 0x00FF00));
    // Three records make two operations: the second Select replaced the end row and colour of the
    // first, while the Deselect before it was left alone.
    EXPECT_EQ(history.Operations(), 2);
    EXPECT_EQ(rowsOf(history),
              (QStringList{"Select", "   Last row: 8", "   Color: #00FF00", "Deselect", "   Last row: 2"}));
    for (int i = 0; i < 250; ++i)
        record(*tab, op(OP_CLEAR_BOOKMARK, i));
    EXPECT_EQ(history.Operations(), 252);
    EXPECT_EQ(history.Ring().Count, 100);
    // The ring took 252 operations, and 252 % 100 is 52.
    EXPECT_EQ(history.Ring().Head, 52);
    // The 250 cleared bookmarks have two rows each, the Select three and the Deselect two: 500 + 5
    // = 505.
    EXPECT_EQ(history.rowCount(), 2 * 252 + 1);
}

// Rows are shown one-based, so a To of 9 reads "Last row: 10". An evaluation mode other than 0
// shows as "Complex mode: Yes", and To gives the answer for "Match case".
TEST(OperationHistory, DetailLinesOfEveryCode)
{
    const struct
    {
        HistoryOperation Op;
        const char* Text;
    } cases[] = {
        {op(OP_SELECT, 4, 9, 0x00ABCDEF), "Select\n   Last row: 10\n   Color: #ABCDEF\n"},
        {op(OP_DESELECT, 0, 0), "Deselect\n   Last row: 1\n"},
        {op(OP_SELECT_BY_EXPRESSION, 3, 0, 0x0000FF, "TID==5 && LEVEL>2"),
         "Select by expression\n   Expression: TID==5 && LEVEL>2\n   Complex mode: Yes\n   Match case: No\n"
         "   Color: #0000FF\n"},
        {op(OP_SELECT_ALL, 0, 0, 0xFFFF00), "Select All\n   Color: #FFFF00\n"},
        {op(OP_CLEAR_SELECTIONS), "Clear Selections\n"},
        {op(OP_PIN, 0, 1, 0x00B4B4, "err"),
         "Pin\n   Expression: err\n   Complex mode: No\n   Match case: Yes\n   Color: #00B4B4\n"},
        {op(OP_UNPIN, 1, 1, 0, "err"),
         "Unpin\n   Expression: err\n   Complex mode: Yes\n   Match case: Yes\n"},
        {op(OP_FILTER, 0, 1, 0, "row 1"),
         "Filter\n   Expression: row 1\n   Complex mode: No\n   Match case: Yes\n"},
        {op(OP_FILTER_SELECTED), "Filter Selected\n"},
        {op(OP_MANUAL_FILTER), "Manual Filter\n"},
        {op(OP_CLEAR_FILTER), "Clear Filter\n"},
        {op(OP_BOOKMARK, 7), "Bookmark\n   Row: 8\n"},
        {op(OP_BOOKMARK_BY_EXPRESSION, 4, 0, 0, "a"),
         "Bookmark by expression\n   Expression: a\n   Complex mode: Yes\n   Match case: No\n"},
        {op(OP_CLEAR_BOOKMARK, 0), "Clear Bookmark\n   Row: 1\n"},
        {op(OP_CLEAR_ALL_BOOKMARKS), "Clear All Bookmarks\n"},
    };
    for (const auto& c : cases)
    {
        // A new history for each case, so operation 0 and row 0 both belong to the operation under
        // test.
        OperationHistory history;
        // Recorded expanded; collapsed, the operation would have only its heading row and the row
        // count below would be 1.
        history.Record(c.Op, true);
        EXPECT_EQ(history.OperationText(0), QString::fromUtf8(c.Text)) << c.Text;
        EXPECT_EQ(history.rowCount(), 1 + static_cast<int>(OperationHistory::DetailKinds(c.Op.Code).size()));
        // The heading's raw value is the operation code.
        EXPECT_EQ(history.data(history.index(0), OperationHistory::ValueRole).toInt(), c.Op.Code);
    }
}

TEST(OperationHistory, DetailLinesKeepTheZeroBasedRowAndTheColour)
{
    OperationHistory history;
    history.Record(op(OP_SELECT, 4, 9, 0xABCDEF), true);
    // For a Select the shown text and the raw value come from different ends: the text is To + 1,
    // here 10, while the raw value in the next check is From, here 4.
    EXPECT_EQ(history.data(history.index(1), OperationHistory::ShownValueRole).toString(), "10");
    EXPECT_EQ(history.data(history.index(1), OperationHistory::ValueRole).toInt(), 4);
    EXPECT_EQ(history.data(history.index(2), OperationHistory::ValueRole).toUInt(), 0xABCDEFu);
    // Red is in the high byte: 0xABCDEF splits into AB, CD and EF.
    EXPECT_EQ(history.data(history.index(2), OperationHistory::ColourRole).value<QColor>(),
              QColor(0xAB, 0xCD, 0xEF));
    // the value of a line without a colour is shown in bold: it has none
    history.Record(op(OP_BOOKMARK, 3), true);
    // The Bookmark came in on top, so row 1 is now its own detail line and no longer the Select's.
    EXPECT_FALSE(history.data(history.index(1), OperationHistory::ColourRole).isValid());
}

TEST(OperationHistory, LongAndNonUtf8TextsAreKeptWhole)
{
    OperationHistory history;
    const std::string long1099(1099, 'x');
    history.Record(op(OP_FILTER, 0, 0, 0, long1099.c_str()), true);
    // Not valid UTF-8: the byte E9 would need continuation bytes after it, and FF never occurs.
    // The text is expected back as Latin-1, one character for each byte.
    history.Record(op(OP_PIN, 1, 0, 0x102030, "caf\xe9 \xff"), true);
    EXPECT_EQ(history.data(history.index(1), OperationHistory::ShownValueRole).toString(),
              QString::fromLatin1("caf\xe9 \xff"));
    // The Pin takes rows 0 to 4 and the Filter's heading row 5, so its expression is on row 6.
    EXPECT_EQ(history.data(history.index(6), OperationHistory::ShownValueRole).toString().size(), 1099);
    // every line of either can be copied
    EXPECT_TRUE(history.AllText().contains(QString::fromLatin1("   Expression: caf\xe9 \xff\n")));
}

// The setting applies when an operation is recorded. Later clicks change one operation, and the
// two commands change all of them.
TEST(OperationHistory, ExpansionIsAFlagOfTheOperation)
{
    ScriptedShell shell;
    auto tab = tabOver(tableOf(3));
    OperationHistory& history = tab->History().Model();
    QAbstractItemModelTester tester(&history, QAbstractItemModelTester::FailureReportingMode::Fatal);
    record(*tab, op(OP_FILTER, 0, 0, 0, "row"));
    tab->Action(CollapseExpandNewItemCommand)->setChecked(true); // new operations come collapsed
    record(*tab, op(OP_BOOKMARK, 1));
    // The Filter was recorded before the setting changed and stays open; only the Bookmark comes
    // collapsed.
    EXPECT_EQ(rowsOf(history), (QStringList{"Bookmark", "Filter", "   Expression: row", "   Complex mode: No",
                                            "   Match case: No"}));
    // a click on an operation shows or hides its lines
    HistoryView* tree = tab->History().TreeWidget();
    // The signal is sent directly, so the test needs neither a visible tree nor mouse positions.
    emit tree->clicked(history.index(0));
    EXPECT_EQ(history.rowCount(), 6);
    emit tree->clicked(history.index(2)); // Filter, now on row 2
    EXPECT_EQ(rowsOf(history), (QStringList{"Bookmark", "   Row: 2", "Filter"}));
    emit tree->clicked(history.index(1)); // a detail line: nothing
    EXPECT_EQ(history.rowCount(), 3);
    tab->ExpandAllHistory();
    EXPECT_EQ(history.rowCount(), 6);
    tab->CollapseAllHistory();
    EXPECT_EQ(rowsOf(history), (QStringList{"Bookmark", "Filter"}));
    int operation = -1, detail = -1;
    EXPECT_TRUE(history.Locate(1, operation, detail));
    // Operations are numbered from the oldest, rows from the newest: row 1 is the Filter, which is
    // operation 0. A detail of -1 marks the heading.
    EXPECT_EQ(operation, 0);
    EXPECT_EQ(detail, -1);
    // Two collapsed operations have rows 0 and 1 only, so row 2 is refused.
    EXPECT_FALSE(history.Locate(2, operation, detail));
}

TEST(OperationHistory, CopyAndCopyAll)
{
    ScriptedShell shell;
    auto tab = tabOver(tableOf(10));
    record(*tab, op(OP_SELECT, 1, 3, 0xFFFF00));
    record(*tab, op(OP_FILTER, 1, 1, 0, "row 1"));
    tab->Action(CollapseExpandNewItemCommand)->setChecked(true);
    record(*tab, op(OP_BOOKMARK, 2)); // collapsed: still copied whole
    const QString all = "Bookmark\n   Row: 3\n"
                        "Filter\n   Expression: row 1\n   Complex mode: Yes\n   Match case: Yes\n"
                        "Select\n   Last row: 4\n   Color: #FFFF00\n";
    // The copy commands work on the operation the menu was opened for, so the menu comes first.
    menuOn(*tab, shell, 0);
    TabTestPeer::Commands(*tab).CopyAllInHistory();
    EXPECT_EQ(QApplication::clipboard()->text(), all);
    // The command forgets the menu's operation when it is done.
    EXPECT_EQ(tab->History().MenuOperation(), -1);

    menuOn(*tab, shell, 1); // the Filter operation
    TabTestPeer::Commands(*tab).CopyInHistory();
    EXPECT_EQ(QApplication::clipboard()->text(),
              "Filter\n   Expression: row 1\n   Complex mode: Yes\n   Match case: Yes\n");
    // On a heading, Copy takes the whole operation with its line ends; on a detail line it takes
    // that line alone, without one.
    menuOn(*tab, shell, 2); // its expression line
    TabTestPeer::Commands(*tab).CopyInHistory();
    EXPECT_EQ(QApplication::clipboard()->text(), "   Expression: row 1");
    EXPECT_EQ(tab->History().MenuOperation(), -1);
}

// The menu has three forms: operations with an expression offer the find dialog and Repeat, some
// others only Repeat, and those tied to rows, like the Manual Filter, just the copying.
TEST(OperationHistory, ContextMenuByCodeAndTheSearchRecordItStores)
{
    ScriptedShell shell;
    auto tab = tabOver(tableOf(3));
    const QStringList plain{"Copy", "-", "Copy All"};
    const QStringList repeat{"Copy", "Repeat", "-", "Copy All"};
    const QStringList phrased{"Copy", "Open in find dialog", "Repeat", "-", "Copy All"};
    const struct
    {
        HistoryOperation Op;
        QStringList Menu;
    } cases[] = {
        {op(OP_SELECT, 0, 1, 1), plain},
        {op(OP_DESELECT, 0, 1), plain},
        {op(OP_SELECT_BY_EXPRESSION, 2, 1, 1, "a"), phrased},
        {op(OP_SELECT_ALL, 0, 0, 1), repeat},
        {op(OP_CLEAR_SELECTIONS), repeat},
        {op(OP_PIN, 1, 0, 1, "a"), phrased},
        {op(OP_UNPIN, 1, 0, 0, "a"), phrased},
        {op(OP_FILTER, 4, 1, 0, "a"), phrased},
        {op(OP_FILTER_SELECTED), repeat},
        {op(OP_MANUAL_FILTER), plain},
        {op(OP_CLEAR_FILTER), repeat},
        {op(OP_BOOKMARK, 1), plain},
        {op(OP_BOOKMARK_BY_EXPRESSION, 3, 0, 0, "a"), phrased},
        {op(OP_CLEAR_BOOKMARK, 1), plain},
        {op(OP_CLEAR_ALL_BOOKMARKS), repeat},
    };
    for (const auto& c : cases)
    {
        record(*tab, c.Op);
        EXPECT_EQ(menuOn(*tab, shell, 0), c.Menu) << int(c.Op.Code);
        // Row 0 shows the newest operation, but the remembered number counts from the oldest, so
        // it is the last one.
        EXPECT_EQ(tab->History().MenuOperation(), tab->History().Model().Operations() - 1);
    }
    // an evaluation mode of 2 or 4 reaches the find dialog as a logical
    // expression, 0 as simple text
    record(*tab, op(OP_FILTER, 4, 1, 0, "TID==1 || TID==2"));
    menuOn(*tab, shell, 0);
    EXPECT_EQ(tab->History().MenuSearch().Text, "TID==1 || TID==2");
    EXPECT_EQ(tab->History().MenuSearch().Mode, 1);
    // Match case comes from the operation's To, which is 1 here and 0 in the Bookmark below.
    EXPECT_TRUE(tab->History().MenuSearch().MatchCase);
    record(*tab, op(OP_BOOKMARK_BY_EXPRESSION, 0, 0, 0, "plain"));
    menuOn(*tab, shell, 0);
    EXPECT_EQ(tab->History().MenuSearch().Mode, 0);
    EXPECT_FALSE(tab->History().MenuSearch().MatchCase);
    // below the last row: nothing, and nothing is remembered
    shell.Menus.clear();
    tab->History().ContextMenuRequested(QPoint(5, 1990));
    EXPECT_TRUE(shell.Menus.isEmpty());
    // The menu before this one had remembered an operation, so -1 shows that a miss clears it.
    EXPECT_EQ(tab->History().MenuOperation(), -1);
}

TEST(HistoryView, AClickTogglesAndTheCurrentLineFollowsNewOperations)
{
    ScriptedShell shell;
    auto tab = tabOver(tableOf(3));
    HistoryView* tree = tab->History().TreeWidget();
    tree->resize(300, 400);
    tree->show();
    record(*tab, op(OP_FILTER, 0, 0, 0, "row"));
    // Lets the tree lay itself out before the position of a row is asked for.
    QApplication::processEvents();
    const QPoint filter = tree->visualRect(tab->History().Model().index(0)).center();
    // Item views receive the mouse on their viewport, and visualRect gives its coordinates.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, filter);
    EXPECT_FALSE(tab->History().Model().Expanded(0));
    EXPECT_EQ(tree->currentIndex().row(), 0);
    // a newer operation comes on top: the current line is still the Filter
    record(*tab, op(OP_BOOKMARK, 1));
    // The expanded Bookmark put two rows above the Filter, which moved from row 0 to row 2.
    EXPECT_EQ(tree->currentIndex().row(), 2);
    EXPECT_EQ(tree->indexAt(tree->visualRect(tab->History().Model().index(2)).center()).row(), 2);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->visualRect(tab->History().Model().index(2)).center());
    EXPECT_TRUE(tab->History().Model().Expanded(0));
    EXPECT_EQ(tab->History().Model().rowCount(), 2 + 4);
    tree->viewport()->grab(); // paints without a fault
}
