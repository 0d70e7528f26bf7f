// Marking rows with keys and the mouse, and the table view's context menus,
// driven by synthetic events as the toolkit delivers them.
#include "ComActionId.h"
#include "Fields.h"
#include "PrefData.h"
#include "QtPrinters.h"
#include "ScriptedShell.h"
#include "TabOutlinePane.h"
#include "TabTable.h"
#include "TabTableModel.h"
#include "TabTableView.h"
#include "TableContextMenus.h"
#include "TqTable.h"
#include "VtlGlobals.h"
#include "TabTestPeer.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QComboBox>
#include <QAbstractItemView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// Row i gets the text "word<i> next" and its other fields empty, so row 3 reads "word3 next". The
// number tells the rows apart, and the second word gives the context menu tests something to point
// at besides the first.
TqTable* wordTable(int n)
{
    auto* table = new TqTable("/data/run.tq", "run", prefTqTable);
    for (int i = 0; i < n; ++i)
    {
        TqdRecord* r = table->NewRecord();
        // SetTextValues gets a pointer into this string through c_str(), so it has to be a named
        // local that outlives the call and not a temporary.
        const std::string text = "word" + std::to_string(i) + " next";
        // Ten strings are spelled out for TQFLD_Nums slots: with a larger TQFLD_Nums the slots at
        // the end would be null pointers instead of empty strings, with a smaller one this would
        // not compile.
        const char* strings[TQFLD_Nums] = {"", "", "", "", "", "", "", "", "", ""};
        strings[TQFLD_TEXT] = text.c_str();
        r->SetTextValues(strings, nullptr);
        r->ProcessLine4Client(false);
    }
    return table;
}

// The menus run modally, as lists of "text" or "text (off)" for a disabled
// entry, separators as "-".
class MenuShell : public ScriptedShell
{
public:
    QList<QStringList> Shown;
    // The entries are read at the moment the menu would open, so their enabled state is the one
    // the user would see. Returning null means that no entry was chosen, as when a menu is
    // dismissed, and the test goes on without blocking.
    QAction* ExecMenu(QMenu* menu, const QPoint& at) override
    {
        ScriptedShell::ExecMenu(menu, at);
        QStringList entries;
        for (QAction* a : menu->actions())
            entries << (a->isSeparator()
                            ? QStringLiteral("-")
                            : a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)")));
        Shown << entries;
        return nullptr;
    }
};

// A shown table tab of n rows with TEXT and PID columns.
struct Fixture
{
    // The preferences are copied and cut to two columns, so the global ones stay as they were;
    // TEXT becomes column 0 and PID column 1, which the tests rely on. Events are processed after
    // show() so that the layout is settled before positions are read from the view.
    explicit Fixture(int n)
    {
        PrefTable prefs = PrefGlobal::ParamsTabTable;
        prefs.Fields.Count = 2;
        prefs.Fields.Field[0] = FIELD_TEXT;
        prefs.Fields.Field[1] = FIELD_PID;
        Tab.reset(new TabTable(wordTable(n), &prefs, nullptr));
        Tab->PostConstruct();
        Tab->resize(900, 700);
        Tab->show();
        View = Tab->TableView();
        QApplication::processEvents();
    }
    // Five pixels below the row's upper edge, to land inside the row and not on its border.
    int Y(int row) const { return View->rowViewportPosition(row) + 5; }
    QPoint Cell(int row) const { return QPoint(View->columnViewportPosition(0) + 20, Y(row)); }
    // At the left edge of the viewport a drag marks rows without a modifier; from Cell's position,
    // 20 pixels into the first column, the same drag needs Ctrl.
    QPoint Number(int row) const { return QPoint(0, Y(row)); }
    // Positions are in viewport coordinates. sendEvent delivers at once, so the view has reacted
    // when this returns and the event may live on the stack. As in Qt's own events, button is the
    // one that changed and held the ones down afterwards: a move has no button but the left one
    // held, a release has the left button and none held.
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent event(type, at, View->viewport()->mapToGlobal(at), button, held, mods);
        QApplication::sendEvent(View->viewport(), &event);
    }
    void Press(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, mods);
    }
    void Move(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, mods);
    }
    void Release(QPoint at) { Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    // A press, moves one row at a time, a release.
    void Drag(int from, int to, bool numbers, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        auto at = [&](int row) { return numbers ? Number(row) : Cell(row); };
        Press(at(from), mods);
        // The step follows the direction: from 2 to 6 the moves go to 3, 4, 5 and 6, from 9 to 7
        // they go to 8 and 7. With from equal to to the loop does not run, which leaves a press
        // and a release.
        for (int r = from + (to > from ? 1 : -1); to > from ? r <= to : r >= to; r += to > from ? 1 : -1)
            Move(at(r), mods);
        Release(at(to));
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Keys go to the view itself, while the mouse events above go to its viewport.
        QTest::keyClick(View, static_cast<Qt::Key>(key), mods);
        QApplication::processEvents();
    }
    void Click(int row) { Press(Cell(row)), Release(Cell(row)); }
    // The marked rows as runs, "2-6 9".
    QString Marks() const
    {
        QStringList runs;
        const TqTable& table = *Tab->RecordTable();
        // With rows 2 to 4 and 9 marked, i stops at 2, j runs on to 4 and "2-4" is added; the scan
        // resumes at 5 and ends with the single "9". No marks give an empty string.
        for (int i = 0; i < table.Size;)
        {
            if (!table[i].Range)
            {
                ++i;
                continue;
            }
            int j = i;
            while (j + 1 < table.Size && table[j + 1].Range)
                ++j;
            runs << (i == j ? QString::number(i) : QString("%1-%2").arg(i).arg(j));
            i = j + 1;
        }
        return runs.join(' ');
    }
    // Gives -1 when the view has no current index.
    int Current() const { return View->currentIndex().row(); }

    // Declared before Tab so that the shell exists before the tab is built and is destroyed after
    // it. View points into the tab and is valid only as long as Tab is.
    MenuShell Shell;
    std::unique_ptr<TabTable> Tab;
    TabTableView* View = nullptr;
};
} // namespace

