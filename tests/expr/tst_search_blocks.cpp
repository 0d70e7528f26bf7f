// Every search of the table and the tqdump driver's --find on a table of
// more than two record blocks, against a plain loop over the records.

#include "TqTableSearch.h"
#include "block_search.h"
#include "row_numbers.h"
#include "run_command.h"
#include "table_ptr.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using vtltest::BlockSearchCase;

// Runs each search operation of a table, and the driver's --find, on one generated table and
// compares the rows with those of a plain loop. The table is loaded once for the suite into static
// members that the tests share, so a test must leave it without filter, selections or bookmarks.
// The entries of the roads array put the operations behind one signature, which lets a test set an
// expression once and run road after road on it. A road therefore undoes its marks before it
// returns.
class BlockSearch : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Dir = std::make_unique<vtltest::TempDir>();
        File = Dir->File("blocks.tq");
        Table.reset(vtltest::loadBlockTable(File));
    }
    // Releases the table before the directory that holds its file, and does both here rather than
    // leave them to the destruction of static objects at program exit.
    static void TearDownTestSuite()
    {
        Table.reset();
        Dir.reset();
    }
    // Checks the shared table before each test. A filter left on by an earlier test would show
    // here as a smaller Size, and a fatal failure in SetUp keeps the test body from running on
    // such a table. The null check comes first because the later lines dereference the table.
    void SetUp() override
    {
        ASSERT_TRUE(Table);
        ASSERT_EQ(Table->Size, vtltest::BLOCK_TABLE_ROWS);
        ASSERT_TRUE(vtltest::rowsHoldTheirRecords(*Table));
        // With three blocks or more, at least one is neither the first nor the last.
        ASSERT_GT(Table->BlockCount(), 2);
    }
    static std::unique_ptr<vtltest::TempDir> Dir;
    static std::string File;
    static TablePtr Table;
};
std::unique_ptr<vtltest::TempDir> BlockSearch::Dir;
std::string BlockSearch::File;
TablePtr BlockSearch::Table;

std::vector<int32_t> selectedRows(const TqTable& t)
{
    std::vector<int32_t> rows;
    // Last() is part of the range: one that starts at row 6 and holds 2 rows adds 6 and 7. Rows
    // come out in list order, so a list out of order fails the comparison too.
    for (const TqTableRange* r = t.Ranges.First; r; r = r->Next)
        for (int32_t row = r->First; row <= r->Last(); ++row)
            rows.push_back(row);
    return rows;
}

std::vector<int32_t> bookmarkedRows(const TqTable& t)
{
    std::vector<int32_t> rows;
    for (const TqTableBkmark* b = t.Bkmarks.First; b; b = b->Next)
        rows.push_back(b->Index);
    return rows;
}

// One search road: the rows it finds (or marks) on the table; it leaves the
// table as it found it.
struct Road
{
    const char* Name;
    std::function<std::vector<int32_t>(TqTable&, TqTableSearch&)> Rows;
};

const Road roads[] = {
    {"find next",
     [](TqTable& t, TqTableSearch& s)
     {
         std::vector<int32_t> rows;
         // Starting at -1 lets row 0 be found, and each hit is the start of the next call, which
         // looks only past it. Any negative result ends the loop, error codes included; the rows
         // are then too few and the caller's comparison fails.
         for (int r = s.SearchForward(t, ViewIndex(-1)).get(); r >= 0;
              r = s.SearchForward(t, ViewIndex(r)).get())
             rows.push_back(r);
         return rows;
     }},
    {"find back",
     [](TqTable& t, TqTableSearch& s)
     {
         std::vector<int32_t> rows;
         // The start row itself is not searched, so the walk begins at Size, one past the last
         // row.
         for (int r = s.SearchBackward(t, ViewIndex(t.Size)).get(); r >= 0;
              r = s.SearchBackward(t, ViewIndex(r)).get())
             rows.push_back(r);
         // The hits were gathered from the last row to the first; they are turned round to compare
         // with the ascending list.
         std::reverse(rows.begin(), rows.end());
         return rows;
     }},
    {"find all",
     [](TqTable& t, TqTableSearch& s)
     {
         std::vector<ViewIndex> rows;
         const int n = s.SearchAll(t, rows);
         EXPECT_EQ(n, static_cast<int>(rows.size()));
         return vtltest::rowNumbers(rows);
     }},
    {"select",
     [](TqTable& t, TqTableSearch& s)
     {
         const int n = s.SearchSelectionOn(t, 0x123456);
         // The rows must be read before the selections are cleared, and the clearing brings
         // NumSelected back to the 0 that the test checks after each road.
         std::vector<int32_t> rows = selectedRows(t);
         EXPECT_EQ(n, static_cast<int>(rows.size()));
         t.ClearSelections();
         return rows;
     }},
    {"bookmark",
     [](TqTable& t, TqTableSearch& s)
     {
         const int n = s.SearchBookmarksOn(t);
         std::vector<int32_t> rows = bookmarkedRows(t);
         EXPECT_EQ(n, static_cast<int>(rows.size()));
         t.ClearBookmarks();
         return rows;
     }},
    {"filter",
     [](TqTable& t, TqTableSearch& s)
     {
         const int n = s.SearchFilterOn(t);
         std::vector<int32_t> rows;
         // Size is now the number of rows in view, and ViewToOriginal turns each view row back
         // into its number in the unfiltered table, which is what the expected list holds.
         for (int i = 0; i < t.Size; ++i)
             rows.push_back(t.ViewToOriginal(ViewIndex(i)).get());
         EXPECT_EQ(n, static_cast<int>(rows.size()));
         // The filter has to go before the next road runs, or that road would search the narrowed
         // view and return view row numbers.
         if (t.FilterOn) t.ClearFilter();
         return rows;
     }},
};

} // namespace

