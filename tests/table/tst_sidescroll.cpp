// The columns stay where the user scrolled them: moving the current row by
// a click, a key, the go-to box, a search or a jump never scrolls the view
// sideways; only Left and Right bring a column out of view into it.
#include "ComActionId.h"
#include "Fields.h"
#include "PrefData.h"
#include "ScriptedShell.h"
#include "TabQuickSearch.h"
#include "TabTable.h"
#include "TabTableModel.h"
#include "TabTableView.h"
#include "TabToolBars.h"
#include "TqTable.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace
{
constexpr int Rows = 400;
constexpr int TextColumn = 4;
constexpr int TextWidth = 1600; // far wider than the view

// TEXT "row <i>" and a long tail, so the column is worth its width.
TqTable* longTextTable()
{
    auto* table = new TqTable("/data/wide.tq", "wide", prefTqTable);
    for (int i = 0; i < Rows; ++i)
    {
        TqdRecord* r = table->NewRecord();
        const std::string text = "row " + std::to_string(i) + " " + std::string(200, 'x');
        const char* strings[TQFLD_Nums] = {"", "", "", "", "", "", "", "", "", ""};
        strings[TQFLD_TEXT] = text.c_str();
        r->SetTextValues(strings, nullptr);
        r->ProcessLine4Client(false);
    }
    table->BookmarkSet(300, true);
    return table;
}

// A shown tab of Time, Seq#, PID, thread name and a wide TEXT column, in a
// view narrower than its columns.
struct WideFixture
{
    WideFixture()
    {
        // the history as the settings store loads it on a first start
        PrefGlobal::SearchHistory = {SearchHistStruct()};
        PrefTable prefs = PrefGlobal::ParamsTabTable;
        const int fields[] = {FIELD_TIME, FIELD_SEQ, FIELD_PID, FIELD_TNAME, FIELD_TEXT};
        prefs.Fields.Count = 5;
        for (int i = 0; i < 5; ++i)
            prefs.Fields.Field[i] = fields[i];
        for (bool& on : prefs.Jumps)
            on = false;
        prefs.Jumps[JUMP_BOOKMARKS] = true;
        Tab.reset(new TabTable(longTextTable(), &prefs, nullptr));
        Tab->PostConstruct();
        for (int command : {MatchCaseCommand, SelectCommand, HighlightMatchesCommand, PinPhraseCommand})
            if (QAction* action = Tab->Action(command)) action->setCheckable(true);
        Tab->resize(600, 400);
        Tab->show();
        View = Tab->TableView();
        QApplication::processEvents();
        View->setColumnWidth(TextColumn, TextWidth);
        QApplication::processEvents();
    }
    QScrollBar* Columns() const { return View->horizontalScrollBar(); }
    QPoint TextCell(int row) const
    {
        return QPoint(View->columnViewportPosition(TextColumn) + 30, View->rowViewportPosition(row) + 5);
    }
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers mods)
    {
        QMouseEvent event(type, at, View->viewport()->mapToGlobal(at), button, held, mods);
        QApplication::sendEvent(View->viewport(), &event);
    }
    // A click on a TEXT cell, and the toolkit's scroll to a clicked cell
    // run. The toolkit puts that scroll off by a timer of the view's own, a
    // double-click interval and 100 ms, to tell a click from a double
    // click: the wait ends once that timer has fired and is gone, however
    // late the machine runs it.
    void ClickText(int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QPoint at = TextCell(row);
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, mods);
        Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, mods);
        const int delayedScroll = DelayedScrollTimer();
        ASSERT_NE(delayedScroll, 0) << "the click left no scroll to come";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !HasTimer(delayedScroll); }, 60000))
            << "the toolkit's delayed scroll never ran";
    }
    // The view's timer of the delayed scroll to a clicked cell, 0 when none
    // runs.
    int DelayedScrollTimer() const
    {
        const int interval = QApplication::doubleClickInterval() + 100;
        for (const QAbstractEventDispatcher::TimerInfo& timer :
             QAbstractEventDispatcher::instance()->registeredTimers(View))
            if (timer.interval == interval) return timer.timerId;
        return 0;
    }
    bool HasTimer(int id) const
    {
        const QList<QAbstractEventDispatcher::TimerInfo> timers =
            QAbstractEventDispatcher::instance()->registeredTimers(View);
        return std::any_of(timers.cbegin(), timers.cend(),
                           [id](const QAbstractEventDispatcher::TimerInfo& timer)
                           { return timer.timerId == id; });
    }
    // The current cell in the TEXT column (as after a click there) with
    // the columns scrolled to `scroll`.
    void StandInText(int row, int scroll)
    {
        View->setCurrentIndex(Tab->TableModel()->index(row, TextColumn));
        QApplication::processEvents();
        Columns()->setValue(scroll);
        QApplication::processEvents();
    }

    ScriptedShell Shell;
    std::unique_ptr<TabTable> Tab;
    TabTableView* View = nullptr;
};

struct RowMove
{
    const char* Name;
    std::function<void(WideFixture&)> Move;
    int ExpectedRow;
};

// A double-click interval of 10 ms for one test, the program's own given
// back however the test ends.
struct ShortDoubleClick
{
    ShortDoubleClick() { QApplication::setDoubleClickInterval(10); }
    ~ShortDoubleClick() { QApplication::setDoubleClickInterval(Saved); }
    ShortDoubleClick(const ShortDoubleClick&) = delete;
    ShortDoubleClick& operator=(const ShortDoubleClick&) = delete;
    const int Saved = QApplication::doubleClickInterval();
};

