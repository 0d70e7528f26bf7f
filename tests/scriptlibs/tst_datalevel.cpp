// The table data library through a data-level handler: each function checked
// by its result and by the table it changed.
#include "ScriptLibsFixture.h"
#include "Fields.h"
#include "TqTableSearch.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// Runs short scripts against small in-memory tables and checks both the text they print and the
// table they leave. A result is each printed value followed by '|', then '# completed' or the
// error that ended the run. Rows are passed in counted from 1, while current rows and jump results
// come back counted from 0, so row 5 is reported as 4. scriptTables holds bare pointers, so it is
// filled before a run and emptied before the tables go; the tests outside the fixture do this by
// hand.
class DataLevel : public ::testing::Test
{
protected:
    // The d_error jumps stop on rows 2 and 7, returned as 1 and 6, and the p_error jumps on row 4,
    // returned as 3.
    void SetUp() override { Use(makeTable(10, {2, 7}, {4})); }
    void TearDown() override
    {
        scriptTables.clear();
        scriptHook = nullptr;
    }
    void Use(TablePtr table)
    {
        Table = std::move(table);
        scriptTables = {Table.get()};
    }
    std::string Run(const std::string& body) { return runScript("var h = test.table(0);\n" + body).Text(); }
    // Each script runs after "var h = test.table(0);".
    void RunCases(std::initializer_list<ScriptCase> cases)
    {
        for (const ScriptCase& c : cases)
        {
            SCOPED_TRACE(c.Script);
            // A new table keeps one case's selections, filter and current row out of the next. The
            // last case's table stays in Table for checks after the loop.
            Use(makeTable(10, {2, 7}, {4}));
            EXPECT_EQ(Run(c.Script), c.Expected);
        }
    }
    TablePtr Table;
};

// Setting row 5 makes get_cur_row 4, while get_index of the record gives 5 again. A row number of
// -999 asks get_record for the current row. Here jump_next and jump_prev answer 0, not -1, for no
// hit.
TEST_F(DataLevel, ReadsTheTableAndItsRecords)
{
    RunCases({
        {"test.print(tqtable.size(h));", "10|# completed"},
        {"test.print(tqtable.name(h));", "doc|# completed"},
        {"test.print(tqtable.set_current_rec(h, 5)); test.print(tqtable.get_cur_row(h));", "4|4|# completed"},
        {"tqtable.set_current_rec(h, 5); test.print(tqrow.get_index(tqtable.get_cur_record(h)));",
         "5|# completed"},
        {"var r = tqtable.get_record(h, 3); test.print(tqrow.get_value(r, TEXT));"
         "test.print(tqrow.get_value(r, TID) + 1);",
         "row 3|101|# completed"},
        {"tqtable.set_current_rec(h, 9); test.print(tqrow.get_value(tqtable.get_record(h, -999), TEXT));",
         "row 9|# completed"},
        {"test.print(tqrow.get_value(tqtable.get_record(h, 1), 23));", "# error: Field index error"},
        {"test.print(tqtable.filtered_count(h)); test.print(tqtable.selected_count(h));", "0|0|# completed"},
        {"test.print(tqtable.jump_next(h)); test.print(tqtable.jump_prev(h, 'x'));", "0|0|# completed"},
    });
}

// 1099511627776 is 2 to the power 40, whose low 32 bits are all zero. The message must show it
// whole, so the row may not be cut to 32 bits before the check.
TEST_F(DataLevel, RowsOutsideTheTableEndTheRunBeforeAnyChange)
{
    RunCases({
        {"tqtable.get_record(h, 0);", "# error: Row number 0 out of range 1..10"},
        {"tqtable.get_record(h, -1);", "# error: Row number -1 out of range 1..10"},
        {"tqtable.get_record(h, 11);", "# error: Row number 11 out of range 1..10"},
        {"tqtable.set_current_rec(h, 1099511627776);",
         "# error: Row number 1099511627776 out of range 1..10"},
        {"tqtable.select(h, 2, 11);", "# error: Row number 11 out of range 1..10"},
        {"tqtable.select(h, 0, 3);", "# error: Row number 0 out of range 1..10"},
    });
    // Table is now the one select(h, 0, 3) ran on: the refused call must leave no selection and no
    // current row.
    EXPECT_EQ(Table->NumSelected, 0);
    EXPECT_EQ(Table->Prefs.CurPossition, -1);
}

