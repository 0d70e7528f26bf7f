#pragma once
// A table tab over a table built in the test, with its graph tab opened
// through the maker the program registers, under the scripted shell.

#include "GraphTestUtil.h"
#include "ScriptedShell.h"
#include "TabGraph.h"
#include "TabTable.h"

#include <memory>
#include <vector>

struct TabGraphFixture
{
    ScriptedShell Shell;
    std::unique_ptr<TabTable> Tab;
    std::unique_ptr<TabGraph> Graph;

    // The rows in relative time, the table tab over them; open: the graph
    // opened at once.
    explicit TabGraphFixture(const std::vector<GraphRow>& rows, bool open = true);
    ~TabGraphFixture();

    // Opens the graph through the table tab's command; the graph tab made.
    TabGraph* Open();
    TqTable& Table() const { return *Tab->RecordTable(); }
};

// Rows of three threads with nested calls: thread t enters depth 1 and 2
// and leaves again, one row per 10 µs, from time `start`.
std::vector<GraphRow> nestedRows(int rowsPerThread, int64_t start = 10);