void key(WideFixture& f, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(f.View, k, mods);
    QApplication::processEvents();
}
} // namespace

// With the columns at their start and scrolled into the middle of the
// Seq# column, every road that moves the current row leaves the horizontal
// scroll bar where it was, and the row it reached in view.
TEST(SideScroll, MovingTheCurrentRowKeepsTheColumnsWhereTheyAre)
{
    const ShortDoubleClick shortDoubleClick; // the delayed scroll comes 110 ms after a press
    WideFixture f;
    ASSERT_GT(f.Columns()->maximum(), 200) << "the view must be narrower than its columns";
    const int start = 150;

    const RowMove moves[] = {
        {"click", [](WideFixture& g) { g.ClickText(12); }, 12},
        {"Shift+click", [](WideFixture& g) { g.ClickText(15, Qt::ShiftModifier); }, 15},
        {"Down", [](WideFixture& g) { key(g, Qt::Key_Down); }, 11},
        {"Up", [](WideFixture& g) { key(g, Qt::Key_Up); }, 9},
        {"Shift+Down", [](WideFixture& g) { key(g, Qt::Key_Down, Qt::ShiftModifier); }, 11},
        {"Page Down", [](WideFixture& g) { key(g, Qt::Key_PageDown); }, -1},
        {"Page Up", [](WideFixture& g) { key(g, Qt::Key_PageUp); }, 0},
        {"End", [](WideFixture& g) { key(g, Qt::Key_End); }, Rows - 1},
        {"Home", [](WideFixture& g) { key(g, Qt::Key_Home); }, 0},
        {"Insert", [](WideFixture& g) { key(g, Qt::Key_Insert); }, 11},
        {"go-to box (Ctrl+G)", [](WideFixture& g) { g.Tab->ToolBars().GoToTextEdited("250"); }, 249},
        {"Find",
         [](WideFixture& g)
         {
             g.Tab->ToolBars().FindBox()->setEditText("row 377 ");
             g.Tab->FindTextEdited("row 377 ");
             g.Tab->FindNext();
         },
         377},
        {"next bookmark", [](WideFixture& g) { g.Tab->MakeNextStopPos(JUMP_BOOKMARKS); }, 300},
        {"jump to the end", [](WideFixture& g) { g.Tab->JumpToEnd(); }, Rows - 1},
    };
    for (int scroll : {0, start})
    {
        for (const RowMove& move : moves)
        {
            SCOPED_TRACE(std::string(move.Name) + ", columns scrolled to " + std::to_string(scroll));
            f.Tab->SetCurrentPosition(0);
            f.StandInText(10, scroll);
            ASSERT_EQ(f.Columns()->value(), scroll);
            ASSERT_NO_FATAL_FAILURE(move.Move(f));
            QApplication::processEvents();
            EXPECT_EQ(f.Columns()->value(), scroll);
            const int row = f.View->currentIndex().row();
            if (move.ExpectedRow >= 0)
            {
                EXPECT_EQ(row, move.ExpectedRow);
            }
            EXPECT_NE(row, 10) << "the row did not move";
            // the row reached is wholly in view
            EXPECT_GE(row, f.View->FirstVisibleRow());
            EXPECT_LT(row, f.View->FirstVisibleRow() + f.View->RowsPerPage());
        }
    }
}

// Left and Right scroll to a column out of view, and only then.
TEST(SideScroll, LeftAndRightBringAColumnOutOfViewIntoIt)
{
    WideFixture f;
    QHeaderView* header = f.View->horizontalHeader();
    const int textStart = header->sectionPosition(TextColumn);
    ASSERT_GT(textStart + 40, f.View->viewport()->width() / 2);

    // from the thread-name column at the start, Right moves into TEXT, which
    // is wider than the view: it shows from its start
    f.View->setCurrentIndex(f.Tab->TableModel()->index(5, TextColumn - 1));
    f.Columns()->setValue(0);
    QApplication::processEvents();
    key(f, Qt::Key_Right);
    EXPECT_EQ(f.View->currentIndex().column(), TextColumn);
    EXPECT_EQ(f.Columns()->value(), std::min(textStart, f.Columns()->maximum()));

    // Left back to a column wholly out of view on the left scrolls to it
    key(f, Qt::Key_Left);
    EXPECT_EQ(f.View->currentIndex().column(), TextColumn - 1);
    EXPECT_EQ(f.Columns()->value(), header->sectionPosition(TextColumn - 1));

    // a column already in view moves nothing
    f.Columns()->setValue(0);
    QApplication::processEvents();
    f.View->setCurrentIndex(f.Tab->TableModel()->index(5, 1));
    QApplication::processEvents();
    key(f, Qt::Key_Left);
    EXPECT_EQ(f.View->currentIndex().column(), 0);
    EXPECT_EQ(f.Columns()->value(), 0);

    // Right at the last column moves nothing and leaves no column move
    // behind for the next row move
    f.StandInText(5, 300);
    key(f, Qt::Key_Right);
    EXPECT_EQ(f.Columns()->value(), 300);
    key(f, Qt::Key_Down);
    EXPECT_EQ(f.Columns()->value(), 300);
}