// CurPossition counts from 0 and the messages from 1, so a stored 10 is refused as row 11 and -1
// as row 0.
TEST_F(DataLevel, AStaleOrMissingCurrentRowIsRefused)
{
    Table->Prefs.CurPossition = 10;
    EXPECT_EQ(Run("tqtable.bookmark(h);"), "# error: Row number 11 out of range 1..10");
    EXPECT_EQ(Run("tqtable.get_cur_record(h);"), "# error: Row number 11 out of range 1..10");
    Table->Prefs.CurPossition = -1;
    EXPECT_EQ(Run("tqtable.clear_bookmark(h);"), "# error: Row number 0 out of range 1..10");
    EXPECT_EQ(Table->Bkmarks.Length(), 0);

    Use(makeTable(0));
    EXPECT_EQ(Run("tqtable.get_cur_record(h);"), "# error: Row number 0 out of range 1..0");
    EXPECT_EQ(Run("tqtable.get_record(h, 1);"), "# error: Row number 1 out of range 1..0");
    EXPECT_EQ(Run("test.print(tqtable.size(h)); test.print(tqtable.jump_next_d_error(h));"),
              "0|-1|# completed");
}

TEST_F(DataLevel, SelectsBookmarksAndClears)
{
    // The bounds may come in falling order: 5 and 3 select rows 3 to 5, kept as one range of kind
    // 2 starting at index 2.
    EXPECT_EQ(Run("test.print(tqtable.select(h, 5, 3, 2)); test.print(tqtable.selected_count(h));"),
              "0|3|# completed");
    EXPECT_EQ(Table->NumSelected, 3);
    ASSERT_NE(Table->Ranges.First, nullptr);
    EXPECT_EQ(Table->Ranges.First->First, 2);
    EXPECT_EQ(Table->Ranges.First->Kind, 2u);
    EXPECT_EQ(Run("tqtable.clear_select(h);"), "# completed");
    EXPECT_EQ(Table->NumSelected, 0);

    EXPECT_EQ(Run("tqtable.set_current_rec(h, 3); test.print(tqtable.bookmark(h));"
                  "test.print(tqtable.bookmark(h));"),
              "1|0|# completed");
    EXPECT_NE((*Table)[2].Bkmark, nullptr);
    // The second jump finds no further mark, returns -1 and stays at 2. The next run's
    // clear_bookmark relies on that, as the table keeps its current row between runs.
    EXPECT_EQ(Run("tqtable.set_current_rec(h, 1); test.print(tqtable.jump_next_bookmark(h));"
                  "test.print(tqtable.jump_next_bookmark(h)); test.print(tqtable.get_cur_row(h));"),
              "2|-1|2|# completed");
    EXPECT_EQ(Run("test.print(tqtable.clear_bookmark(h)); test.print(tqtable.clear_bookmark(h));"),
              "1|0|# completed");
    EXPECT_EQ((*Table)[2].Bkmark, nullptr);
}

TEST_F(DataLevel, JumpsBetweenSelectionBoundaries)
{
    EXPECT_EQ(Run("tqtable.select(h, 4, 6); tqtable.set_current_rec(h, 1);"
                  "test.print(tqtable.jump_next_selection(h)); test.print(tqtable.get_cur_row(h));"),
              "3|3|# completed");
    EXPECT_EQ(Table->Prefs.CurPossition, 3);
}

// The error jumps find row 0 as any other, and say "none" with -1.
TEST_F(DataLevel, ErrorJumpsReturnMinusOneForNone)
{
    // A jump that finds nothing leaves the current row alone: after 1 and 6 the third one returns
    // -1 and the row is still 6. Going back from row 3, index 2, the first hit is 1.
    RunCases({
        {"test.print(tqtable.jump_next_d_error(h)); test.print(tqtable.jump_next_d_error(h));"
         "test.print(tqtable.jump_next_d_error(h)); test.print(tqtable.get_cur_row(h));",
         "1|6|-1|6|# completed"},
        {"tqtable.set_current_rec(h, 10); test.print(tqtable.jump_prev_d_error(h));", "6|# completed"},
        {"tqtable.set_current_rec(h, 3); test.print(tqtable.jump_prev_d_error(h));"
         "test.print(tqtable.jump_prev_d_error(h)); test.print(tqtable.get_cur_row(h));",
         "1|-1|1|# completed"},
        {"test.print(tqtable.jump_next_p_error(h)); test.print(tqtable.jump_next_p_error(h));",
         "3|-1|# completed"},
        {"tqtable.set_current_rec(h, 10); test.print(tqtable.jump_prev_p_error(h));", "3|# completed"},
    });
    Use(makeTable(5, {1}));
    EXPECT_EQ(Run("tqtable.set_current_rec(h, 4); test.print(tqtable.jump_prev_d_error(h));"
                  "test.print(tqtable.get_cur_row(h));"),
              "0|0|# completed");
}