// Rows count from 0, so the 30 rows of a case are 0 to 29. Each case builds its own fixture, which
// keeps marks, anchor and drag state from leaking into the next one.
TEST(Gestures, MarkRowsAsTheUserExpects)
{
    const struct
    {
        const char* Name;
        // Sets the scene and may be null, which gives an empty std::function; the loop tests for
        // that, since calling an empty one throws.
        std::function<void(Fixture&)> Before;
        std::function<void(Fixture&)> Gesture;
        // The state of the starting row decides the direction: from an unmarked row a gesture
        // marks, from a marked one it clears. With 2 to 9 marked, a click on 4 and a Shift+click
        // on 7 clear 4 to 7 and leave "2-3 8-9". Insert and Shift+Down mark the row they leave,
        // not the one they reach: three Inserts from row 4 give "4-6" with row 7 current.
        // Shift+click back from 9 to 7 with the anchor at 5 clears the clicked row as well, hence
        // "5-6".
        const char* Marks;
        int Current;
    } cases[] = {
        {"Space toggles", [](Fixture& f) { f.Click(3); }, [](Fixture& f) { f.Key(Qt::Key_Space); }, "3", 3},
        {"Space twice", [](Fixture& f) { f.Click(3); },
         [](Fixture& f) { f.Key(Qt::Key_Space), f.Key(Qt::Key_Space); }, "", 3},
        {"Insert marks a run", [](Fixture& f) { f.Click(4); },
         [](Fixture& f) { f.Key(Qt::Key_Insert), f.Key(Qt::Key_Insert), f.Key(Qt::Key_Insert); }, "4-6", 7},
        {"Shift+Down", [](Fixture& f) { f.Click(10); },
         [](Fixture& f) { f.Key(Qt::Key_Down, Qt::ShiftModifier), f.Key(Qt::Key_Down, Qt::ShiftModifier); },
         "10-11", 12},
        {"Shift+End", [](Fixture& f) { f.Click(3); },
         [](Fixture& f) { f.Key(Qt::Key_End, Qt::ShiftModifier); }, "3-29", 29},
        {"Shift+End from a marked row deselects", [](Fixture& f) { f.Drag(2, 29, true), f.Click(20); },
         [](Fixture& f) { f.Key(Qt::Key_End, Qt::ShiftModifier); }, "2-19", 29},
        {"plain click marks nothing", nullptr, [](Fixture& f) { f.Click(5); }, "", 5},
        {"drag over the row numbers", nullptr, [](Fixture& f) { f.Drag(2, 6, true); }, "2-6", 6},
        {"drag over the cells only moves", nullptr, [](Fixture& f) { f.Drag(2, 6, false); }, "", 6},
        {"drag over the cells with Ctrl", nullptr,
         [](Fixture& f) { f.Drag(2, 6, false, Qt::ControlModifier); }, "2-6", 6},
        {"drag upwards", nullptr, [](Fixture& f) { f.Drag(9, 7, true); }, "7-9", 7},
        {"drag from a marked row deselects", [](Fixture& f) { f.Drag(2, 6, true); },
         [](Fixture& f) { f.Drag(4, 8, true); }, "2-3", 8},
        {"Shift+click below the anchor", [](Fixture& f) { f.Click(5); },
         [](Fixture& f) { f.Press(f.Cell(9), Qt::ShiftModifier), f.Release(f.Cell(9)); }, "5-9", 9},
        {"Shift+click above the anchor", [](Fixture& f) { f.Click(5); },
         [](Fixture& f) { f.Press(f.Cell(2), Qt::ShiftModifier), f.Release(f.Cell(2)); }, "2-5", 2},
        {"Shift+click across the anchor",
         [](Fixture& f) { f.Click(5), f.Press(f.Cell(9), Qt::ShiftModifier); },
         [](Fixture& f) { f.Press(f.Cell(2), Qt::ShiftModifier), f.Release(f.Cell(2)); }, "2-5", 2},
        {"Shift+click back towards the anchor",
         [](Fixture& f) { f.Click(5), f.Press(f.Cell(9), Qt::ShiftModifier); },
         [](Fixture& f) { f.Press(f.Cell(7), Qt::ShiftModifier), f.Release(f.Cell(7)); }, "5-6", 7},
        {"Shift+click from a marked anchor deselects", [](Fixture& f) { f.Drag(2, 9, true), f.Click(4); },
         [](Fixture& f) { f.Press(f.Cell(7), Qt::ShiftModifier), f.Release(f.Cell(7)); }, "2-3 8-9", 7},
        {"drag leaving below the last row", nullptr,
         [](Fixture& f)
         {
             // A single move jumps from row 25 to a point 30 pixels below the viewport, so the
             // rows between must be marked although the pointer never crossed them, and the run
             // has to stop at the last row, 29.
             f.Press(f.Number(25));
             const QPoint below(0, f.View->viewport()->height() + 30);
             f.Move(below), f.Release(below);
         },
         "25-29", 29},
        {"drag leaving above the first row", nullptr,
         [](Fixture& f)
         {
             // A negative y lies above the viewport; the run must stop at row 0.
             f.Press(f.Number(3));
             f.Move(QPoint(0, -12)), f.Release(QPoint(0, -12));
         },
         "0-3", 0},
    };
    for (const auto& c : cases)
    {
        Fixture f(30);
        if (c.Before) c.Before(f);
        c.Gesture(f);
        EXPECT_EQ(c.Marks, f.Marks()) << c.Name;
        EXPECT_EQ(c.Current, f.Current()) << c.Name;
        // -1 means that no drag is under way. Two cases leave the button pressed in Before, but
        // their gestures end with a release, so the state must be back to -1 here too.
        EXPECT_EQ(-1, f.View->DragMode) << c.Name;
    }
}

