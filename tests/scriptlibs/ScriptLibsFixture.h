#pragma once
// Runs inline scripts in-process over the program's script libraries, with
// a test library that hands out data-level handlers of the fixture's tables
// ("test.table(i)") and records printed values ("test.print(v)").

#include "ScriptEnd.h"
#include "TqTable.h"
#include "table_ptr.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A script and the text its run prints.
struct ScriptCase
{
    const char* Script;
    const char* Expected;
};

// A table of n rows: TEXT "row <i>" (i from 1), TID 100 + i % 3, TIME
// 10 * i; editable. Rows (from 1) in levelErrors get the level -1, rows in
// recordErrors the error code 1.
TablePtr makeTable(int n, std::vector<int> levelErrors = {}, std::vector<int> recordErrors = {});
// A table of a generated file (tqgen) of the given scenario.
TablePtr generatedTable(const std::string& scenario, int records);

// The tables test.table(i) hands out; a run holds its own references.
extern std::vector<TqTable*> scriptTables;

// What "test.hook(n)" runs in the middle of a script.
extern std::function<void(int64_t)> scriptHook;

// Registers the program's libraries, then the test library, once.
void installTestLibraries();
PrintedRun runScript(const std::string& text);
