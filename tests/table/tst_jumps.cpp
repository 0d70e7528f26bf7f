// Jumps between stop points, and Navigate Back.
#include "ComActionId.h"
#include "Fields.h"
#include "TabTestPeer.h"
#include "PrefData.h"
#include "ScriptLogicalExpParser.h"
#include "ScriptedShell.h"
#include "TabPins.h"
#include "TabTable.h"
#include "TqTable.h"
#include "TqTableBkmark.h"

#include <QAction>
#include <QComboBox>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// 120 records of LEVEL 1 without error, TEXT "row <i>".
TqTable* quietTable(int n = 120)
{
    // The texts make the matches easy to foresee: "row 7" is found in row 7 and in rows 70 to 79,
    // and nowhere else in the 120 rows.
    auto* table = new TqTable("/data/jumps.tq", "jumps", prefTqTable);
    for (int i = 0; i < n; ++i)
    {
        TqdRecord* r = table->NewRecord();
        const std::string t = "row " + std::to_string(i);
        const char* strings[TQFLD_Nums] = {"", "", "", "", "", "", "", "", "", ""};
        strings[TQFLD_TEXT] = t.c_str();
        r->SetTextValues(strings, nullptr);
        r->ProcessLine4Client(false);
        // Set after the line is processed, so these values stand whatever the processing made of
        // the empty fields. Tests then make a stop by changing one row: Level 0 is a warning, -1
        // an error.
        r->Level = 1;
        r->Error = 0;
    }
    return table;
}

struct JumpFixture
{
    // Declared before Tab, so it is built first and destroyed last, and the tab has its shell for
    // its whole life.
    ScriptedShell Shell;
    std::unique_ptr<TabTable> Tab;

    explicit JumpFixture(std::initializer_list<int> kinds)
    {
        // A copy of the defaults with every kind set anew, so a fixture does not depend on the
        // kinds an earlier test left switched on there.
        PrefTable prefs = PrefGlobal::ParamsTabTable;
        for (bool& on : prefs.Jumps)
            on = false;
        for (int kind : kinds)
            prefs.Jumps[kind] = true;
        Tab.reset(new TabTable(quietTable(), &prefs, nullptr));
        Tab->PostConstruct();
        // a new tab starts with the HIGHLIGHT kind off
        for (int kind = 0; kind < JUMP_Nums; ++kind)
            TabTestPeer::ChangeablePrefs(*Tab).Jumps[kind] = prefs.Jumps[kind];
    }
    TqTable& Table() { return *Tab->RecordTable(); }
    // Zero-based, while the messages count from 1: row 60 is reported as row 61.
    int Row() { return Table().Prefs.CurPossition; }
    // An empty string when nothing was reported, so that a comparison fails instead of reading the
    // last entry of an empty list.
    QString LastStatus() { return Shell.StatusBar.isEmpty() ? QString() : Shell.StatusBar.last(); }
    void SetHighlight(bool on)
    {
        QAction* action = Tab->Action(HighlightMatchesCommand);
        // Only a checkable action can be checked, so this comes first.
        action->setCheckable(true);
        action->setChecked(on);
    }
};
} // namespace

