// The table view library: scripts run in-process against table tabs in a
// host window, checked by their printed lines, their errors and the tabs'
// state afterwards.
#include "TabOutlinePane.h"
#include "TabSidePanes.h"
#include "ViewFixture.h"

#include "CodeParser.h"
#include "PinnedList.h"
#include "ScriptLibsFixture.h"
#include "ScriptTqView.h"
#include "TabPins.h"
#include "TabQuickSearch.h"
#include "TqTableSearch.h"
#include "TqdRecord.h"
#include "VtlGlobals.h"

#include <QAction>
#include <QDockWidget>
#include <QTimer>

#include <string>
#include <vector>

using namespace viewtest;

namespace
{

// The handler prelude of most scripts.
std::string onCurrent(const std::string& body)
{
    return "var h = tqtable.get_cur_table();\n" + body;
}

// Opens a fresh table of 20 rows titled "doc" for each test and makes it the tab that
// get_cur_table answers.
class ViewTest : public ViewFixture
{
protected:
    TabTable* Tab = nullptr;
    void SetUp() override
    {
        ViewFixture::SetUp();
        Tab = Open(Generate("doc.tq", 20));
        ASSERT_NE(nullptr, Tab);
        // Opening a file writes lines of its own to the System Log, which would otherwise stand in
        // front of the script's output.
        Shell.SystemLog.clear();
    }
    // Counts from 0, while row arguments in scripts count from 1: after set_current_rec(h, 6) this
    // is 5.
    int Current() const { return Tab->RecordTable()->Prefs.CurPossition; }
};

} // namespace

TEST_F(ViewTest, TheHandlerChoosesTheLibrary)
{
    // h comes from get_cur_table and l from get_cur_table_ll, two handlers of one table. The
    // handler passed decides which library's function is called: current_row exists for h alone
    // and get_cur_row for l alone.
    const ScriptCase cases[] = {
        {"var l = tqtable.get_cur_table_ll(); print(tqtable.size(h)); print(tqtable.size(l));",
         "20|20|# completed"},
        {"tqtable.set_current_rec(h, 6); print(tqtable.current_row(h));", "5|# completed"},
        {"var l = tqtable.get_cur_table_ll(); tqtable.set_current_rec(l, 3); print(tqtable.get_cur_row(l));",
         "2|# completed"},
        // the other library does not know the name
        {"print(tqtable.get_cur_row(h));",
         "# error: Error: Unknown function call tqtable.get_cur_row, Line: 2"},
        {"print(tqtable.current_row(tqtable.get_cur_table_ll()));",
         "# error: Error: Unknown function call tqtable.current_row, Line: 2"},
    };
    for (const ScriptCase& c : cases)
        EXPECT_EQ(c.Expected, Run(onCurrent(c.Script))) << c.Script;
}

TEST_F(ViewTest, PrintWritesOneSystemLogLineWithoutIdentStmt)
{
    // The word is taken out together with one blank: two blanks behind it leave one, which gives
    // "a b".
    EXPECT_EQ("x|a b|# completed", Run("gui.print('IDENT_STMT x'); gui.print('aIDENT_STMT  b');"));
    EXPECT_EQ("Grüße ✓|# completed", Run("gui.print('Grüße ✓');"));
}

TEST_F(ViewTest, LookupsFindTheNewestTabOfAName)
{
    // A second file of the same name in another folder gets the same title. Its 7 rows against the
    // first one's 20 tell which tab a lookup found.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Dir.Path) + "/b"));
    ASSERT_EQ(std::string("doc"), Tab->RecordTable()->Title());
    TabTable* second = Open(Generate("b/doc.tq", 7));
    ASSERT_NE(nullptr, second);
    ASSERT_EQ(std::string("doc"), second->RecordTable()->Title());
    EXPECT_EQ("7|7|# completed", Run("print(tqtable.size(tqtable.get_table('doc')));\n"
                                     "print(tqtable.size(tqtable.get_table_ll('doc')));"));
    EXPECT_EQ("# error: Table not found nothing", Run("tqtable.get_table('nothing');"));
    EXPECT_EQ("# error: Table not found nothing", Run("tqtable.get_table_ll('nothing');"));
    // a panel is no table
    MakeCurrent(Host->TabDockList[0]);
    EXPECT_EQ("# error: Current dock is not a table", Run("tqtable.get_cur_table();"));
    EXPECT_EQ("# error: Current dock is not a table", Run("tqtable.get_cur_table_ll();"));
}

TEST_F(ViewTest, OnlyThePanelsOpenFindNoTable)
{
    // Tab dangles from here on, so the body must not use it again. The events are flushed before
    // the list of docks is counted, which then holds the two panels.
    delete Tab;
    flushEvents();
    ASSERT_EQ(2, Host->TabDockList.size());
    EXPECT_EQ("# error: Table not found doc", Run("tqtable.get_table('doc');"));
}