TEST_F(DataLevel, SearchesWithTheTablesOwnSearchState)
{
    EXPECT_EQ(Run("test.print(tqtable.find_next(h));"), "-2|# completed");
    // Only index 4 matches 'row 5', so both directions then give -1, unlike the -2 for a missing
    // expression. The text given to find_prev does not replace the expression, as SearchExpr shows
    // below.
    EXPECT_EQ(Run("test.print(tqtable.set_expression(h, 'row 5'));"
                  "test.print(tqtable.find_next(h)); test.print(tqtable.get_cur_row(h));"
                  "test.print(tqtable.find_next(h)); test.print(tqtable.find_prev(h, 'unused'));"),
              "1|4|4|-1|-1|# completed");
    // One search object per table: what a script set is what a tab finds.
    EXPECT_EQ(TableSearchOf(*Table).SearchState, TqTableSearch::STATE_SIMPLE);
    EXPECT_STREQ(TableSearchOf(*Table).SearchExpr->Text(), "row 5");
}

// A third argument of 1 makes the search heed case, so 'ROW 3' misses 'row 3'; with 0 it is found
// at index 2. A mode of -999 is accepted and finds plain text, while 7 ends the run.
TEST_F(DataLevel, TheSearchModeArgument)
{
    RunCases({
        {"test.print(tqtable.set_expression(h, \"TEXT == 'row 3'\", 0, SEARCHMODE_COMPLEX));"
         "test.print(tqtable.find_next(h));",
         "1|2|# completed"},
        {"tqtable.set_expression(h, 'TEXT ==', 0, SEARCHMODE_COMPLEX);",
         "# error: Search expression error: TEXT =="},
        {"test.print(tqtable.set_expression(h, 'ROW 3', 1, SEARCHMODE_SIMPLE));"
         "test.print(tqtable.find_next(h));",
         "1|-1|# completed"},
        {"tqtable.set_expression(h, 'ROW 3', 0, SEARCHMODE_SIMPLE); test.print(tqtable.find_next(h));",
         "2|# completed"},
        {"tqtable.set_expression(h, 'row 3', 0, -999); test.print(tqtable.find_next(h));", "2|# completed"},
        {"tqtable.set_expression(h, 'row 3', 0, 7);", "# error: Third parameter 'Search mode' error: 7"},
    });
}

TEST_F(DataLevel, FiltersByTheSearchExpression)
{
    // 'row 1' is found in both 'row 1' and 'row 10', hence 2. When nothing matches, filter returns
    // 0 and the table keeps its 10 rows instead of becoming empty.
    RunCases({
        {"tqtable.filter(h);", "# error: Search expression in not ready"},
        {"tqtable.set_expression(h, 'row'); test.print(tqtable.filter(h)); test.print(tqtable.size(h));",
         "10|10|# completed"},
        {"tqtable.set_expression(h, 'nothing'); test.print(tqtable.filter(h)); test.print(tqtable.size(h));",
         "0|10|# completed"},
        {"tqtable.set_expression(h, 'row 1'); test.print(tqtable.filter(h));"
         "test.print(tqtable.filtered_count(h)); tqtable.filter(h);",
         "2|2|# error: Filter is already set"},
    });
    // The last case ended in an error, yet its first filter must still be in force. Size counts
    // the filtered rows until clear_filter brings back all 10.
    EXPECT_TRUE(Table->FilterOn);
    EXPECT_EQ(Table->Size, 2);
    EXPECT_EQ(Run("tqtable.clear_filter(h); test.print(tqtable.size(h));"), "10|# completed");
    EXPECT_FALSE(Table->FilterOn);
}

// Row 1 is selected and also passes the filter, but the count must still fall to 0: the whole
// selection goes, not just hidden rows.
TEST_F(DataLevel, FilterClearsSelectionsFirst)
{
    EXPECT_EQ(Run("tqtable.select(h, 1, 3); tqtable.set_expression(h, 'row 1');"
                  "test.print(tqtable.filter(h)); test.print(tqtable.selected_count(h));"),
              "2|0|# completed");
}