// The edge cases of the jumps as one table: set-up, jump, row and message.
TEST(Jumps, StopsAndTheirMessages)
{
    struct Case
    {
        const char* name;
        // The list does not own its numbers. They live as long as the array cases, which is
        // initialised in place; copied into a container, the list would point to numbers that are
        // gone.
        std::initializer_list<int> kinds;
        std::function<void(TqTable&)> setUp;
        int from;
        bool next;
        // With -1 the jump looks for the kinds switched on in the tab. A JUMP_ value looks for
        // that kind alone, even when the tab has none switched on.
        int kind;
        int row;
        QString status;
    };
    // Going back from row 100 meets the bookmark on 60 first and then the selection at its last
    // row, 40. Going forward from 5 meets the selection at its first row, 30.
    const auto selection30to40AndBookmark60 = [](TqTable& t)
    {
        t.SelRangeSet(30, 40, true, 0xFF0000);
        t.BookmarkSet(60, true);
    };
    // The messages are compared letter by letter: a jump back says "selection region", a jump
    // forward "selected region". Without a selection, such a jump ends on the first or last row of
    // the table.
    const Case cases[] = {
        {"a bookmark nearer than the selection",
         {JUMP_SELECTIONS, JUMP_BOOKMARKS},
         selection30to40AndBookmark60,
         100,
         false,
         -1,
         60,
         "Jumped to bookmark at row 61"},
        {"a warning before the bookmark",
         {JUMP_SELECTIONS, JUMP_BOOKMARKS, JUMP_DATA_WARNINGS},
         [&](TqTable& t)
         {
             selection30to40AndBookmark60(t);
             // Row 80 lies between the start and the bookmark and so is met first; the warning on
             // row 50 is too far back to matter.
             t[80].Level = 0;
             t[50].Level = 0;
         },
         100,
         false,
         -1,
         80,
         "Jumped to warning at row 81"},
        {"a warning behind the bookmark waits",
         {JUMP_BOOKMARKS, JUMP_DATA_WARNINGS},
         [&](TqTable& t)
         {
             selection30to40AndBookmark60(t);
             // Seen from row 100, this warning is behind the bookmark on row 60, so the jump stops
             // before it gets there.
             t[50].Level = 0;
         },
         100,
         false,
         -1,
         60,
         "Jumped to bookmark at row 61"},
        {"a data error with code 0",
         {},
         [](TqTable& t) { t[70].Level = -1; },
         10,
         true,
         JUMP_DATA_ERRORS,
         70,
         "Jumped to error 'NoErrors' at row 71"},
        {"a presentation error out of range",
         {JUMP_VIEW_ERRORS},
         [](TqTable& t) { t[20].Error = 9; },
         50,
         false,
         -1,
         20,
         "Jumped to error 'INCORRECT VALUE' at row 21"},
        {"nothing to stop at", {JUMP_BOOKMARKS}, [](TqTable&) {}, 50, false, -1, 50, "No jump"},
        {"no selection: the first row",
         {JUMP_SELECTIONS},
         [](TqTable&) {},
         50,
         false,
         -1,
         0,
         "Jumped to selection region at row 1"},
        {"no selection: the last row",
         {JUMP_SELECTIONS},
         [](TqTable&) {},
         50,
         true,
         -1,
         119,
         "Jumped to selected region at row 120"},
        {"next: the selection's first row",
         {JUMP_SELECTIONS, JUMP_BOOKMARKS},
         selection30to40AndBookmark60,
         5,
         true,
         -1,
         30,
         "Jumped to selected region at row 31"},
        {"next: a bookmark on the boundary names it",
         {JUMP_SELECTIONS, JUMP_BOOKMARKS},
         [](TqTable& t)
         {
             t.SelRangeSet(30, 40, true, 0xFF0000);
             // Both stops are on row 30, so the row would be the same either way and only the
             // message tells which one was named.
             t.BookmarkSet(30, true);
         },
         5,
         true,
         -1,
         30,
         "Jumped to bookmark at row 31"},
        {"selections by command",
         {},
         selection30to40AndBookmark60,
         100,
         false,
         JUMP_SELECTIONS,
         40,
         "Jumped to selection region at row 41"},
        {"bookmarks by command",
         {},
         selection30to40AndBookmark60,
         100,
         false,
         JUMP_BOOKMARKS,
         60,
         "Jumped to bookmark at row 61"},
    };
    for (const Case& c : cases)
    {
        // A new tab and table for each case, so no stop or message is left over from the one
        // before.
        JumpFixture f(c.kinds);
        c.setUp(f.Table());
        f.Tab->SetCurrentPosition(c.from);
        if (c.next)
            f.Tab->MakeNextStopPos(c.kind);
        else
            f.Tab->MakePrevStopPos(c.kind);
        EXPECT_EQ(f.Row(), c.row) << c.name;
        EXPECT_EQ(f.LastStatus(), c.status) << c.name;
    }
}

TEST(Jumps, NothingChosenOrNoHighlight)
{
    JumpFixture f({});
    f.Tab->SetCurrentPosition(10);
    f.Tab->JumpToNextStopPos();
    // With no kind switched on the jump shows a warning box and leaves the row alone; it does not
    // fall back on some default kind.
    EXPECT_EQ(f.Shell.Boxes, QStringList{"W:Please check on one of jump conditions"});
    EXPECT_EQ(f.Row(), 10);

    // "Next Highlight" needs the highlight on and a pinned phrase
    f.SetHighlight(false);
    f.Tab->MakeNextStopPos(JUMP_HIGHLIGHT);
    EXPECT_EQ(f.LastStatus(), "No highlight to jump");
    f.SetHighlight(true);
    f.Tab->MakeNextStopPos(JUMP_HIGHLIGHT);
    // The highlight is on now, but no phrase is pinned, so the answer is the same.
    EXPECT_EQ(f.LastStatus(), "No highlight to jump");
    EXPECT_EQ(f.Row(), 10);
}