TEST_F(ViewTest, RowsOutsideTheTableEndTheRunBeforeAnyChange)
{
    // A current row other than the first one lets the loop see whether a refused call moved it.
    Tab->SetCurrentPosition(3);
    // The large numbers guard against cutting to 32 bits: 4294967298 is 2^32 + 2 and would become
    // the valid row 2, and 1099511627776 is 2^40 and would become 0. The messages must show the
    // full number.
    const ScriptCase cases[] = {
        {"tqtable.set_current_rec(h, 0);", "# error: Row number 0 out of range 1..20"},
        {"tqtable.set_current_rec(h, -1);", "# error: Row number -1 out of range 1..20"},
        {"tqtable.set_current_rec(h, 21);", "# error: Row number 21 out of range 1..20"},
        {"tqtable.set_current_rec(h, 1099511627776);",
         "# error: Row number 1099511627776 out of range 1..20"},
        {"tqtable.select(h, 2, 4294967298);", "# error: Row number 4294967298 out of range 1..20"},
        {"tqtable.select(h, 0, 3);", "# error: Row number 0 out of range 1..20"},
        {"tqtable.get_record(h, 21);", "# error: Row number 21 out of range 1..20"},
        {"tqtable.paste_to_row(h, 21);", "# error: Row number 21 out of range 1..20"},
    };
    for (const ScriptCase& c : cases)
    {
        EXPECT_EQ(c.Expected, Run(onCurrent(c.Script))) << c.Script;
        EXPECT_EQ(3, Current()) << c.Script;
        EXPECT_EQ(0, Tab->RecordTable()->NumSelected) << c.Script;
        EXPECT_EQ(20, Tab->RecordTable()->Size) << c.Script;
    }
}

TEST_F(ViewTest, AStaleCurrentRowIsRefused)
{
    // Written straight into the preferences, since 25 is no row of this table. The message counts
    // from 1 and so names row 26.
    Tab->RecordTable()->Prefs.CurPossition = 25;
    for (const char* script :
         {"tqtable.bookmark(h);", "tqtable.clear_bookmark(h);", "tqtable.get_cur_record(h);"})
        EXPECT_EQ("# error: Row number 26 out of range 1..20", Run(onCurrent(script))) << script;
    EXPECT_EQ(nullptr, Tab->RecordTable()->Bkmarks.First);
}

TEST_F(ViewTest, CurrentRowAndRecords)
{
    // set_current_rec and current_row answer the row counted from 0, so row 5 gives 4, while
    // get_index answers 5. get_record with -999 leads to the same record as get_cur_record.
    EXPECT_EQ("4|4|5|5|# completed", Run(onCurrent("print(tqtable.set_current_rec(h, 5));\n"
                                                   "print(tqtable.current_row(h));\n"
                                                   "print(tqrow.get_index(tqtable.get_cur_record(h)));\n"
                                                   "print(tqrow.get_index(tqtable.get_record(h, -999)));")));
    EXPECT_EQ(4, Current());
    // Index 7 here is the record the script asks for as row 8.
    const std::string text = (*Tab->RecordTable())[7].DisplayString(FIELD_TEXT);
    EXPECT_EQ(text + "|# completed",
              Run(onCurrent("print(tqrow.get_value(tqtable.get_record(h, 8), TEXT));")));
}

TEST_F(ViewTest, SelectionsAndBookmarksFollowTheTab)
{
    // Both ends belong to the range, so 2 to 4 selects three rows. The 0 is the answer of select
    // itself, not a count.
    EXPECT_EQ("0|3|# completed",
              Run(onCurrent("print(tqtable.select(h, 2, 4)); print(tqtable.selected_count(h));")));
    EXPECT_EQ(3, Tab->RecordTable()->NumSelected);
    EXPECT_EQ(3, Tab->SelectedCount());
    EXPECT_EQ("0|# completed", Run(onCurrent("tqtable.clear_select(h); print(tqtable.selected_count(h));")));
    EXPECT_EQ(0, Tab->RecordTable()->NumSelected);
    EXPECT_EQ("Selected 0 rows", LastStatus());

    // The answer tells whether something changed: the second bookmark on the same row gives 0, and
    // so does clearing one that is already gone.
    EXPECT_EQ("1|0|1|0|# completed",
              Run(onCurrent("tqtable.set_current_rec(h, 6);\n"
                            "print(tqtable.bookmark(h)); print(tqtable.bookmark(h));\n"
                            "print(tqtable.clear_bookmark(h)); print(tqtable.clear_bookmark(h));")));
    EXPECT_EQ(nullptr, Tab->RecordTable()->Bkmarks.First);
}

