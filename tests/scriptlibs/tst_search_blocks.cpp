// The scripts' search calls on a table of more than two record blocks, at
// the data level and through a table tab, against a plain loop over the
// records.

#include "OutlineModel.h"
#include "OutlineRows.h"
#include "ScriptLibsFixture.h"
#include "TabOutlinePane.h"
#include "TabPins.h"
#include "ViewFixture.h"
#include "block_search.h"
#include "block_table_suite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{

using vtltest::BlockSearchCase;

// std::stoi throws on a line that does not begin with a number, so bad output fails the test
// instead of passing as a row. Order and duplicates are kept, so a row found twice shows up in the
// comparison.
std::vector<int32_t> numbers(const std::vector<std::string>& lines)
{
    std::vector<int32_t> rows;
    for (const std::string& line : lines)
        rows.push_back(std::stoi(line));
    return rows;
}

// The numbers a script printed to the System Log, from "a|b|# completed";
// the commands' own lines there are left out.
std::vector<std::string> printedLines(const std::string& run)
{
    // For "5|Filtered 3 rows|12|# completed" the loop cuts out "5", "Filtered 3 rows" and "12",
    // and keeps "5" and "12".
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t bar = run.find('|'); bar != std::string::npos; bar = run.find('|', from = bar + 1))
    {
        const std::string line = run.substr(from, bar - from);
        // find_first_not_of also answers npos for an empty piece, which std::stoi would then throw
        // on, hence the separate empty test. A "-1" is dropped as well, because the minus sign is
        // no digit.
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) lines.push_back(line);
    }
    // After the loop, from stands just behind the last bar, so the rest is the end mark. An EXPECT
    // lets the lines still be returned; some callers drop them and call this function for the
    // check alone.
    EXPECT_EQ(run.substr(from), "# completed");
    return lines;
}

// While a filter is on, Size counts the rows in view, and ViewToOriginal turns a place in the view
// into the row number of the whole table. Without a filter the result is empty, not the whole
// table.
std::vector<int32_t> filteredRows(const TqTable& t)
{
    std::vector<int32_t> rows;
    for (int i = 0; t.FilterOn && i < t.Size; ++i)
        rows.push_back(t.ViewToOriginal(ViewIndex(i)).get());
    return rows;
}

// Erases all entries equal to row and changes nothing when there are none, so callers need not
// know whether the row was a hit.
void without(std::vector<int32_t>& rows, int32_t row)
{
    rows.erase(std::remove(rows.begin(), rows.end(), row), rows.end());
}

// One search call of a script: the script after the expression is set, and
// the rows it found; the table is left as it was found.
struct Road
{
    const char* Name;
    const char* Script;
    // Turns the printed numbers, or the table's filter, into found rows in ascending order. It may
    // take rows out of expected that this call cannot report from where it starts.
    std::function<std::vector<int32_t>(TqTable&, const std::vector<std::string>& printed,
                                       std::vector<int32_t>& expected)>
        Rows;
};

// Runs the scripts on the table itself, with no tab around it. They reach it as test.table(0), the
// first entry of scriptTables.
class DataLevelBlockSearch : public vtltest::BlockTableSuite
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ExpectWholeTable());
        // This is a plain pointer and Table stays the owner, so TearDown empties the list again.
        scriptTables = {Table.get()};
    }
    void TearDown() override { scriptTables.clear(); }
};

const Road dataRoads[] = {
    {"find_next", "var r = tqtable.find_next(h); while (r >= 0) { test.print(r); r = tqtable.find_next(h); }",
     [](TqTable&, const std::vector<std::string>& printed, std::vector<int32_t>&)
     { return numbers(printed); }},
    {"find_prev", "var r = tqtable.find_prev(h); while (r >= 0) { test.print(r); r = tqtable.find_prev(h); }",
     [](TqTable&, const std::vector<std::string>& printed, std::vector<int32_t>&)
     {
         // The script prints the hits from the end of the table upwards, while the plain loop's
         // rows ascend.
         std::vector<int32_t> rows = numbers(printed);
         std::reverse(rows.begin(), rows.end());
         return rows;
     }},
    {"filter", "test.print(tqtable.filter(h));",
     [](TqTable& t, const std::vector<std::string>& printed, std::vector<int32_t>&)
     {
         // The rows must be read before the filter is cleared, as they exist only as the filter's
         // view.
         std::vector<int32_t> rows = filteredRows(t);
         // The script prints a single number, the count: for three rows in view, printed must be
         // exactly {"3"}.
         EXPECT_EQ(printed, std::vector<std::string>{std::to_string(rows.size())});
         // The calls after this one must start on the unfiltered table again, and the test checks
         // FilterOn right after.
         if (t.FilterOn) t.ClearFilter();
         return rows;
     }},
};