TEST(Jumps, HighlightedRowsOfPinnedPhrases)
{
    JumpFixture f({});
    f.SetHighlight(true);
    // Counted by shares: the test starts with one, and SetExpr adds the phrase's own.
    auto* expr = new ScriptLogicalExpParser();
    ASSERT_EQ(expr->Construct("row 7", true, true), 1);
    f.Tab->Pins().Phrases().Append("row 7", Qt::red, 0, true);
    // The index is the phrase's place in the list, so the phrase has to be appended first.
    f.Tab->Pins().Phrases().SetExpr(0, expr);
    expr->Release(); // the phrase holds its own share
    f.Tab->SetCurrentPosition(10);
    f.Tab->MakeNextStopPos(JUMP_HIGHLIGHT);
    // From row 10 the next match of "row 7" is row 70. Going back from there, rows 69 to 8 do not
    // match and the jump ends on row 7.
    EXPECT_EQ(f.Row(), 70);
    EXPECT_EQ(f.LastStatus(), "Jumped to highlight on condition 'row 7' at row 71");
    f.Tab->MakePrevStopPos(JUMP_HIGHLIGHT);
    EXPECT_EQ(f.Row(), 7);
}

TEST(Jumps, AnInconsistentRangeListMovesNowhere)
{
    JumpFixture f({JUMP_SELECTIONS});
    f.Table().SelRangeSet(0, 9, true, 0xFF0000);
    f.Tab->SetCurrentPosition(5);
    // Breaks the list on purpose: the range set above covers rows 0 to 9, but the current row no
    // longer points to it.
    f.Table()[5].Range = nullptr; // row 4's range claims row 5
    f.Tab->JumpToPrevStopPos();
    EXPECT_EQ(f.Row(), 5);
    // Stops the test here if nothing was logged, since the next line reads the last entry.
    ASSERT_FALSE(f.Shell.SystemLog.isEmpty());
    EXPECT_TRUE(f.Shell.SystemLog.last().contains("inconsisten")) << f.Shell.SystemLog.last().toStdString();
    EXPECT_EQ(f.LastStatus(), "No jump");
}

TEST(Jumps, EmptyTableAndNoCurrentRow)
{
    ScriptedShell shell;
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    std::unique_ptr<TabTable> empty(new TabTable(quietTable(0), &prefs, nullptr));
    empty->PostConstruct();
    empty->JumpToNextStopPos();
    empty->JumpToPrevStopPos();
    empty->JumpBack();
    // An empty table has no current row, which is -1, and none of the three jumps may change that.
    EXPECT_EQ(empty->RecordTable()->Prefs.CurPossition, -1);

    JumpFixture f({JUMP_DATA_WARNINGS});
    f.Table()[3].Level = 0;
    // Written straight into the table's settings to get a table with rows but no current one.
    f.Table().Prefs.CurPossition = -1;
    f.Tab->JumpToPrevStopPos();
    EXPECT_EQ(f.LastStatus(), "No jump");
    f.Tab->JumpToNextStopPos();
    // From -1 the search forward starts at the first row. Backward there is nothing before it,
    // hence "No jump" above.
    EXPECT_EQ(f.Row(), 3);
}

TEST(Jumps, NavigateBack)
{
    JumpFixture f({});
    // The last entry, 12, is passed over: the first step back goes to 9 and the second to 5. The
    // third finds no earlier row, stays on 5 and leaves the list empty.
    f.Tab->SetJumpBackRows({5, 9, 12});
    f.Tab->JumpBack();
    EXPECT_EQ(f.Row(), 9);
    f.Tab->JumpBack();
    EXPECT_EQ(f.Row(), 5);
    f.Tab->JumpBack();
    EXPECT_EQ(f.Row(), 5);
    EXPECT_TRUE(f.Tab->JumpBackRows().isEmpty());
}

// Shift selects from the start to the row before the stop; backwards only
// when a command ran the jump.
TEST(Jumps, ShiftSelectsTheRowsPassed)
{
    JumpFixture f({JUMP_DATA_WARNINGS});
    f.Table()[15].Level = 0;
    f.Table()[4].Level = 0;
    // The shell supplies the state of the keyboard, so no key has to be pressed.
    f.Shell.Modifiers = Qt::ShiftModifier;
    f.Tab->SetCurrentPosition(10);
    f.Tab->JumpToNextStopPos();
    EXPECT_EQ(f.Row(), 15);
    EXPECT_EQ(f.Table().NumSelected, 5); // rows 10 to 14
    EXPECT_NE(f.Table()[10].Range, nullptr);
    EXPECT_EQ(f.Table()[15].Range, nullptr);

    // Removes the five rows selected by the first jump, so the counts below start from 0.
    f.Table().ClearSelections();
    f.Tab->SetCurrentPosition(10);
    f.Tab->JumpToPrevStopPos(); // a direct call
    EXPECT_EQ(f.Row(), 4);
    EXPECT_EQ(f.Table().NumSelected, 0);
    f.Tab->SetCurrentPosition(10);
    // The same jump run as a command: 10 - 4 = 6 rows are selected, with the start row among them
    // and the stop on row 4 left out.
    f.Tab->Action(PreviousStopPointCommand)->trigger(); // "Previous Stop-point"
    EXPECT_EQ(f.Row(), 4);
    EXPECT_EQ(f.Table().NumSelected, 6); // rows 10 down to 5
    EXPECT_EQ(f.Table()[4].Range, nullptr);
}