TEST_F(ViewTest, JumpsReportOnTheStatusBar)
{
    // With no bookmark set the jump answers -1 and must leave the current row at 9.
    Tab->SetCurrentPosition(9);
    EXPECT_EQ("-1|# completed", Run(onCurrent("print(tqtable.jump_next_bookmark(h));")));
    EXPECT_EQ("No jump", LastStatus());
    EXPECT_EQ(9, Current());
    // The bookmarks lie on rows 4 and 16 counted from 0. From row 9 the jump back lands on 4, and
    // the jump forward then starts there and lands on 16; the status bar shows that as row 17.
    EXPECT_EQ("4|16|# completed", Run(onCurrent("tqtable.set_current_rec(h, 5); tqtable.bookmark(h);\n"
                                                "tqtable.set_current_rec(h, 17); tqtable.bookmark(h);\n"
                                                "tqtable.set_current_rec(h, 10);\n"
                                                "print(tqtable.jump_prev_bookmark(h));\n"
                                                "print(tqtable.jump_next_bookmark(h));")));
    EXPECT_EQ(" at row 17", LastStatus());
    EXPECT_EQ(16, Current());
    // The jump starts on row 1 and stops at the first selected row, which the script is given as 7
    // and the status bar shows as 8.
    EXPECT_EQ("7|# completed", Run(onCurrent("tqtable.select(h, 8, 9); tqtable.set_current_rec(h, 2);\n"
                                             "print(tqtable.jump_next_selection(h));")));
    EXPECT_EQ(" at row 8", LastStatus());
}

namespace
{

// The rows whose record has a negative level (d) or an error code (p).
std::vector<int> errorRows(const TqTable& table, bool level)
{
    // Collected in ascending order, so front and back are the first and last error rows of the
    // table.
    std::vector<int> rows;
    for (int row = 0; row < table.Size; ++row)
    {
        const TqdRecord& record = table[row];
        if (level ? record.Level < 0 : record.Error != 0) rows.push_back(row);
    }
    return rows;
}

} // namespace

// A jump that finds nothing reports it and keeps the current row, at the
// view level as at the data level.
TEST_F(ViewTest, ErrorJumpsFindTheirRowsOrKeepTheCurrentOne)
{
    TabTable* errors = Open(Generate("errors.tq", 200, "errors"));
    ASSERT_NE(nullptr, errors);
    TqTable& table = *errors->RecordTable();
    // the generator writes record errors; level errors are made here
    ASSERT_GT(table.Size, 50);
    // Row 0 puts one hit on the starting row itself. The size check above keeps the three rows
    // apart and in order: even with 51 rows the last one is 46, behind 37.
    for (int row : {0, 37, table.Size - 5})
        table[row].Level = -2;
    for (bool level : {true, false})
    {
        const std::vector<int> rows = errorRows(table, level);
        // Two rows are needed because the second one is read below when the first is row 0.
        ASSERT_GE(rows.size(), 2u) << level;
        const std::string kind = level ? "d" : "p";
        const int first = rows.front();
        const int last = rows.back();
        errors->SetCurrentPosition(0);
        // A jump looks behind the current row, so a hit on row 0 is passed over. For level errors
        // at 0 and 37 the expected row is 37.
        const int expectedNext = first > 0 ? first : rows[1];
        EXPECT_EQ(std::to_string(expectedNext) + "|# completed",
                  Run(onCurrent("print(tqtable.jump_next_" + kind + "_error(h));")));
        EXPECT_EQ(QStringLiteral(" at row %1").arg(expectedNext + 1), LastStatus());
        // No error lies behind the last one, so both jumps must answer -1 and stay there.
        errors->SetCurrentPosition(last);
        // The suffix chooses the handler: an empty one gives the view's get_cur_table, "_ll" the
        // data-level one.
        for (const char* level2 : {"", "_ll"})
        {
            EXPECT_EQ("-1|# completed", Run("var h = tqtable.get_cur_table" + std::string(level2) +
                                            "();\nprint(tqtable.jump_next_" + kind + "_error(h));"));
            EXPECT_EQ(last, table.Prefs.CurPossition);
        }
        EXPECT_EQ("No jump", LastStatus());
    }
}