TEST(Gestures, DragStateFollowsThePress)
{
    Fixture f(10);
    // Marks rows 2 to 4 first, so that the next press starts on a marked row; ShiftSelect is
    // expected to be false for it.
    f.Drag(2, 4, true);
    f.Press(f.Number(3));
    EXPECT_EQ(0, f.View->DragMode);
    EXPECT_EQ(3, f.View->DragStartRow);
    EXPECT_FALSE(f.View->ShiftSelect);
    EXPECT_EQ(3, f.View->AnchorRow);
    f.Release(f.Number(3));
    EXPECT_EQ(-1, f.View->DragMode);
    // the last step of the drag marked rows 3..4, shown from 1
    EXPECT_TRUE(f.Shell.StatusBar.contains("Selected range from 4 to 5"));
}

// Item views in Qt have a keyboard search that makes a matching row current. Every row matches "w"
// here, so the search would show as a current row other than 3.
TEST(Gestures, TypingDoesNotSearchTheRows)
{
    Fixture f(10);
    f.Click(3);
    f.Key(Qt::Key_W); // every row's text starts with "word"
    EXPECT_EQ(3, f.Current());
}

TEST(Gestures, KeysWithoutACurrentRowTouchNothing)
{
    Fixture f(10);
    // An invalid index takes the current row away, so the two keys have no row to act on.
    f.View->setCurrentIndex(QModelIndex());
    f.Key(Qt::Key_Space);
    f.Key(Qt::Key_Insert);
    EXPECT_EQ("", f.Marks());
}

