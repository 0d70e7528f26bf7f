// Handlers and record values hold their table by count, and a record value
// reads the record it was made for or nothing.
#include "ScriptLibsFixture.h"
#include "VarValue.h"

#include <gtest/gtest.h>

namespace
{

class DataLifetimes : public ::testing::Test
{
protected:
    void TearDown() override
    {
        scriptTables.clear();
        scriptHook = nullptr;
    }
};

TEST_F(DataLifetimes, ARecordKeepsItsRecordAcrossFilters)
{
    TablePtr table = makeTable(10);
    scriptTables = {table.get()};
    // Row 5 is row 1 of the filtered view and row 5 again after it.
    EXPECT_EQ(runScript("var h = test.table(0); var r = tqtable.get_record(h, 10);\n"
                        "tqtable.set_expression(h, 'row 1'); test.print(tqtable.filter(h));\n"
                        "test.print(tqrow.get_value(r, TEXT)); test.print(tqrow.get_index(r));\n"
                        "var f = tqtable.get_record(h, 2); tqtable.clear_filter(h);\n"
                        "test.print(tqrow.get_value(f, TEXT)); test.print(tqrow.get_value(r, TEXT));")
                  .Text(),
              "2|row 10|10|row 10|row 10|# completed");
}

TEST_F(DataLifetimes, ARecordUsedAfterTheTableWasReshapedIsAnError)
{
    TablePtr table = makeTable(4);
    scriptTables = {table.get()};
    scriptHook = [&](int64_t) { table->InsertRecord(0)->ProcessLine4Client(false); };
    EXPECT_EQ(runScript("var h = test.table(0); var r = tqtable.get_record(h, 2);\n"
                        "test.print(tqrow.get_index(r)); test.hook(0);\n"
                        "test.print(tqrow.get_index(r)); test.print(tqrow.get_value(r, TEXT));")
                  .Text(),
              "2|2|# error: Record error  line 3");
}

// The owner lets go of the table in the middle of the run (its last tab
// closed): the handler and the record keep it until the values go.
TEST_F(DataLifetimes, ValuesKeepTheirTableAlive)
{
    TqTable* table = makeTable(3).release();
    scriptTables = {table};
    scriptHook = [&](int64_t)
    {
        scriptTables.clear();
        table->Release();
    };
    const int64_t textsBefore = CountedText::Live;
    EXPECT_EQ(runScript("var h = test.table(0); var g = h; var r = tqtable.get_record(g, 3); h = 0;\n"
                        "test.hook(0); test.print(tqtable.size(g)); test.print(tqrow.get_value(r, TEXT));\n"
                        "var a = {r, g}; g = 0; r = 0; test.print(tqrow.get_value(a[0], TEXT));")
                  .Text(),
              "3|row 3|row 3|# completed");
    EXPECT_EQ(CountedText::Live, textsBefore);
    // AddressSanitizer reports the table if the values leaked it.
}

TEST_F(DataLifetimes, RecordIndexingReadsFields)
{
    TablePtr table = makeTable(3);
    scriptTables = {table.get()};
    EXPECT_EQ(
        runScript("var h = test.table(0); var r = tqtable.get_record(h, 2); test.print(r[TEXT]);").Text(),
        "row 2|# completed");
}

} // namespace