TEST_F(ViewTest, SearchFindAndFilter)
{
    TqTable& table = *Tab->RecordTable();
    const std::string word = (*Tab->RecordTable())[5].DisplayString(FIELD_TEXT);
    ASSERT_FALSE(word.empty());
    // The value stands in double quotes because the script puts the whole expression in single
    // ones.
    const std::string text = "TEXT == \"" + word + "\"";
    EXPECT_EQ("# error: Search expression in not ready", Run(onCurrent("tqtable.filter(h);")));
    EXPECT_EQ("1|# completed", Run(onCurrent("print(tqtable.set_expression(h, '" + text + "', 4));")));
    EXPECT_EQ(QString::fromStdString(text), Tab->QuickSearch().QuickSearchText());
    EXPECT_EQ(TqTableSearch::STATE_EXPRESSION, TableSearchOf(table).SearchState);
    Tab->SetCurrentPosition(0);
    // The search starts behind row 0, so this holds as long as rows 1 to 4 do not have the same
    // text as row 5.
    EXPECT_EQ("5|# completed", Run(onCurrent("print(tqtable.find_next(h));")));
    EXPECT_EQ(5, Current());

    // The text may occur more than once, so the expected count is taken from the table itself.
    int matches = 0;
    for (int row = 0; row < table.Size; ++row)
        matches += table[row].DisplayString(FIELD_TEXT) == word;
    // A filter that matches all 20 rows is not kept, and the checks of FilterOn below would then
    // fail.
    ASSERT_LT(matches, 20);
    // Marks a row before filtering; NumSelected must be 0 afterwards, as setting the filter drops
    // the selection.
    Tab->Marks().AddOrRemoveRowSelection(0, 1, true, 0);
    EXPECT_EQ(std::to_string(matches) + "|" + std::to_string(matches) + "|# completed",
              Run(onCurrent("print(tqtable.filter(h)); print(tqtable.filtered_count(h));")));
    EXPECT_TRUE(table.FilterOn);
    EXPECT_EQ(0, table.NumSelected);
    EXPECT_EQ(matches, Tab->Marks().ViewRows());
    EXPECT_EQ("# error: Filter is already set", Run(onCurrent("tqtable.filter(h);")));
    EXPECT_EQ("0|0|# completed",
              Run(onCurrent("print(tqtable.clear_filter(h)); print(tqtable.filtered_count(h));")));
    EXPECT_FALSE(table.FilterOn);
    EXPECT_EQ(20, Tab->Marks().ViewRows());
    EXPECT_EQ("# error: Search expression error(((", Run(onCurrent("tqtable.set_expression(h, '(((', 4);")));
}

TEST_F(ViewTest, FilterMatchingEveryRowLeavesNoFilter)
{
    // The call still answers the 20 matching rows, but no filter stays on, so filtered_count is 0.
    // Callers cannot take a positive answer as proof of a filter.
    EXPECT_EQ("20|0|# completed",
              Run(onCurrent("tqtable.set_expression(h, 'LINE >= 0', 4);\n"
                            "print(tqtable.filter(h)); print(tqtable.filtered_count(h));")));
    EXPECT_FALSE(Tab->RecordTable()->FilterOn);
}

TEST_F(ViewTest, PinnedPhrases)
{
    EXPECT_EQ("# error: Current search expression is empty", Run(onCurrent("tqtable.pin_phrase(h);")));
    const uint32_t highlight = Tab->ViewPrefs().ColorHighlight;
    // Pinning the same text again answers 2 and adds no entry. The entry keeps the colour of the
    // first call, although the second one names none.
    EXPECT_EQ("1|2|# completed",
              Run(onCurrent("tqtable.set_expression(h, 'abc', 2);\n"
                            "print(tqtable.pin_phrase(h, 0xFF0000)); print(tqtable.pin_phrase(h));")));
    ASSERT_EQ(1, Tab->Pins().Phrases().size());
    EXPECT_EQ(QStringLiteral("abc"), Tab->Pins().Phrases()[0].Phrase);
    EXPECT_EQ(QColor(0xFF0000), Tab->Pins().Phrases()[0].Color);
    // The colour given for the phrase must not change the tab's own highlight colour.
    EXPECT_EQ(highlight, Tab->ViewPrefs().ColorHighlight);
    // The second call finds no entry 0 any more and answers 0 instead of ending the run.
    EXPECT_EQ("1|0|# completed",
              Run(onCurrent("print(tqtable.unpin_phrase(h, 0)); print(tqtable.unpin_phrase(h, 0));")));
    EXPECT_EQ(0, Tab->Pins().Phrases().size());
}