// No row lies under any of these points and none is current. Since there are no marks to look at,
// the empty status bar is the evidence: a selection would have reported its range there.
TEST(Gestures, NothingHappensOnAnEmptyTable)
{
    Fixture f(0);
    f.Key(Qt::Key_Space);
    f.Drag(0, 3, true);
    f.Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_TRUE(f.Shell.StatusBar.isEmpty());
}

TEST(Gestures, DoubleClickLogsTheRow)
{
    Fixture f(5);
    f.Send(QEvent::MouseButtonDblClick, f.Cell(2), Qt::LeftButton, Qt::LeftButton);
    ASSERT_FALSE(f.Shell.SystemLog.isEmpty());
    // The log counts rows from 1, so row 2 of the view is "Row #3".
    EXPECT_EQ("Table: run, Row #3:", f.Shell.SystemLog.first());
}

TEST(Gestures, DeleteRunsEraseOnlyWhenEnabled)
{
    Fixture f(5);
    f.Click(1);
    // The key has to respect the state of the command: while Erase is disabled, Delete must leave
    // all five rows in place.
    f.Tab->Action(EraseCommand)->setEnabled(false);
    f.Key(Qt::Key_Delete);
    EXPECT_EQ(5, f.Tab->RecordTable()->Size);
}

TEST(ContextMenus, CellRowNumberAndColumnHeader)
{
    // The entries that close the cell menu; below the last row and on an empty table they are the
    // whole menu.
    const QStringList tail = {"-", "Relative Time", "Insert function to text",
                              "Indent text according to nesting"};
    Fixture f(10);
    // The word is found by the pointer's distance from the column's edge, which indentation of the
    // text could shift.
    TabTestPeer::ChangeablePrefs(*f.Tab).IndentText = false;
    f.Drag(2, 4, true);
    // Cell is 20 pixels into the column, so this point is 5 pixels in, on "word3" and not on
    // "next". Row 3 is one of the marked rows 2 to 4, which brings in the recolour entry.
    f.Tab->customMenuRequested(f.Cell(3) - QPoint(15, 0));
    ASSERT_EQ(1, f.Shell.Shown.size());
    const QStringList cell =
        QStringList{"Copy", "Copy cell: word3 next",  "Erase (off)",
                    "-",    "Set Time = 0 here",      "Select Function Context",
                    "-",    "Find: TEXT~'word3'",     "Find: Load current row to Find Dialog",
                    "-",    "Replace Selection Color"} +
        tail;
    EXPECT_EQ(cell.join('|'), f.Shell.Shown.last().join('|'));
    // The command carries the expression as its data, the same one the menu entry shows after
    // "Find: ".
    EXPECT_EQ("TEXT~'word3'", f.Tab->Action(CustomFindCommand)->data().toString());
    EXPECT_EQ(3, f.Tab->ContextMenus().MenuCell().row());
    // The three marked rows reach the outline pane as one range from 2 to 4, with the clicked row
    // 3 as outlineRow.
    ASSERT_EQ(1u, f.Tab->OutlinePane().SelectedRanges().size());
    EXPECT_EQ(2, f.Tab->OutlinePane().SelectedRanges()[0].row);
    EXPECT_EQ(4, f.Tab->OutlinePane().SelectedRanges()[0].last);
    EXPECT_EQ(3, f.Tab->OutlinePane().SelectedRanges()[0].outlineRow);

    // an unmarked row, the PID column: no recolour entry, a number compared
    const QPoint pid(f.View->columnViewportPosition(1) + 5, f.Y(7));
    f.Tab->customMenuRequested(pid);
    EXPECT_FALSE(f.Shell.Shown.last().contains("Replace Selection Color"));
    // filter() matches substrings, so the test needs no particular PID value, only exactly one
    // such entry.
    EXPECT_TRUE(f.Shell.Shown.last().filter("Find: PID==").size() == 1)
        << f.Shell.Shown.last().join('|').toStdString();

    // below the last row: the menu of an empty table
    f.Tab->customMenuRequested(QPoint(20, f.View->viewport()->height() - 3));
    ASSERT_FALSE(f.Shell.Shown.isEmpty());
    EXPECT_EQ(tail, f.Shell.Shown.last());

    f.Tab->customVerticalMenu(QPoint(0, 10));
    EXPECT_EQ(QStringList{"Show Presentation Errors"}, f.Shell.Shown.last());
    f.Tab->customHorizontalMenu(QPoint(10, 0));
    ASSERT_FALSE(f.Shell.Shown.isEmpty());
    EXPECT_EQ(QStringList{"Edit columns"}, f.Shell.Shown.last());
}