TEST_F(DataLevel, HandlersWithoutATableAreRefused)
{
    EXPECT_EQ(Run("var e = tqtable.open_ll('x', 0); tqtable.size(e);"),
              "# error: TqTable handler error  line 2");
    EXPECT_EQ(Run("var e = test.table(5);\ntqtable.name(e);"), "# error: TqTable handler error  line 3");
}

TEST_F(DataLevel, UnicodeTableNamesAndTextsAreCopied)
{
    Table->SetTitle("Прогон ✓");
    EXPECT_EQ(Run("var n = tqtable.name(h); test.hook(0); test.print(n);"), "Прогон ✓|# completed");
}

} // namespace

namespace
{

// A record store that finds its selection data inconsistent throws; the run
// ends with the store's text and the program goes on.
TEST(DataLevelStore, StoreExceptionsEndTheRunWithTheirText)
{
    TablePtr table = makeTable(6);
    scriptTables = {table.get()};
    table->SelRangeSet(1, 2, true, 1);
    table->Ranges.First->Count = 1; // row 2 (index 2) now points at a range that does not hold it
    EXPECT_EQ(runScript("var h = test.table(0); tqtable.select(h, 3, 3, 2);").Text(),
              "# error: TqTable 'doc', Record #2: inconsistency in selection data");
    // The count is put back before the table is used again. A result of 2 shows the failed select
    // added nothing.
    table->Ranges.First->Count = 2;
    EXPECT_EQ(runScript("var h = test.table(0); test.print(tqtable.selected_count(h));").Text(),
              "2|# completed");
    scriptTables.clear();
}

} // namespace

namespace
{

// A graph keeps the rows it was built from: while one is open over the
// table, neither filter may move them.
TEST(DataLevelGraph, FiltersAreRefusedWhileAGraphIsOpen)
{
    TablePtr table = makeTable(6);
    scriptTables = {table.get()};
    table->GraphOpened();
    EXPECT_EQ(
        runScript("var h = test.table(0); tqtable.set_expression(h, 'row 1'); tqtable.filter(h);").Text(),
        "# error: Can't set filter while graph is open");
    EXPECT_FALSE(table->FilterOn);
    table->GraphClosed();
    // The expression set in the refused run is still with the table, so filter needs no new one.
    EXPECT_EQ(runScript("var h = test.table(0); test.print(tqtable.filter(h));").Text(), "1|# completed");
    table->GraphOpened();
    EXPECT_EQ(runScript("var h = test.table(0); tqtable.clear_filter(h);").Text(),
              "# error: Can't set filter while graph is open");
    EXPECT_TRUE(table->FilterOn);
    EXPECT_EQ(table->Size, 1);
    table->GraphClosed();
    EXPECT_EQ(
        runScript("var h = test.table(0); tqtable.clear_filter(h); test.print(tqtable.size(h));").Text(),
        "6|# completed");
    scriptTables.clear();
}

} // namespace

namespace
{

// Over a generated file of every record error code, the record-error jumps
// visit exactly the rows with an error code, forward and back.
TEST(DataLevelGenerated, RecordErrorJumpsVisitEveryErrorRow)
{
    TablePtr table = generatedTable("errors", 400);
    ASSERT_TRUE(table);
    scriptTables = {table.get()};
    std::string forward, backward;
    int errors = 0;
    for (int i = 0; i < table->Size; ++i)
        if ((*table)[i].Error != 0)
        {
            // Built straight from the Error fields in the form test.print gives: errors at 0, 3
            // and 5 make forward '0|3|5|' and backward '5|3|0|'.
            forward += std::to_string(i) + "|";
            backward = std::to_string(i) + "|" + backward;
            ++errors;
        }
    ASSERT_GT(errors, 1);
    // From row 0 forward, from the last row back: the start row itself is
    // not visited.
    EXPECT_EQ(runScript("var h = test.table(0); tqtable.set_current_rec(h, 1);\n"
                        "var r = tqtable.jump_next_p_error(h); while (r >= 0) { test.print(r); "
                        "r = tqtable.jump_next_p_error(h); }")
                  .Text(),
              ((*table)[0].Error ? forward.substr(forward.find('|') + 1) : forward) + "# completed");
    // Rows count from 1, so size(h) is the last one. The loop tests r >= 0 because 0 is a real
    // row. If the last row is itself an error, its entry comes first in backward and is cut off.
    EXPECT_EQ(runScript("var h = test.table(0); tqtable.set_current_rec(h, tqtable.size(h));\n"
                        "var r = tqtable.jump_prev_p_error(h); while (r >= 0) { test.print(r); "
                        "r = tqtable.jump_prev_p_error(h); }")
                  .Text(),
              ((*table)[table->Size - 1].Error ? backward.substr(backward.find('|') + 1) : backward) +
                  "# completed");
    scriptTables.clear();
}

} // namespace