TEST_F(ViewTest, PinnedExpressionsShareTheTablesExpression)
{
    TqTable& table = *Tab->RecordTable();
    // The same expression pinned twice stays one entry, and the later call's colour and flags win:
    // 5 is the expression mode 4 plus 1 for match case.
    EXPECT_EQ("0|0|# completed",
              Run(onCurrent("print(tqtable.pin_expression_set(h, 0x00FF00, 'LINE > 3', 4));\n"
                            "print(tqtable.pin_expression_set(h, 0x0000FF, 'LINE > 3', 5));")));
    ASSERT_EQ(1, Tab->Pins().Phrases().size());
    // Bound to an entry of the phrase list, so its checks stand before the script that adds
    // another entry.
    const PinnedStruct& pin = Tab->Pins().Phrases()[0];
    EXPECT_EQ(QColor(0x0000FF), pin.Color);
    EXPECT_TRUE(pin.MatchCase);
    EXPECT_EQ(TqTableSearch::STATE_EXPRESSION, pin.Mode);
    EXPECT_EQ(TableSearchOf(table).SearchExpr, pin.Expr);
    EXPECT_EQ("0|# completed", Run(onCurrent("print(tqtable.pin_expression_set(h, 0, 'abc'));")));
    ASSERT_EQ(2, Tab->Pins().Phrases().size());
    // The colour 0 passed for this pin gives the highlight colour of the tab, not black.
    EXPECT_EQ(QColor::fromRgb(Tab->ViewPrefs().ColorHighlight), Tab->Pins().Phrases()[1].Color);
    EXPECT_EQ("0|# completed", Run(onCurrent("print(tqtable.pin_expression_show_all(h));")));
    EXPECT_EQ(QStringLiteral("abc"), Tab->QuickSearch().QuickSearchText());
    ASSERT_GE(PrefGlobal::SearchHistory.size(), 2);
    // The history has the newest search in front, so the expression pinned earlier comes second.
    EXPECT_EQ(QStringLiteral("abc"), PrefGlobal::SearchHistory.front().Text);
    EXPECT_EQ(QStringLiteral("LINE > 3"), PrefGlobal::SearchHistory[1].Text);
}

TEST_F(ViewTest, OutlineAndJumpConditions)
{
    // Any value other than 0 switches a condition on: the 2 in the fifth place must give true for
    // kind 4, just as the 1 does for kind 1.
    EXPECT_EQ("0|0|# completed", Run(onCurrent("print(tqtable.set_outline_conditions(h, 1, 0, 0, 0, 0, 0));\n"
                                               "print(tqtable.set_jump_conditions(h, 0, 1, 0, 0, 2, 0));")));
    for (int kind = 0; kind < JUMP_Nums; ++kind)
    {
        // Kinds whose button is missing or disabled are passed over, so the arguments are compared
        // only where the tab offers the choice.
        if (Tab->ToolBars().OutlineAction(kind) && Tab->ToolBars().OutlineAction(kind)->isEnabled())
        {
            EXPECT_EQ(kind == 0, Tab->ViewPrefs().Outline[kind]) << kind;
        }
        if (Tab->ToolBars().JumpAction(kind) && Tab->ToolBars().JumpAction(kind)->isEnabled())
        {
            EXPECT_EQ(kind == 1 || kind == 4, Tab->ViewPrefs().Jumps[kind]) << kind;
        }
    }
}

TEST_F(ViewTest, OutlineFilter)
{
    // Only the condition for selected rows is on and nothing is selected, so the outline has no
    // rows to filter by.
    EXPECT_EQ("# error: Outline is empty. Filter is not set",
              Run(onCurrent(
                  "tqtable.set_outline_conditions(h, 1, 0, 0, 0, 0, 0);\ntqtable.set_outline_filter(h);")));
    EXPECT_FALSE(Tab->RecordTable()->FilterOn);
    // Switched off first, so that the check below shows that the filter call switches it on again.
    ShellWindow::ImmediateRefresh = false;
    // Rows 4 to 6 are three rows. The conditions set by the run before still hold, and size then
    // answers the rows in view.
    EXPECT_EQ("Table 'doc': Filtered 3 rows|3|3|# completed",
              Run(onCurrent("tqtable.select(h, 4, 6);\n"
                            "print(tqtable.set_outline_filter(h)); print(tqtable.size(h));")));
    EXPECT_TRUE(ShellWindow::ImmediateRefresh);
    EXPECT_TRUE(Tab->RecordTable()->FilterOn);
    EXPECT_EQ("# error: Filter is already set", Run(onCurrent("tqtable.set_outline_filter(h);")));
}

TEST_F(ViewTest, ImmediateRefreshWithoutATableChangesTheFlagOnly)
{
    // A panel is current, so neither call has a table to refresh and the run must still complete.
    MakeCurrent(Host->TabDockList[0]);
    EXPECT_EQ("0|# completed", Run("print(tqtable.set_immediate_refresh(0));"));
    EXPECT_FALSE(ShellWindow::ImmediateRefresh);
    EXPECT_EQ("0|# completed", Run("print(tqtable.set_immediate_refresh(1));"));
    EXPECT_TRUE(ShellWindow::ImmediateRefresh);
}