TEST(ContextMenus, PasteOnlyWhereItMayPaste)
{
    const QStringList tail = {"-", "Relative Time", "Insert function to text",
                              "Indent text according to nesting"};
    Fixture empty(0);
    empty.Tab->customMenuRequested(QPoint(20, 20));
    ASSERT_FALSE(empty.Shell.Shown.isEmpty());
    EXPECT_EQ(tail, empty.Shell.Shown.last());

    TqTable* source = wordTable(1);
    // CopyInfo is global and stands for a copy made earlier; it has to be cleared again below, or
    // later tests would find something to paste.
    VtlGlobals::CopyInfo.Source = source;
    empty.Tab->RecordTable()->Prefs.Editable = true;
    // the command states follow a copy (the highlight toggle of construction
    // computed them without a clipboard)
    empty.Tab->RecalculatePressedButtons();
    empty.Tab->customMenuRequested(QPoint(20, 20));
    ASSERT_FALSE(empty.Shell.Shown.isEmpty());
    // The paste group brings its own separator, so the one at the head of tail is dropped.
    EXPECT_EQ((QStringList({"Paste", "Paste to End", "-"}) + tail.mid(1)).join('|'),
              empty.Shell.Shown.last().join('|'));

    Fixture filtered(10);
    filtered.Tab->RecordTable()->Prefs.Editable = true;
    // With FilterOn false the table counts as unfiltered, whatever the fixture is called, and
    // Paste may be offered.
    filtered.Tab->RecordTable()->FilterOn = false;
    filtered.Tab->RecalculatePressedButtons();
    filtered.Tab->customMenuRequested(filtered.Cell(1));
    ASSERT_FALSE(filtered.Shell.Shown.isEmpty());
    EXPECT_TRUE(filtered.Shell.Shown.last().contains("Paste"));
    // The button states are not recalculated after this, so the menu has to notice the empty
    // clipboard when it opens.
    VtlGlobals::CopyInfo.Clear();
    filtered.Tab->customMenuRequested(filtered.Cell(1));
    // contains() compares whole entries, so this says that no enabled "Paste" is left.
    EXPECT_FALSE(filtered.Shell.Shown.last().contains("Paste"));
}

TEST(ContextMenus, EntriesWithoutAnExpressionAreOffAndSaySo)
{
    Fixture f(3);
    // a TEXT cell holding both quotes cannot be searched for
    TqdRecord& record = (*f.Tab->RecordTable())[1];
    const char* strings[TQFLD_Nums] = {"", "", "", "", "", "", "", "", "", ""};
    strings[TQFLD_TEXT] = "'\"";
    record.SetTextValues(strings, nullptr);
    // With TEXT as the only column, the search for the whole row has no other field to fall back
    // on, so that entry must be off as well.
    TabTestPeer::ChangeablePrefs(*f.Tab).Fields.Count = 1; // TEXT alone
    f.Tab->RecalculateBase();
    f.Tab->customMenuRequested(f.Cell(1));
    ASSERT_FALSE(f.Shell.Shown.isEmpty());
    const QStringList& menu = f.Shell.Shown.last();
    EXPECT_TRUE(menu.contains("Find: '\" (off)")) << menu.join('|').toStdString();
    EXPECT_TRUE(menu.contains("Find: Load current row to Find Dialog (off)"));
    // Triggered without an expression, the command tells the user so in the status bar.
    f.Tab->Action(CustomFindCommand)->trigger();
    ASSERT_FALSE(f.Shell.StatusBar.isEmpty());
    EXPECT_EQ(TableContextMenus::NoExpressionText, f.Shell.StatusBar.last());
}

