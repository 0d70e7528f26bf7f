/*
 * Builds small or generated record tables and runs script text in-process against the program's
 * libraries plus a test library. A test fills scriptTables and scriptHook before calling
 * runScript, which registers the libraries and passes on scriptPrinted, the pointer through which
 * test.print appends its values. These globals are the link between a test and the library's Run.
 */
#include "ScriptLibsFixture.h"

#include "CodeParser.h"
#include "PrefData.h"
#include "ScriptEnd.h"
#include "ScriptLibsStartUp.h"
#include "ScriptTqTable.h"
#include "ScriptTracer.h"
#include "generated_table.h"
#include "temp_dir.h"

#include <cstdio>

std::vector<TqTable*> scriptTables;
std::function<void(int64_t)> scriptHook;

namespace
{

std::vector<std::string>* scriptPrinted = nullptr;

class TestLibrary : public ScriptLibRun
{
public:
    // The row number is the index in testRows: 0 hands out a table, 2 calls the hook, and 1 falls
    // through to printing.
    int Run(VarTypeValue& result, int row, int& library, int line, VarArgs* arguments) override
    {
        if (row == 0)
        {
            const int64_t i = ScriptTracer::ArgInt(0, arguments, line);
            // An index outside the vector gives a null table instead of a read past its end.
            TqTable* table =
                i >= 0 && i < static_cast<int64_t>(scriptTables.size()) ? scriptTables[i] : nullptr;
            ScriptTqTable::MakeHandler(result, library, table);
            return 1;
        }
        if (row == 2)
        {
            if (scriptHook) scriptHook(ScriptTracer::ArgInt(0, arguments, line));
            return 1;
        }
        if (scriptPrinted)
            scriptPrinted->push_back(ScriptTracer::GetVarValString(*arguments->Items[0].Ptr, line));
        return 1;
    }
};

TestLibrary testLibrary;
LibsFuncsData testRows[3];

} // namespace

TablePtr makeTable(int n, std::vector<int> levelErrors, std::vector<int> recordErrors)
{
    TablePtr table(new TqTable(nullptr, "doc", prefTqTable));
    table->Prefs.Editable = true;
    for (int i = 1; i <= n; ++i)
    {
        TqdRecord* r = table->NewRecord();
        char text[32];
        snprintf(text, sizeof text, "row %d", i);
        r->InsertOptField(TQFLD_TEXT, text);
        // Rows 1, 2, 3 get 101, 102, 100, so the values repeat every three rows.
        r->Tid = static_cast<uint64_t>(100 + i % 3);
        r->ProcessLine4Client(false);
        // Set after ProcessLine4Client, like the level and error below, so these values stand
        // whatever that call wrote.
        r->Time = static_cast<uint64_t>(10 * i);
        for (int e : levelErrors)
            if (e == i) r->Level = -1;
        for (int e : recordErrors)
            if (e == i) r->Error = 1;
    }
    table->ClearChanged();
    return table;
}

TablePtr generatedTable(const std::string& scenario, int records)
{
    vtltest::TempDir dir;
    const std::string path = dir.File("sample.tq");
    TqGenOptions options;
    options.Scenario = scenario;
    options.Records = records;
    return TablePtr(vtltest::generateAndLoad(path, options, "sample"));
}

void installTestLibraries()
{
    ScriptLibrariesStartUp();
    ScriptBase* libs = CodeParserBase::ActiveLibs;
    // Looks for the library by address, so repeated calls register it once.
    for (int i = 0; i < libs->Count; ++i)
        if (libs->Libs[i].Library == &testLibrary) return;
    testRows[0].Name = "test.table";
    testRows[0].ResultType = VAR_TYPE_HANDLER;
    testRows[0].MinArgs = 1;
    testRows[0].ArgTypes[0] = VAR_TYPE_INTEGER;
    testRows[1].Name = "test.print";
    testRows[1].ResultType = VAR_TYPE_INTEGER;
    testRows[1].MinArgs = 1;
    testRows[1].ArgTypes[0] = VAR_TYPE_ANY;
    testRows[2].Name = "test.hook";
    testRows[2].ResultType = VAR_TYPE_INTEGER;
    testRows[2].MinArgs = 1;
    testRows[2].ArgTypes[0] = VAR_TYPE_INTEGER;
    libs->RegisterLibrary(&testLibrary, testRows, 3);
}

PrintedRun runScript(const std::string& text)
{
    installTestLibraries();
    return runScriptPrinting(text, scriptPrinted);
}