TEST_F(ViewTest, PanelsAndTheActiveTab)
{
    // The newly opened tab becomes current, so set_active has a real change to make when it brings
    // "doc" back.
    TabTable* other = Open(Generate("other.tq", 5));
    ASSERT_NE(nullptr, other);
    ASSERT_EQ(other, TearOffMain::CurrentDock);
    Tab->SidePanes().InfoDock()->hide();
    Tab->OutlinePane().Dock()->hide();
    EXPECT_EQ("0|0|0|# completed",
              Run("var h = tqtable.get_table('doc');\nprint(tqtable.set_active(h));\n"
                  "print(tqtable.show_info_panel(h)); print(tqtable.show_outline_panel(h));"));
    EXPECT_EQ(Tab, TearOffMain::CurrentDock);
    // isHidden tells whether the dock itself was hidden; isVisible would also depend on the
    // windows around it.
    EXPECT_FALSE(Tab->SidePanes().InfoDock()->isHidden());
    EXPECT_FALSE(Tab->OutlinePane().Dock()->isHidden());
}

// Adds an editable target of 10 rows beside the source of 20. The target is opened last and is
// current, so the scripts look up both tabs by title.
class PasteTest : public ViewTest
{
protected:
    TabTable* Target = nullptr;
    void SetUp() override
    {
        ViewTest::SetUp();
        Target = Open(Generate("target.tq", 10));
        ASSERT_NE(nullptr, Target);
        // paste refuses a table that is not editable, as PasteRefusals shows.
        Target->RecordTable()->Prefs.Editable = true;
        Shell.SystemLog.clear();
    }
    void TearDown() override
    {
        // The copied rows are kept globally and would outlive the test, so they are released
        // before the base class tears down.
        VtlGlobals::ReleaseCopyInfo();
        ViewTest::TearDown();
    }
    // The script with h on the source and t on the target.
    static std::string both(const std::string& body)
    {
        return "var h = tqtable.get_table('doc'); var t = tqtable.get_table('target');\n" + body;
    }
};

TEST_F(PasteTest, CopyAndPasteBetweenTabs)
{
    TqTable& source = *Tab->RecordTable();
    TqTable& target = *Target->RecordTable();
    const std::string second = source[1].DisplayString(FIELD_TEXT);
    const std::string third = source[2].DisplayString(FIELD_TEXT);
    // The message comes from paste itself and so stands between the answers of copy and paste. The
    // size goes from 10 to 12.
    EXPECT_EQ("1|Document \"target\" : 2 records added|1|12|# completed",
              Run(both("tqtable.select(h, 2, 3);\n"
                       "print(tqtable.copy(h)); print(tqtable.paste(t)); print(tqtable.size(t));")))
        << Shell.Boxes.join('\n').toStdString();
    ASSERT_EQ(12, target.Size);
    // paste adds behind the last row, so the first copy takes index 10.
    EXPECT_EQ(second, target[10].DisplayString(FIELD_TEXT));
    // paste_to_row(t, n): the copies take rows n and n + 1
    target.Prefs.Editable = false;
    EXPECT_EQ("Document \"target\" : 2 records added|1|14|# completed",
              Run(both("print(tqtable.paste_to_row(t, 4)); print(tqtable.size(t));")));
    EXPECT_TRUE(target.Prefs.Editable);
    ASSERT_EQ(14, target.Size);
    // Row 4 of the script is index 3, and the two copies take indexes 3 and 4. The rows copied in
    // the run before are used again, so a copy outlasts its script.
    EXPECT_EQ(second, target[3].DisplayString(FIELD_TEXT));
    EXPECT_EQ(third, target[4].DisplayString(FIELD_TEXT));
    EXPECT_EQ("1|Document \"target\" : 20 records added|1|34|# completed",
              Run(both("print(tqtable.copy_all(h)); print(tqtable.paste(t)); print(tqtable.size(t));")));
}

TEST_F(PasteTest, PasteRefusals)
{
    // Puts rows in store for pasting, so that the refusals below come from the state of the
    // target.
    Run(both("tqtable.select(h, 1, 2); tqtable.copy(h);"));
    TqTable& target = *Target->RecordTable();
    target.Prefs.Editable = false;
    EXPECT_EQ("# error: Table is not editable", Run(both("tqtable.paste(t);")));
    target.Prefs.Editable = true;
    EXPECT_EQ("Table 'target': Filtered 1 rows|# completed",
              Run(both("tqtable.select(t, 1, 1); tqtable.set_outline_conditions(t, 1, 0, 0, 0, 0, 0);\n"
                       "tqtable.set_outline_filter(t);")));
    ASSERT_TRUE(target.FilterOn);
    EXPECT_EQ("# error: Can't paste while a filter is on", Run(both("tqtable.paste(t);")));
    EXPECT_EQ("# error: Can't paste while a filter is on", Run(both("tqtable.paste_to_row(t, 1);")));
    // Under the filter Size is the one row in view; a paste that got through would show here.
    EXPECT_EQ(1, target.Size);
}

