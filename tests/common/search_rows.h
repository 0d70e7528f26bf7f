#pragma once
// A search's rows checked before anything reads the records there.

#include "TqTable.h"
#include "TqTableSearch.h"

#include <gtest/gtest.h>

#include <vector>

namespace vtltest
{
// Whether search (by default the table's own search expression) finds only
// rows in view, asked by the one road that reads no record at a row it
// found (find all). The roads that mark or filter read the record at each
// row found, and a row past the table ends the program there with the
// table's own check: a test asserts this first, so that such a search fails
// it with the row named and the other tests run.
inline testing::AssertionResult searchFindsRowsInView(TqTable& table, const TqTableSearch& search)
{
    std::vector<ViewIndex> rows;
    const int found = search.SearchAll(table, rows);
    if (found < 0) return testing::AssertionFailure() << "the search answered " << found;
    for (ViewIndex row : rows)
        if (row.get() < 0 || row.get() >= table.Size)
            return testing::AssertionFailure()
                   << "the search found row " << row.get() << " of a table of " << table.Size
                   << " rows in view" << (table.FilterOn ? " (filtered)" : "");
    return testing::AssertionSuccess();
}

inline testing::AssertionResult searchFindsRowsInView(TqTable& table)
{
    return searchFindsRowsInView(table, TableSearchOf(table));
}

// Clears the table's filter when the test leaves, by an assertion too, so
// that the fixture's later tests start unfiltered. A filter that some step
// lost has failed the test's own check already: clearing a filter that is
// not there would end the program.
struct FilterClearedAtTheEnd
{
    TqTable& Filtered;
    ~FilterClearedAtTheEnd()
    {
        if (Filtered.FilterOn) Filtered.ClearFilter();
    }
};
} // namespace vtltest
