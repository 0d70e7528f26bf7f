#pragma once
// A test suite over the table of the searches past one record block, loaded
// once for the suite: generating and loading it costs more than most of the
// tests that read it.

#include "block_search.h"
#include "table_ptr.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace vtltest
{
class BlockTableSuite : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Dir = std::make_unique<TempDir>();
        Table.reset(loadBlockTable(Dir->File("blocks.tq")));
    }
    static void TearDownTestSuite()
    {
        Table.reset();
        Dir.reset();
    }
    // Every test starts on the whole table, each row showing its own record:
    // a test that left it otherwise would pass its fault on to the next.
    static void ExpectWholeTable()
    {
        ASSERT_TRUE(Table);
        ASSERT_EQ(Table->Size, BLOCK_TABLE_ROWS);
        ASSERT_TRUE(rowsHoldTheirRecords(*Table));
    }
    inline static std::unique_ptr<TempDir> Dir;
    inline static TablePtr Table;
};
} // namespace vtltest