// The word under the pointer is measured from the clicked column's left
// edge, wherever the view is scrolled to.
TEST(ContextMenus, FindsTheWordUnderThePointerInAScrolledView)
{
    Fixture f(5);
    TabTestPeer::ChangeablePrefs(*f.Tab).IndentText = false;
    f.Tab->resize(300, 400); // narrower than the columns: the view scrolls
    QApplication::processEvents();
    // The test measures with the font and the horizontal shift from the preferences; a view that
    // drew with others would put "next" somewhere else.
    const QFontMetrics metrics(PrefGlobal::Fonts[0]);
    const QString text = "word2 next";
    // just inside the measured end of "next", from the TEXT column's left edge
    const int inColumn = metrics.horizontalAdvance(text) + PrefGlobal::TabTableTextHorizontalShift - 2;
    for (int scroll : {0, 40})
    {
        // A scroll bar clamps the value to its range, so without the narrowed tab both passes
        // would look at the same unscrolled view.
        f.View->horizontalScrollBar()->setValue(scroll);
        QApplication::processEvents();
        // Read after scrolling, because the column's viewport position moves with the scroll bar
        // while inColumn stays the same.
        const int x = f.View->columnViewportPosition(0) + inColumn;
        f.Tab->customMenuRequested(QPoint(x, f.Y(2)));
        EXPECT_EQ("TEXT~'next'", f.Tab->Action(CustomFindCommand)->data().toString()) << scroll;
        f.Tab->customMenuRequested(QPoint(f.View->columnViewportPosition(0) + 2, f.Y(2)));
        EXPECT_EQ("TEXT~'word2'", f.Tab->Action(CustomFindCommand)->data().toString()) << scroll;
    }
}

// The filter is called directly with the viewport of the find box's list. True means the event is
// taken and goes no further, as for the right button's release; false lets the left release and
// the Delete key pass on to the list.
TEST(FindBoxList, ARightReleaseIsTakenAndDeleteGoesOn)
{
    Fixture f(1);
    QWidget* list = f.Tab->ToolBars().FindBox()->view()->viewport();
    QMouseEvent right(QEvent::MouseButtonRelease, QPoint(2, 2), Qt::RightButton, Qt::NoButton,
                      Qt::NoModifier);
    EXPECT_TRUE(f.Tab->eventFilter(list, &right));
    QMouseEvent left(QEvent::MouseButtonRelease, QPoint(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_FALSE(f.Tab->eventFilter(list, &left));
    QKeyEvent del(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_FALSE(f.Tab->eventFilter(list, &del));
}

TEST(ContextMenus, AFilteredTableOffersClearFilterAndNoPaste)
{
    Fixture f(10);
    TqTable& table = *f.Tab->RecordTable();
    table.Prefs.Editable = true;
    // The marks on rows 2 to 6 become the filter, which leaves five rows in view. They are cleared
    // afterwards, so the clicked row is unmarked and no recolour entry is due.
    table.SelRangeSet(2, 6, true, 1);
    table.Selected2Filter();
    table.ClearSelections();
    f.Tab->RecalculateBase();
    QApplication::processEvents();
    TqTable* source = wordTable(1);
    VtlGlobals::CopyInfo.Source = source;
    f.Tab->customMenuRequested(f.Cell(1));
    ASSERT_FALSE(f.Shell.Shown.isEmpty());
    const QStringList& menu = f.Shell.Shown.last();
    // Either state is accepted: what counts is that a filtered table has the entry at all.
    EXPECT_TRUE(menu.contains("Clear Filter (off)") || menu.contains("Clear Filter"))
        << menu.join('|').toStdString();
    EXPECT_FALSE(menu.contains("Paste"));
    EXPECT_FALSE(menu.contains("Replace Selection Color"));
    // The global pointer is reset before the table is released, so that it does not dangle.
    VtlGlobals::CopyInfo.Source = nullptr;
    source->Release();
}

TEST(Gestures, MarkTheRowsInViewOfAFilteredTable)
{
    Fixture f(20);
    TqTable& table = *f.Tab->RecordTable();
    // Rows 10 to 19 of the table become rows 0 to 9 of the view. The marks must be cleared after
    // filtering, or the drag would start on a marked row and deselect.
    table.SelRangeSet(10, 19, true, 1);
    table.Selected2Filter();
    table.ClearSelections();
    f.Tab->RecalculateBase();
    QApplication::processEvents();
    f.Drag(1, 3, true);
    EXPECT_EQ("1-3", f.Marks());
    ASSERT_FALSE(f.Shell.StatusBar.isEmpty());
    // The last step of the drag covers view rows 2 and 3, reported from 1 as 3 and 4. The numbers
    // are positions in the filtered view, not rows 12 and 13 of the full table.
    EXPECT_EQ("Selected range from 3 to 4", f.Shell.StatusBar.last());
    f.Click(5);
    // End stops at view row 9, the last one the filter lets through; row 4 stays unmarked between
    // the two runs.
    f.Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ("1-3 5-9", f.Marks());
}
