// Searching a table with its search expression, and the tqdump driver's
// expression commands on generated files.

#include "ScriptTestUtil.h"
#include "generated_table.h"
#include "TqTableSearch.h"
#include "row_numbers.h"
#include "run_command.h"
#include "table_ptr.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using vtltest::TempDir;

TablePtr loadGenerated(const std::string& path, int records)
{
    TqGenOptions options;
    options.Records = records;
    return TablePtr(vtltest::generateAndLoad(path, options, "t"));
}

// Runs a command; returns its exit status and its standard output.
int run(const std::string& command, std::string& out)
{
    const vtltest::CommandRun run = vtltest::runCommand(command + " 2>/dev/null");
    out = run.Out;
    return run.Status;
}

using vtltest::shellQuote;

class TableSearch : public testing::Test
{
protected:
    void SetUp() override
    {
        File = Dir.Path + "/gen.tq";
        Table = loadGenerated(File, 3000);
        ASSERT_TRUE(Table);
        ASSERT_GT(Table->Size, 100);
        // An independent count: rows whose level is above 1.
        for (int i = 0; i < Table->Size; ++i)
            if ((*Table)[i].Int64(FIELD_LEVEL) > 1) Expected.push_back(i);
        ASSERT_FALSE(Expected.empty());
    }
    TempDir Dir;
    std::string File;
    TablePtr Table;
    std::vector<int32_t> Expected;
};

} // namespace

TEST_F(TableSearch, ForwardBackwardAndAll)
{
    TqTableSearch s;
    int mode = TqTableSearch::SEARCH_EXPRESSION;
    ASSERT_EQ(s.SearchSetExpression(*Table, "LEVEL > 1", true, mode), 1);
    EXPECT_EQ(s.SearchState, TqTableSearch::STATE_EXPRESSION);
    std::vector<ViewIndex> rows;
    EXPECT_EQ(s.SearchAll(*Table, rows), static_cast<int>(Expected.size()));
    EXPECT_EQ(vtltest::rowNumbers(rows), Expected);
    // Forward from before the first row visits the same rows in order.
    std::vector<int32_t> forward;
    for (int r = s.SearchForward(*Table, ViewIndex(-1)).get(); r >= 0;
         r = s.SearchForward(*Table, ViewIndex(r)).get())
        forward.push_back(r);
    EXPECT_EQ(forward, Expected);
    EXPECT_EQ(s.SearchForward(*Table, ViewIndex(Table->Size - 1)).get(), -1);
    EXPECT_EQ(s.SearchBackward(*Table, ViewIndex(Table->Size)).get(), Expected.back());
    EXPECT_EQ(s.SearchBackward(*Table, ViewIndex(Expected.front())).get(), -1);
    EXPECT_EQ(s.SearchBackward(*Table, ViewIndex(Expected[1])).get(), Expected[0]);
}

TEST_F(TableSearch, Modes)
{
    TqTableSearch s;
    int mode = TqTableSearch::SEARCH_AUTO;
    EXPECT_EQ(s.SearchSetExpression(*Table, "LEVEL > 1 &&", true, mode), 1);
    EXPECT_EQ(mode, TqTableSearch::SEARCH_SIMPLE); // did not parse: plain text
    EXPECT_EQ(s.SearchState, TqTableSearch::STATE_SIMPLE);
    EXPECT_EQ(s.SearchForward(*Table, ViewIndex(-1)).get(), -1);

    mode = TqTableSearch::SEARCH_AUTO;
    EXPECT_EQ(s.SearchSetExpression(*Table, "LEVEL > 1", true, mode), 1);
    EXPECT_EQ(mode, TqTableSearch::SEARCH_EXPRESSION);

    mode = TqTableSearch::SEARCH_EXPRESSION;
    EXPECT_EQ(s.SearchSetExpression(*Table, "LEVEL", true, mode), 0); // plain text only
    EXPECT_EQ(s.SearchState, TqTableSearch::STATE_NONE);
    EXPECT_EQ(s.SearchForward(*Table, ViewIndex(-1)).get(), -2);
    std::vector<ViewIndex> rows;
    EXPECT_EQ(s.SearchAll(*Table, rows), -2);

    mode = TqTableSearch::SEARCH_SIMPLE;
    EXPECT_EQ(s.SearchSetExpression(*Table, "   ", true, mode), 0);
    EXPECT_EQ(s.SearchState, TqTableSearch::STATE_BLANK);
    EXPECT_EQ(s.SearchForward(*Table, ViewIndex(-1)).get(), -1); // set, but matches nothing

    const std::string longText(1100, 'x');
    mode = TqTableSearch::SEARCH_AUTO;
    EXPECT_EQ(s.SearchSetExpression(*Table, longText.c_str(), true, mode), 0);
    EXPECT_EQ(s.SearchState, TqTableSearch::STATE_NONE);
    EXPECT_NE(std::string(s.LastError()).find("too long"), std::string::npos);
}