TEST_F(BlockSearch, EveryRoadFindsWhatAPlainLoopFinds)
{
    for (const BlockSearchCase& c : vtltest::blockSearchCases())
    {
        const std::vector<int32_t> expected = vtltest::plainLoopRows(*Table, c);
        // The flag is true for the first case alone. Comparing addresses works only as long as
        // blockSearchCases() gives the same container at each call.
        ASSERT_TRUE(vtltest::coversEveryBlock(expected, &c == &vtltest::blockSearchCases().front()))
            << c.Name;
        TqTableSearch& search = TableSearchOf(*Table);
        int mode = c.Mode;
        ASSERT_EQ(search.SearchSetExpression(*Table, c.Text.c_str(), true, mode), 1) << c.Name;
        // The mode is passed by reference and the call may change it, as it does when automatic
        // mode settles on plain text, so this makes sure that the case runs in the mode it names.
        ASSERT_EQ(mode, c.Mode) << c.Name;
        ASSERT_TRUE(vtltest::searchFindsRowsInView(*Table)) << c.Name;
        for (const Road& road : roads)
        {
            EXPECT_EQ(road.Rows(*Table, search), expected) << c.Name << ", " << road.Name;
            EXPECT_EQ(Table->Size, vtltest::BLOCK_TABLE_ROWS) << road.Name;
            EXPECT_EQ(Table->NumSelected, 0) << road.Name;
        }
    }
}

// Under a filter the rows in view are no longer the records in block order:
// every road walks the view, and finds what a plain loop over the rows in
// view finds (a filter on a filter is refused, so that road is left out).
TEST_F(BlockSearch, UnderAFilterEveryRoadFindsWhatAPlainLoopOverTheViewFinds)
{
    TqTableSearch& search = TableSearchOf(*Table);
    int mode = TqTableSearch::SEARCH_EXPRESSION;
    // Drops each row whose SEQ is a multiple of 3: of SEQ 1 to 6 the rows 1, 2, 4 and 5 stay, so
    // view rows and records soon differ in number.
    ASSERT_EQ(search.SearchSetExpression(*Table, "SEQ % 3 != 0", true, mode), 1);
    ASSERT_TRUE(vtltest::searchFindsRowsInView(*Table));
    ASSERT_GT(search.SearchFilterOn(*Table), 0);
    ASSERT_TRUE(Table->FilterOn);
    // A local object is destroyed on every way out of the test, also when an ASSERT below returns
    // early. That matters because the table is shared and the filter must not outlive this test.
    const vtltest::FilterClearedAtTheEnd cleared{*Table};
    for (const BlockSearchCase& c : vtltest::blockSearchCases())
    {
        const std::vector<int32_t> expected = vtltest::plainLoopRows(*Table, c);
        ASSERT_FALSE(expected.empty()) << c.Name;
        mode = c.Mode;
        ASSERT_EQ(search.SearchSetExpression(*Table, c.Text.c_str(), true, mode), 1) << c.Name;
        ASSERT_TRUE(vtltest::searchFindsRowsInView(*Table)) << c.Name;
        for (const Road& road : roads)
        {
            // Making one side a std::string compares the characters; two plain char pointers would
            // compare addresses.
            if (road.Name == std::string("filter")) continue;
            EXPECT_EQ(road.Rows(*Table, search), expected) << c.Name << ", " << road.Name;
            EXPECT_TRUE(Table->FilterOn) << road.Name;
            EXPECT_EQ(Table->NumSelected, 0) << road.Name;
        }
    }
}

// The driver loads the file itself and prints the rows it finds.
TEST_F(BlockSearch, DriverFindPrintsWhatAPlainLoopFinds)
{
    for (const BlockSearchCase& c : vtltest::blockSearchCases())
    {
        const std::vector<int32_t> rows = vtltest::plainLoopRows(*Table, c);
        std::string expected;
        for (int32_t row : rows)
            expected += std::to_string(row) + "\n";
        // Rows 2 and 5, for example, give the lines "2", "5" and "# matches 2".
        expected += "# matches " + std::to_string(rows.size()) + "\n";
        // The text is quoted because expressions hold characters such as > and & that the shell
        // would act on. Standard error is dropped so that only the rows and the count are
        // compared.
        const std::string command = std::string(TQDUMP_PATH) + " --find " + vtltest::shellQuote(c.Text) +
                                    " --mode " + (c.Mode == 0 ? "text" : "expr") + " --case " +
                                    vtltest::shellQuote(File) + " 2>/dev/null";
        const vtltest::CommandRun run = vtltest::runCommand(command);
        EXPECT_EQ(run.Status, 0) << c.Name;
        EXPECT_EQ(run.Out, expected) << c.Name;
    }
}