// The quick search's rows and, where it does not match, the pinned phrases.
TEST(Jumps, HighlightOnConditionThenPins)
{
    JumpFixture f({JUMP_HIGHLIGHT});
    f.SetHighlight(true);
    auto* expr = new ScriptLogicalExpParser();
    ASSERT_EQ(expr->Construct("row 7", true, true), 1);
    f.Tab->Pins().Phrases().Append("row 7", Qt::red, 0, true);
    f.Tab->Pins().Phrases().SetExpr(0, expr);
    expr->Release();
    f.Tab->ToolBars().FindBox()->setEditText("row 3");
    // Calls the handler for an edited text directly, with the same text as the box shows.
    f.Tab->FindTextEdited("row 3");
    f.Tab->SetCurrentPosition(31);
    f.Tab->JumpToNextStopPos();
    // "row 3" matches row 3 and rows 30 to 39, so from row 31 the next one is row 32, reported as
    // 33.
    EXPECT_EQ(f.LastStatus(), "Jumped to highlight on condition 'row 3' at row 33");
    f.Tab->SetCurrentPosition(40);
    f.Tab->JumpToNextStopPos();
    // After row 40 no text contains "row 3", and the pinned "row 7" gives the stop on row 70.
    EXPECT_EQ(f.LastStatus(), "Jumped to highlight on condition 'row 7' at row 71");
}

// A toggled kind changes the tab, the defaults of new tabs and an open
// graph tab, not the tabs already open.
TEST(Jumps, KindTogglesReachTheDefaultsAndTheGraph)
{
    JumpFixture f({JUMP_BOOKMARKS});
    // A tab that is open but not linked to the first; it shows below that a toggle does not reach
    // it.
    JumpFixture other({JUMP_BOOKMARKS});
    JumpFixture graph({});
    TabTestPeer::SetGraphRole(*f.Tab, 2);
    f.Tab->LinkGraph(graph.Tab.get(), nullptr);
    ASSERT_NE(f.Tab->ToolBars().JumpAction(JUMP_BOOKMARKS), nullptr);
    f.Tab->ToolBars().JumpAction(JUMP_BOOKMARKS)->setChecked(false);
    // Triggering a checkable action flips it, so it is unchecked first to end up checked.
    f.Tab->ToolBars().JumpAction(JUMP_BOOKMARKS)->trigger(); // the user's click: checked again
    f.Tab->ToolBars().JumpAction(JUMP_DATA_ERRORS)->setChecked(true);
    // Called by hand, because setChecked on the line above does not emit the triggered signal.
    f.Tab->JumpsTriggered();
    EXPECT_TRUE(f.Tab->ViewPrefs().Jumps[JUMP_DATA_ERRORS]);
    EXPECT_TRUE(PrefGlobal::ParamsTabTable.Jumps[JUMP_DATA_ERRORS]);
    EXPECT_TRUE(graph.Tab->ViewPrefs().Jumps[JUMP_DATA_ERRORS]);
    EXPECT_FALSE(other.Tab->ViewPrefs().Jumps[JUMP_DATA_ERRORS]);

    // The outline buttons are a second set with the same JUMP_ numbers, stored apart from the
    // jumps but passed on to the defaults and the graph in the same way.
    f.Tab->ToolBars().OutlineAction(JUMP_VIEW_ERRORS)->setChecked(true);
    f.Tab->OutlineTriggered();
    EXPECT_TRUE(f.Tab->ViewPrefs().Outline[JUMP_VIEW_ERRORS]);
    EXPECT_TRUE(PrefGlobal::ParamsTabTable.Outline[JUMP_VIEW_ERRORS]);
    EXPECT_TRUE(graph.Tab->ViewPrefs().Outline[JUMP_VIEW_ERRORS]);
    // Undone before the end of the test: the graph's fixture is declared later and so destroyed
    // first, and the link must not outlast it.
    TabTestPeer::SetGraphRole(*f.Tab, 0);
    f.Tab->LinkGraph(nullptr, nullptr);
}