TEST_F(TableSearch, DriverFindMatchesTheTable)
{
    const std::string tool = TQDUMP_PATH;
    std::string out;
    ASSERT_EQ(run(tool + " --find 'LEVEL > 1' " + shellQuote(File), out), 0);
    std::string expected;
    for (int32_t r : Expected)
        expected += std::to_string(r) + "\n";
    expected += "# matches " + std::to_string(Expected.size()) + "\n";
    EXPECT_EQ(out, expected);

    // Plain text in either case, against the table's own display strings.
    ASSERT_EQ(run(tool + " --find WORKER --mode text " + shellQuote(File), out), 0);
    const std::string insensitive = out.substr(out.rfind('#'));
    ASSERT_EQ(run(tool + " --find WORKER --mode text --case " + shellQuote(File), out), 0);
    EXPECT_EQ(out, "# matches 0\n");
    EXPECT_NE(insensitive, "# matches 0\n");

    EXPECT_EQ(run(tool + " --find 'a == (' --mode expr " + shellQuote(File), out), 2);
    EXPECT_EQ(run(tool + " --find 'LEVEL > 1' --mode bad " + shellQuote(File), out), 2);
    EXPECT_EQ(run(tool + " --find 'LEVEL > 1' " + shellQuote(Dir.Path + "/missing.tq"), out), 1);
}

