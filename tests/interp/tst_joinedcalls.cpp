// A library call whose first argument is a call of the same library runs as
// one step when the library joins the two rows. Two small libraries, one
// that joins a pair of rows and one that shares a name with it, run each
// case twice: as written, and with the inner call's value kept in a
// variable, which is never joined. Both must print the same and end alike,
// and the joined runs are counted.
#include "RunScript.h"

#include "CodeParserBase.h"
#include "ScriptBase.h"
#include "ScriptTracer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

int joinedRuns = 0;
// The objects of the handlers: pair.open(n) and other.open(n) name bases[n].
int bases[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

void openHandler(VarTypeValue& result, VarArgs* arguments, int line)
{
    const int64_t n = ScriptTracer::ArgInt(0, arguments, line);
    result.Ptr = n >= 0 && n < 10 ? &bases[n] : nullptr;
}

// 100 * base + i for the handler's base; a negative i is out of range.
int64_t item(VarArgs* arguments, int line)
{
    const int64_t base = *static_cast<const int*>(arguments->Items[0].Ptr->Handle->Object);
    const int64_t i = ScriptTracer::ArgInt(1, arguments, line);
    if (i < 0) ScriptTracer::ThrowError("Item out of range", " line ", line);
    return 100 * base + i;
}

// "pair.open(n)", "pair.get(h, i)" (item) and "pair.field(v, k)", v * 10 + k
// for k from 0 to 9; field over get is joined.
class PairLibrary : public ScriptLibRun
{
public:
    enum Row
    {
        OPEN,
        GET,
        FIELD,
    };
    int Run(VarTypeValue& result, int row, int&, int line, VarArgs* arguments) override
    {
        if (row == OPEN)
            openHandler(result, arguments, line);
        else if (row == GET)
            result.Int = item(arguments, line);
        else
            result.Int = field(arguments->Items[0].Ptr->Int, arguments, line);
        return 1;
    }
    bool Joins(int row, int innerRow) const override { return row == FIELD && innerRow == GET; }
    int RunJoined(VarTypeValue& result, int, int, int line, VarArgs* innerArguments,
                  VarArgs* arguments) override
    {
        ++joinedRuns;
        result.Int = field(item(innerArguments, line), arguments, line);
        return 1;
    }

private:
    static int64_t field(int64_t value, VarArgs* arguments, int line)
    {
        const int64_t k = ScriptTracer::ArgInt(1, arguments, line);
        if (k < 0 || k > 9) ScriptTracer::ThrowError("Field out of range", nullptr, -999);
        return value * 10 + k;
    }
};

// "other.open(n)" and its own "pair.get(h, i)", the negative item, at the
// same row number as the pair library's.
class OtherLibrary : public ScriptLibRun
{
public:
    int Run(VarTypeValue& result, int row, int&, int line, VarArgs* arguments) override
    {
        if (row == PairLibrary::OPEN)
            openHandler(result, arguments, line);
        else
            result.Int = -item(arguments, line);
        return 1;
    }
};

PairLibrary pairLibrary;
OtherLibrary otherLibrary;
LibsFuncsData pairRows[3];
LibsFuncsData otherRows[2];

void installPairLibraries()
{
    installScriptLibraries();
    ScriptBase* libs = CodeParserBase::ActiveLibs;
    for (int i = 0; i < libs->Count; ++i)
        if (libs->Libs[i].Library == &pairLibrary) return;
    pairRows[PairLibrary::OPEN].Set("pair.open", VAR_TYPE_HANDLER, 1, {VAR_TYPE_INTEGER});
    pairRows[PairLibrary::GET].Set("pair.get", VAR_TYPE_INTEGER, 2, {VAR_TYPE_HANDLER, VAR_TYPE_INTEGER});
    pairRows[PairLibrary::FIELD].Set("pair.field", VAR_TYPE_INTEGER, 2, {VAR_TYPE_INTEGER, VAR_TYPE_INTEGER});
    otherRows[PairLibrary::OPEN].Set("other.open", VAR_TYPE_HANDLER, 1, {VAR_TYPE_INTEGER});
    otherRows[PairLibrary::GET].Set("pair.get", VAR_TYPE_INTEGER, 2, {VAR_TYPE_HANDLER, VAR_TYPE_INTEGER});
    libs->RegisterLibrary(&pairLibrary, pairRows, 3);
    libs->RegisterLibrary(&otherLibrary, otherRows, 2);
}

struct JoinCase
{
    const char* Name;
    // Run first in every pass of the loop (i from 0 to 5).
    const char* Before;
    // The arguments of pair.get, and the rest of pair.field's.
    const char* Inner;
    const char* Rest;
    // How many passes run joined, and how the run ends.
    int Joined;
    const char* End;
};

// The read with the inner call's arguments on line 5 and the rest of the
// call's on line 6, in both forms, so that the lines the errors name tell
// where the walk stood.
std::string script(const JoinCase& c, bool apart)
{
    const std::string head = "var p = pair.open(3); var q = other.open(4); var h = p; var k = 2;\n"
                             "for (var i = 0; i < 6; i++) {\n" +
                             std::string(c.Before) + "\n";
    if (apart)
        return head + "var v = pair.get(\n" + c.Inner + "); gui.print('' + pair.field(v\n" + c.Rest + ")); }";
    return head + "gui.print('' + pair.field(pair.get(\n" + c.Inner + ")\n" + c.Rest + ")); }";
}

} // namespace

TEST(JoinedCalls, EachCaseRunsAsTheTwoCallsApart)
{
    const JoinCase cases[] = {
        {"joined", "", "h, i", ", 2", 6, "# completed"},
        {"another library's handler", "h = q;", "h, i", ", 2", 0, "# completed"},
        {"the handlers of both libraries in turn", "if (i % 2 == 1) { h = q; } else { h = p; }", "h, i",
         ", 2", 3, "# completed"},
        {"a handler that stops being one", "if (i == 3) { h = 7; }", "h, i", ", 2", 3,
         "# error: Error: Argument 0 has incorrect type INTEGER TYPE in function  pair.get, Line: 5"},
        {"a handler without its object", "if (i == 2) { h = pair.open(-1); }", "h, i", ", 2", 2,
         "# error: Main handler error  line 5"},
        {"an item out of range", "var j = 3 - i;", "h, j", ", 2", 5, "# error: Item out of range line 5"},
        {"a field out of range", "", "h, i", ", 12", 1, "# error: Field out of range"},
        {"the inner call's error first", "var j = -1;", "h, j", ", 12", 1,
         "# error: Item out of range line 5"},
        {"a field of another type", "", "h, i", ", 1.5", 0,
         "# error: Error: Argument 1 has incorrect type DOUBLE TYPE in function  pair.field, Line: 6"},
        {"a field of another type after the inner call's error", "var j = -1;", "h, j", ", 1.5", 0,
         "# error: Item out of range line 5"},
        {"too few arguments", "", "h, i", "", 0,
         "# error: Error: Arguments count error in function pair.field"},
        {"a variable field", "", "h, i", ", k", 0, "# completed"},
        {"a computed item", "", "h, i + 1", ", 2", 0, "# completed"},
    };
    installPairLibraries();
    for (const JoinCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        joinedRuns = 0;
        const PrintedRun joined = runScript(script(c, false));
        EXPECT_EQ(c.Joined, joinedRuns);
        joinedRuns = 0;
        const PrintedRun apart = runScript(script(c, true));
        EXPECT_EQ(0, joinedRuns);
        EXPECT_EQ(apart.Text(), joined.Text());
        EXPECT_EQ(c.End, joined.End.substr(0, std::string(c.End).size())) << joined.End;
    }
}