TEST_F(PasteTest, ARecordKeptAcrossAPasteIsRefused)
{
    const std::string out =
        Run(both("var r = tqtable.get_record(t, 5);\ntqtable.select(h, 1, 2); tqtable.copy(h);\n"
                 "tqtable.paste_to_row(t, 1);\nprint(tqtable.size(t));\n"
                 "print(tqrow.get_value(r, TEXT));"));
    EXPECT_EQ("Document \"target\" : 2 records added|12|# error: Record error  line 6", out);
}

class GraphTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        Tab->RecordTable()->Prefs.NormalizeTime = true;
    }
};

TEST_F(GraphTest, ASecondGraphMakesTheFirstCurrent)
{
    const int docks = Host->TabDockList.size();
    EXPECT_EQ("0|# completed", Run(onCurrent("print(tqtable.open_graph(h));")));
    ASSERT_EQ(2, Tab->GraphRole());
    TabBase* graph = Tab->GraphTab();
    ASSERT_NE(nullptr, graph);
    EXPECT_EQ(docks + 1, Host->TabDockList.size());
    // Opening the graph made it current. Going back to the table first lets the last check show
    // that the second call brings the graph forward again.
    MakeCurrent(Tab);
    EXPECT_EQ("0|# completed", Run("print(tqtable.open_graph(tqtable.get_table('doc')));"));
    EXPECT_EQ(graph, Tab->GraphTab());
    EXPECT_EQ(docks + 1, Host->TabDockList.size());
    EXPECT_EQ(graph, TearOffMain::CurrentDock);
}

TEST_F(GraphTest, FiltersAndPastesKeepTheGraphsRows)
{
    // The rows are copied before the graph opens, so the paste cases have something to paste and
    // are refused for the graph alone.
    Run(onCurrent("tqtable.select(h, 1, 2); tqtable.copy(h); tqtable.open_graph(h);"));
    ASSERT_EQ(2, Tab->GraphRole());
    // Rules out the refusal for a table that is not editable.
    Tab->RecordTable()->Prefs.Editable = true;
    // The first case leaves its expression set although its filter is refused, so the last case,
    // through the data-level handler, does not fail for want of an expression. The order of the
    // cases matters.
    const ScriptCase cases[] = {
        {"tqtable.set_expression(h, 'LINE > 0', 4); tqtable.filter(h);",
         "# error: Can't set filter while graph is open"},
        {"tqtable.set_outline_filter(h);", "# error: Can't set filter while graph is open"},
        {"tqtable.paste(h);", "# error: Can't paste while graph is open"},
        {"tqtable.paste_to_row(h, 1);", "# error: Can't paste while graph is open"},
        {"tqtable.filter(tqtable.get_cur_table_ll());", "# error: Can't set filter while graph is open"},
    };
    // The open graph is current, and get_cur_table in the prelude needs the table tab.
    MakeCurrent(Tab);
    for (const ScriptCase& c : cases)
    {
        EXPECT_EQ(c.Expected, Run(onCurrent(c.Script))) << c.Script;
        EXPECT_FALSE(Tab->RecordTable()->FilterOn) << c.Script;
        EXPECT_EQ(20, Tab->RecordTable()->Size) << c.Script;
    }
}

TEST_F(ViewTest, OpenTakesAFileIntoANewTabOutsideTheRecentList)
{
    const QString path = Generate("opened.tq", 9);
    const int docks = Host->TabDockList.size();
    const QString ini = QFile::decodeName(PrefGlobal::IniFilePath) + "Vantrel.ini";
    // Removed first, so that finding the file afterwards proves that opening the table wrote it.
    QFile::remove(ini);
    EXPECT_EQ("Loading file: " + path.toStdString() + "|Document \"opened\" opened: 9 rows|9|# completed",
              Run("print(tqtable.size(tqtable.open('" + path.toStdString() + "', 0)));"));
    EXPECT_EQ(docks + 1, Host->TabDockList.size());
    ASSERT_FALSE(Window.Opens.isEmpty());
    EXPECT_EQ(path + "|1", Window.Opens.last());
    EXPECT_FALSE(ShellWindow::DoNotAddFileToRecent);
    EXPECT_TRUE(QFile::exists(ini)) << ini.toStdString();
    // A failed open ends the run and must leave no empty tab behind, which the dock count checks.
    EXPECT_EQ("# error: Can not open table", Run("tqtable.open('" + path.toStdString() + ".missing', 0);"));
    EXPECT_EQ(docks + 1, Host->TabDockList.size());
}

