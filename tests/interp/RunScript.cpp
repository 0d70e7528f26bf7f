/*
 * Registers a capturing gui.print and a small test.* library with the script interpreter, then
 * runs script text in the same process. Each run makes sure of the registration first, then passes
 * the shared pointer printed to runScriptPrinting; CapturePrint appends to the list that pointer
 * names, and drops the text while it is null. runText reduces the resulting PrintedRun to one
 * string for comparison.
 */
#include "RunScript.h"

#include "CodeParser.h"
#include "CodeParserRunner.h"
#include "ScriptExport.h"
#include "ScriptLibs.h"
#include "ScriptEnd.h"

#include <memory>

namespace
{

std::vector<std::string>* printed = nullptr;

class CapturePrint : public ScriptLibRun
{
public:
    int Run(VarTypeValue& result, int, int&, int, VarArgs* arguments) override
    {
        const VarTypeValue* text = arguments->Items[0].Ptr;
        // A null Str is recorded as an empty line, because a std::string must not be built from a
        // null pointer.
        if (printed) printed->push_back(text->Str ? text->Str : "");
        result.Int = 0;
        return 1;
    }
};

// "test.*": a failing call, a handler and a function that writes through
// its argument.
class TestLibrary : public ScriptLibRun
{
public:
    int Run(VarTypeValue& result, int row, int& library, int, VarArgs* arguments) override
    {
        static int object;
        if (row == 0) result.Type = 10;
        // An argument of 0 gives a null handler; any other integer gives the address of one static
        // object, which serves only as a non-null value.
        if (row == 1) result.Ptr = arguments->Items[0].Ptr->Int ? &object : nullptr;
        if (row == 2) result.Int = library;
        if (row == 3) arguments->Items[0].Ptr->SetInt(arguments->Items[0].Ptr->Int + 1);
        if (row == 4)
        {
            // Where the walk's stack stands at this call.
            volatile char here = 0;
            result.Int = static_cast<int64_t>(reinterpret_cast<uintptr_t>(&here));
        }
        return 1;
    }
};

CapturePrint capturePrint;
LibsFuncsData printRow[1];
TestLibrary testLibrary;
LibsFuncsData testRows[5];

} // namespace

void installScriptLibraries()
{
    ScriptInterpreterStartUp();
    ScriptBase* libs = CodeParserBase::ActiveLibs;
    // The address of capturePrint marks an earlier registration, so a repeated call adds no second
    // set of rows.
    for (int i = 0; i < libs->Count; ++i)
        if (libs->Libs[i].Library == &capturePrint) return;
    printRow[0].Name = "gui.print";
    printRow[0].ResultType = VAR_TYPE_INTEGER;
    printRow[0].MinArgs = 1;
    printRow[0].ArgTypes[0] = VAR_TYPE_ANY;
    libs->RegisterLibrary(&capturePrint, printRow, 1);
    // The position of a name is the row that TestLibrary::Run tests: test.increment at index 3 is
    // handled by row == 3.
    const char* names[5] = {"test.fail", "test.handle", "test.library", "test.increment", "test.stack"};
    const uint32_t results[5] = {VAR_TYPE_INTEGER, VAR_TYPE_HANDLER, VAR_TYPE_INTEGER, VAR_TYPE_INTEGER,
                                 VAR_TYPE_INTEGER};
    const uint32_t firstArg[5] = {0, VAR_TYPE_INTEGER, VAR_TYPE_HANDLER, VAR_TYPE_INTEGER, 0};
    for (int i = 0; i < 5; ++i)
    {
        testRows[i].Name = names[i];
        testRows[i].ResultType = results[i];
        // A first argument type of 0 stands for no argument, so test.stack requires none and
        // test.handle one.
        testRows[i].MinArgs = firstArg[i] ? 1 : 0;
        testRows[i].ArgTypes[0] = firstArg[i];
    }
    libs->RegisterLibrary(&testLibrary, testRows, 5);
}

PrintedRun runScript(const std::string& text)
{
    installScriptLibraries();
    return runScriptPrinting(text, printed);
}

std::string runText(const std::string& text)
{
    return runScript(text).Text();
}