class ViewBlockSearch : public viewtest::ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        const std::string path = Dir.File("blocks.tq");
        ASSERT_TRUE(vtltest::writeBlockTable(path));
        Tab = Open(QString::fromStdString(path));
        ASSERT_NE(nullptr, Tab);
        // Checks the loaded table before any search, so that a later difference points at the
        // search and not at writing or opening the file.
        ASSERT_EQ(Tab->RecordTable()->Size, vtltest::BLOCK_TABLE_ROWS);
        ASSERT_TRUE(vtltest::rowsHoldTheirRecords(*Tab->RecordTable()));
    }
    TabTable* Tab = nullptr;
};

// The outline rows of the pinned phrases.
std::vector<int32_t> pinnedRows(TabTable& tab)
{
    std::vector<int32_t> rows;
    const OutlineRows& outline = tab.OutlinePane().Model()->Rows();
    for (int i = 0; i < outline.Count(); ++i)
    {
        const OutlineRow& r = outline.Rows()[static_cast<size_t>(i)];
        // Kinds is a set of bits: a row listed for several reasons still counts as pinned when
        // this one is among them.
        if (r.Kinds & OUTLINE_PINNED) rows.push_back(r.Row.get());
    }
    EXPECT_EQ(outline.PinHits(), static_cast<int>(rows.size()));
    return rows;
}

// The view's find_next and find_prev answer the current row, which stays
// when nothing more is found; they start from the first and the last row.
const Road viewRoads[] = {
    {"find_next",
     "tqtable.set_current_rec(h, 1); var was = 0; var r = tqtable.find_next(h);"
     "while (r != was) { print(r); was = r; r = tqtable.find_next(h); }",
     [](TqTable&, const std::vector<std::string>& printed, std::vector<int32_t>& expected)
     {
         // Script rows count from 1, so set_current_rec(h, 1) stands on row 0. The search looks
         // behind the current row and cannot report row 0 even if it matches.
         without(expected, 0);
         return numbers(printed);
     }},
    {"find_prev",
     "var was = tqtable.size(h) - 1; tqtable.set_current_rec(h, was + 1); var r = tqtable.find_prev(h);"
     "while (r != was) { print(r); was = r; r = tqtable.find_prev(h); }",
     [](TqTable& t, const std::vector<std::string>& printed, std::vector<int32_t>& expected)
     {
         // With 20 rows, was is 19 and set_current_rec gets 20, which is row 19. The search goes
         // up from there, so a hit on that last row is not reported.
         without(expected, t.Size - 1);
         std::vector<int32_t> rows = numbers(printed);
         std::reverse(rows.begin(), rows.end());
         return rows;
     }},
    {"filter", "print(tqtable.filter(h));",
     [](TqTable& t, const std::vector<std::string>& printed, std::vector<int32_t>&)
     {
         // Unlike the data-level entry this leaves the filter on; the test clears it with a script
         // of its own.
         std::vector<int32_t> rows = filteredRows(t);
         EXPECT_EQ(printed, std::vector<std::string>{std::to_string(rows.size())});
         return rows;
     }},
};

// The script line that sets case c's text as the table's search expression.
std::string setExpressionScript(const BlockSearchCase& c)
{
    // The text is put between single quotes as it is, so a case's text must not contain one. The
    // line break at the end lets the search script follow on a line of its own.
    return std::string("var h = test.table(0); tqtable.set_expression(h, '") + c.Text + "', 1, " +
           (c.Mode == 0 ? "SEARCHMODE_SIMPLE" : "SEARCHMODE_COMPLEX") + ");\n";
}

} // namespace

TEST_F(DataLevelBlockSearch, SearchCallsFindWhatAPlainLoopFinds)
{
    for (const BlockSearchCase& c : vtltest::blockSearchCases())
    {
        const std::vector<int32_t> all = vtltest::plainLoopRows(*Table, c);
        ASSERT_TRUE(vtltest::coversEveryBlock(all, false)) << c.Name;
        const std::string set = setExpressionScript(c);
        // The expression is first set alone, so that the table's search can be checked before any
        // of the calls uses it.
        ASSERT_EQ(runScript(set).End, "# completed") << c.Name;
        ASSERT_TRUE(vtltest::searchFindsRowsInView(*Table)) << c.Name;
        for (const Road& road : dataRoads)
        {
            // from before the first row, and from past the last one
            Table->Prefs.CurPossition = road.Name == std::string("find_prev") ? Table->Size : -1;
            // The setting line runs again with the search because it also declares h, which the
            // search script uses.
            const PrintedRun run = runScript(set + road.Script);
            ASSERT_EQ(run.End, "# completed") << c.Name << ", " << road.Name;
            std::vector<int32_t> expected = all;
            EXPECT_EQ(road.Rows(*Table, run.Lines, expected), expected) << c.Name << ", " << road.Name;
            EXPECT_FALSE(Table->FilterOn);
        }
    }
}