namespace
{

// The loop body of a case with the record as fetched: fetch is a statement
// put before the body, record the expression the body reads fields of.
struct FetchCase
{
    const char* Name;
    // Called twice for each case: with an empty fetch and the get_record call as record, then with
    // a fetch into r and plain r as record.
    std::string (*Body)(const std::string& fetch, const std::string& record);
};

// The record text is pasted into every call, so a get_record expression fetches again for each
// field. The last read passes 0 as a bare number.
std::string everyField(const std::string& record)
{
    std::string reads;
    for (int f = 0; f <= FIELD_COUNT; ++f)
        reads += std::string("test.print(tqrow.get_value(") + record + ", " + enumTable_FIELD[f].Key + "));";
    return reads + "test.print(tqrow.get_value(" + record + ", 0));";
}

// A call that reads a field of the record another call fetches runs the two
// as one step, without the record value. Each case runs the body both ways,
// row after row: what is printed, and the error that ends the run, must be
// the same.
TEST(DataLevelGenerated, AFieldOfAFetchedRecordReadsAsThroughTheRecordValue)
{
    const FetchCase cases[] = {
        {"every field of every row", [](const std::string& fetch, const std::string& record)
         { return "for (var i = 1; i <= tqtable.size(h); i++) { " + fetch + everyField(record) + " }"; }},
        {"the rows a filter leaves",
         [](const std::string& fetch, const std::string& record)
         {
             return "tqtable.set_expression(h, 'Recurse'); test.print(tqtable.filter(h));"
                    "for (var i = 1; i <= tqtable.size(h); i++) { " +
                    fetch + "test.print(tqrow.get_value(" + record + ", TEXT)); }";
         }},
        {"the current row",
         [](const std::string& fetch, const std::string& record)
         {
             return "for (var i = 1; i <= 40; i++) { tqtable.set_current_rec(h, i * 3); " + fetch +
                    "test.print(tqrow.get_value(" + record + ", TIME)); }";
         }},
        {"a row past the end",
         [](const std::string& fetch, const std::string& record)
         {
             // Reads the last six rows, then size + 1 ends the run, so both the printed values and
             // the error text are compared.
             return "for (var i = tqtable.size(h) - 5; i <= tqtable.size(h) + 1; i++) { " + fetch +
                    "test.print(tqrow.get_value(" + record + ", TID)); }";
         }},
        {"a handler that stops being one",
         [](const std::string& fetch, const std::string& record)
         {
             return "for (var i = 1; i <= 5; i++) { if (i == 4) { h = 7; } " + fetch +
                    "test.print(tqrow.get_value(" + record + ", TEXT)); }";
         }},
        {"handlers of two tables in turn",
         [](const std::string& fetch, const std::string& record)
         {
             // The table changes at passes 2, 3, 5 and 7 and stays the same from 5 to 6. Nine
             // passes fit the second table's ten rows.
             return "var g = test.table(1); var hs = h; for (var i = 1; i <= 9; i++) { "
                    "h = hs; if (i == 2 || i == 5 || i == 6) { h = g; } " +
                    fetch + "test.print(tqrow.get_value(" + record + ", PID)); }";
         }},
    };
    TablePtr table = generatedTable("errors", 400);
    TablePtr other = makeTable(10, {2, 7}, {4});
    ASSERT_TRUE(table);
    ASSERT_TRUE(other);
    for (const FetchCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string rowOf = std::string(c.Name) == "the current row" ? "-999" : "i";
        const std::string fetched = "tqtable.get_record(h, " + rowOf + ")";
        scriptTables = {table.get(), other.get()};
        const std::string joined = runScript("var h = test.table(0);\n" + c.Body("", fetched)).Text();
        // The filter case leaves its filter on, and the second run would then stop with 'Filter is
        // already set'.
        if (table->FilterOn) table->ClearFilter();
        scriptTables = {table.get(), other.get()};
        const std::string apart =
            runScript("var h = test.table(0);\n" + c.Body("var r = " + fetched + ";", "r")).Text();
        if (table->FilterOn) table->ClearFilter();
        EXPECT_EQ(joined, apart);
        // Two runs that failed at once would also be equal, so at least three printed values are
        // required.
        EXPECT_GT(std::count(joined.begin(), joined.end(), '|'), 2) << joined;
    }
    scriptTables.clear();
}

} // namespace