// A regular expression that spends its step budget on one row stops every
// operation there: nothing of it is applied, and the message names the row
// (counted from 1). Rows before it match, so a partial result would show.
TEST_F(TableSearch, RegexThatGivesUpStopsTheOperation)
{
    int hostile = -1;
    for (int i = Expected.front() + 1; i < Table->Size && hostile < 0; ++i)
    {
        if ((*Table)[i].Int64(FIELD_LEVEL) > 1) continue;
        int same = 0;
        for (int j = 0; j < Table->Size; ++j)
            same += (*Table)[j].Int64(FIELD_SEQ) == (*Table)[i].Int64(FIELD_SEQ);
        if (same == 1) hostile = i;
    }
    ASSERT_GT(hostile, 0);
    const std::string expr = "LEVEL > 1 || (SEQ == " + std::to_string((*Table)[hostile].Int64(FIELD_SEQ)) +
                             " && TEXT =~ '(.?){60}.{60}')";
    const std::string message = "Regular expression is too complex (row " + std::to_string(hostile + 1) + ")";
    TqTableSearch s;
    // each operation on an expression set anew: once it gave up, an
    // expression is spent
    const auto set = [&]
    {
        int mode = TqTableSearch::SEARCH_EXPRESSION;
        return s.SearchSetExpression(*Table, expr.c_str(), true, mode);
    };
    ASSERT_EQ(set(), 1);

    EXPECT_EQ(s.SearchForward(*Table, ViewIndex(-1)).get(), Expected.front());
    EXPECT_FALSE(s.GivenUp());
    std::vector<ViewIndex> rows = {ViewIndex(1), ViewIndex(2)};
    EXPECT_EQ(s.SearchAll(*Table, rows), TqTableSearch::GAVE_UP);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(s.LastError(), message);
    // spent: it answers at once, with the same reason, wherever it starts
    EXPECT_TRUE(s.GivenUp());
    EXPECT_EQ(s.SearchForward(*Table, ViewIndex(-1)).get(), TqTableSearch::GAVE_UP);
    EXPECT_EQ(s.LastError(), message);
    set();
    EXPECT_EQ(s.SearchForward(*Table, ViewIndex(hostile - 1)).get(), TqTableSearch::GAVE_UP);
    set();
    EXPECT_EQ(s.SearchBackward(*Table, ViewIndex(hostile + 1)).get(), TqTableSearch::GAVE_UP);
    set();
    EXPECT_EQ(s.SearchSelectionOn(*Table, 1), TqTableSearch::GAVE_UP);
    EXPECT_EQ(Table->NumSelected, 0);
    set();
    EXPECT_EQ(s.SearchBookmarksOn(*Table), TqTableSearch::GAVE_UP);
    EXPECT_EQ(Table->Bkmarks.Length(), 0);
    const int size = Table->Size;
    set();
    EXPECT_EQ(s.SearchFilterOn(*Table), TqTableSearch::GAVE_UP);
    EXPECT_FALSE(Table->FilterOn);
    EXPECT_EQ(Table->Size, size);
    EXPECT_EQ(s.LastError(), message);

    // The driver prints no rows, the message on standard error, and ends with 2.
    const std::string find =
        std::string(TQDUMP_PATH) + " --find " + shellQuote(expr) + " " + shellQuote(File);
    std::string out;
    EXPECT_EQ(run(find, out), 2);
    EXPECT_EQ(out, "");
    const std::string errors = vtltest::runCommand(find + " 2>&1 >/dev/null").Out;
    EXPECT_NE(errors.find(message + "\n"), std::string::npos);
}

TEST(TqdumpExpr, TokensAndTree)
{
    const std::string tool = TQDUMP_PATH;
    std::string out;
    ASSERT_EQ(run(tool + " --tokens 'a==1 /*c*/'", out), 0);
    EXPECT_EQ(out, "29\tLE_IDENT\ta\n11\tLE_EQUAL\t==\n35\tLE_NUMBER\t1\n53\tLE_WS\t "
                   "\t(hidden)\n8\tLE_COMMENT\t/*c*/\t(hidden)\n");
    ASSERT_EQ(run(tool + " --ast 'STIME > 5 && TID == 0x1F || TEXT ~ '\\''abc'\\'''", out), 0);
    EXPECT_EQ(out, "(|| (&& (> STIME 5) (== TID 0x1F)) (~ TEXT 'abc'))\n");
    EXPECT_EQ(run(tool + " --ast '(a'", out), 2);
    EXPECT_EQ(out, "");
}

TEST(TableSearchObject, OneSearchObjectPerTableMadeOnFirstUse)
{
    TablePtr first(new TqTable(nullptr, "a", prefTqTable));
    TablePtr second(new TqTable(nullptr, "b", prefTqTable));
    EXPECT_EQ(first->SearchSlot, nullptr);
    TqTableSearch& search = TableSearchOf(*first);
    EXPECT_EQ(&TableSearchOf(*first), &search);
    EXPECT_NE(&TableSearchOf(*second), &search);
    int mode = TqTableSearch::SEARCH_AUTO;
    EXPECT_EQ(search.SearchSetExpression(*first, "alpha", false, mode), 1);
    // a second holder of the table sees the expression the first one set
    first->AddRef();
    TablePtr again(first.get());
    EXPECT_EQ(TableSearchOf(*again).SearchState, search.SearchState);
    EXPECT_NE(TableSearchOf(*again).SearchExpr, nullptr);
    EXPECT_EQ(TableSearchOf(*second).SearchExpr, nullptr);
    // the expression goes with the table (the leak check sees the rest)
}