// Under a filter a script's searches walk the rows in view; a filter on the
// filter is refused, so that call is left out.
TEST_F(DataLevelBlockSearch, UnderAFilterSearchCallsFindWhatAPlainLoopOverTheViewFinds)
{
    // Keeps the records whose SEQ is no multiple of 3, such as 1, 2, 4 and 5, so view places and
    // original rows drift apart.
    const std::string third =
        "var h = test.table(0); tqtable.set_expression(h, 'SEQ % 3 != 0', 1, SEARCHMODE_COMPLEX);";
    ASSERT_EQ(runScript(third).End, "# completed");
    ASSERT_TRUE(vtltest::searchFindsRowsInView(*Table));
    ASSERT_EQ(runScript(third + "test.print(tqtable.filter(h));").End, "# completed");
    ASSERT_TRUE(Table->FilterOn);
    // As a local object it is also destroyed when an ASSERT leaves the body early; the fixture's
    // own TearDown clears no filter.
    const vtltest::FilterClearedAtTheEnd cleared{*Table};
    for (const BlockSearchCase& c : vtltest::blockSearchCases())
    {
        const std::vector<int32_t> all = vtltest::plainLoopRows(*Table, c);
        ASSERT_FALSE(all.empty()) << c.Name;
        const std::string set = setExpressionScript(c);
        ASSERT_EQ(runScript(set).End, "# completed") << c.Name;
        ASSERT_TRUE(vtltest::searchFindsRowsInView(*Table)) << c.Name;
        for (const Road& road : dataRoads)
        {
            // Making one side a std::string compares the text; two char pointers would compare
            // addresses.
            if (road.Name == std::string("filter")) continue;
            // Under the filter Size is the number of rows in view, so this start lies just past
            // the last of those.
            Table->Prefs.CurPossition = road.Name == std::string("find_prev") ? Table->Size : -1;
            const PrintedRun run = runScript(set + road.Script);
            ASSERT_EQ(run.End, "# completed") << c.Name << ", " << road.Name;
            std::vector<int32_t> expected = all;
            EXPECT_EQ(road.Rows(*Table, run.Lines, expected), expected) << c.Name << ", " << road.Name;
            EXPECT_TRUE(Table->FilterOn);
        }
    }
}

TEST_F(ViewBlockSearch, SearchCallsAndPinsFindWhatAPlainLoopFinds)
{
    TqTable& table = *Tab->RecordTable();
    for (const BlockSearchCase& c : vtltest::blockSearchCases())
    {
        const std::vector<int32_t> all = vtltest::plainLoopRows(table, c);
        ASSERT_TRUE(vtltest::coversEveryBlock(all, false)) << c.Name;
        // match case, and the expression or plain-text mode
        const std::string flags = c.Mode == 0 ? "3" : "5";
        const std::string set =
            "var h = tqtable.get_cur_table(); tqtable.set_expression(h, '" + c.Text + "', " + flags + ");\n";
        // Called for its check of the end mark; the returned numbers are not needed.
        printedLines(Run(set));
        ASSERT_TRUE(vtltest::searchFindsRowsInView(table)) << c.Name;
        for (const Road& road : viewRoads)
        {
            std::vector<int32_t> expected = all;
            const std::vector<std::string> printed = printedLines(Run(set + road.Script));
            // EXPECT_EQ holds expected by reference, so the row that Rows takes out is gone by the
            // time the two are compared.
            EXPECT_EQ(road.Rows(table, printed, expected), expected) << c.Name << ", " << road.Name;
            // Also runs after the find calls, when no filter is on, so that the next call starts
            // on the whole table in either case.
            Run("tqtable.clear_filter(tqtable.get_cur_table());");
            EXPECT_FALSE(table.FilterOn);
        }

        printedLines(
            Run("var h = tqtable.get_cur_table(); tqtable.set_outline_conditions(h, 0, 0, 1, 0, 0, 0);"
                "tqtable.pin_expression_set(h, 0, '" +
                c.Text + "', " + flags + "); tqtable.pin_expression_show_all(h);"));
        // The outline does not start from a current row, so here the first and last rows count too
        // and all is compared untrimmed.
        EXPECT_EQ(pinnedRows(*Tab), all) << c.Name << ", pinned expression";
        // A phrase left pinned would add its rows to the outline of the next case.
        Tab->Pins().ClearPinned();
    }
}