// The user closes the tab while the script waits; the handler then names
// nothing, but a data-level handler keeps its table.
TEST_F(ViewTest, AHandlerOfAClosedTabEndsTheRun)
{
    // Turns null by itself when the tab is deleted, whereas Tab would dangle.
    QPointer<TabTable> tab(Tab);
    // the user closes it once the script prints "wait"
    QTimer closer;
    // A timer of 0 ms fires whenever events are handled, so the tab is closed in the middle of the
    // run. The handler does nothing until the script has printed "wait".
    QObject::connect(&closer, &QTimer::timeout,
                     [&]
                     {
                         if (!Shell.SystemLog.contains(QStringLiteral("wait"))) return;
                         // Stopped before the delete, so that no further timeout runs this again.
                         closer.stop();
                         delete tab.data();
                     });
    closer.start(0);
    EXPECT_EQ("wait|Document \"doc\" closed|20|# error: TqView handler error  line 4",
              Run(onCurrent("var l = tqtable.get_cur_table_ll();\ngui.print('wait');\n"
                            "print(tqtable.size(l)); print(tqtable.size(h));")));
    EXPECT_TRUE(tab.isNull());
}

TEST_F(ViewTest, OutlineFilterKeepsEveryRangeInTwoColours)
{
    // Both ends count, so 2 to 5 gives four rows and 11 to 16 six, ten together. The colour must
    // not matter to the filter, and the rows stay selected under it.
    EXPECT_EQ("Table 'doc': Filtered 10 rows|10|10|# completed",
              Run(onCurrent("tqtable.select(h, 2, 5, 0x7FD4FF); tqtable.select(h, 11, 16, 0xFFB070);\n"
                            "tqtable.set_outline_conditions(h, 1, 0, 0, 0, 0, 0);\n"
                            "print(tqtable.set_outline_filter(h)); print(tqtable.selected_count(h));")));
}

TEST_F(ViewTest, NamesOutsideAscii)
{
    // The title comes from the file name, so the umlaut and the sharp s must survive both the way
    // into the tab and the script's lookup.
    TabTable* other = Open(Generate("Grüße.tq", 4));
    ASSERT_NE(nullptr, other);
    EXPECT_EQ("Grüße|4|# completed",
              Run("var h = tqtable.get_table('Grüße'); print(tqtable.name(h)); print(tqtable.size(h));"));
}

TEST_F(ViewTest, AnEmptyTableRefusesRowsAndFindsNoJump)
{
    // Built without a file, so it has no records. It must be placed in the window and made current
    // before get_cur_table can find it.
    auto* blank = new TabTable(nullptr, nullptr);
    blank->PostConstruct();
    Window.SetNewDockPosition(blank);
    MakeCurrent(blank);
    // The range in the messages ends at the table's size, so with no rows it reads 1..0 and no row
    // number can pass. Jumps answer -1 instead of ending the run.
    const ScriptCase cases[] = {
        {"print(tqtable.size(h));", "0|# completed"},
        // no current row: -1, shown as 0
        {"tqtable.bookmark(h);", "# error: Row number 0 out of range 1..0"},
        {"tqtable.get_cur_record(h);", "# error: Row number 0 out of range 1..0"},
        {"tqtable.select(h, 1, 1);", "# error: Row number 1 out of range 1..0"},
        {"print(tqtable.jump_next_selection(h));", "-1|# completed"},
        {"print(tqtable.jump_prev_p_error(h));", "-1|# completed"},
        {"tqtable.filter(h);", "# error: Search expression in not ready"},
    };
    for (const ScriptCase& c : cases)
        EXPECT_EQ(c.Expected, Run(onCurrent(c.Script))) << c.Script;
    EXPECT_EQ("No jump", LastStatus());
}

namespace
{
// The pause callback is a plain function: what it closes is kept here.
QPointer<TabTable> closedWhilePaused;
bool pausedOnce = false;

void closeAndResume()
{
    // Set before the tab is deleted, so that the event callback asks for no further pause.
    pausedOnce = true;
    delete closedWhilePaused.data();
    // The run is paused at this point, and the second request lets it go on.
    CodeParser::Running->RequestPause();
}
} // namespace

// The user pauses the run, closes the handler's tab and resumes.
TEST_F(ViewTest, ATabClosedWhileTheScriptIsPaused)
{
    closedWhilePaused = Tab;
    pausedOnce = false;
    // Asks for one pause as soon as events are handled during the run. Running is tested because
    // the callback may be called with no script active.
    CodeParser::EventCallback = []
    {
        if (!pausedOnce && CodeParser::Running) CodeParser::Running->RequestPause();
    };
    ScriptBase::ScriptPauseCallback = closeAndResume;
    const std::string out =
        Run(onCurrent("var i = 0; while (i < 2000000) { i++; }\nprint(tqtable.size(h));"));
    // Both callbacks are static and would act on the scripts of later tests if they stayed set.
    CodeParser::EventCallback = nullptr;
    ScriptBase::ScriptPauseCallback = nullptr;
    EXPECT_TRUE(pausedOnce);
    EXPECT_TRUE(closedWhilePaused.isNull());
    EXPECT_EQ("Document \"doc\" closed|# error: TqView handler error  line 3", out);
}
